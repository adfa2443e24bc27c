#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace pm {

class Texture2D;

// A region of a texture. The rect is in texture pixels with the unrotated width and height; a rotated frame
// is stored turned 90 degrees clockwise. Offset = trimmed centre minus source centre (y up).
class SpriteFrame : public Ref {
public:
    // A frame covering `rect` of the image file's texture; null when the file does not load.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    ~SpriteFrame() override;

    const Rect& getRect() const { return _rect; }
    const Rect& getRectInPixels() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Vec2& getOffsetInPixels() const { return _offset; }
    // Untrimmed size.
    const Size& getOriginalSize() const { return _originalSize; }
    const Size& getOriginalSizeInPixels() const { return _originalSize; }
    Texture2D* getTexture() const { return _texture; }
    SpriteFrame* clone() const;

private:
    friend struct RefFactory;
    SpriteFrame() = default;
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace pm
