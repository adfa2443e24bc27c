#pragma once

#include <string>

#include "engine/2d/Node.h"
#include "engine/renderer/RenderCommand.h"

namespace pm {

class SpriteFrame;
class Texture2D;

// A textured quad from an atlas frame or an image file. Creating from a missing file or frame gives null.
class Sprite : public Node {
public:
    // An empty sprite (no texture; draws nothing until given a frame).
    static Sprite* create();
    // The whole image file.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame from the sprite-frame cache.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    bool init() override;
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    // Shows another frame (content size becomes its original size).
    virtual void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    // The frame shown now (a new frame object when set by texture rect).
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    // Shows `rect` of the texture.
    virtual void setTextureRect(const Rect& rect, bool rotated = false,
                                const Size& untrimmedSize = Size(-1, -1));
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }
    void setFlipX(bool f) { setFlippedX(f); }
    void setFlipY(bool f) { setFlippedY(f); }

    void setBlendFunc(const BlendFunc& b) { _blendFunc = b; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    // The quad in local coordinates (tests).
    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }

    void setOpacityModifyRGB(bool modify) { _opacityModifyRGB = modify; }
    bool isOpacityModifyRGB() const { return _opacityModifyRGB; }
    void updateColor() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    void updateQuadGeometry();
    void updateBlendFromTexture();

    RefPtr<Texture2D> _texture;
    RefPtr<SpriteFrame> _frame;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _unflippedOffset;
    Size _untrimmedSize;
    bool _flippedX = false, _flippedY = false;
    bool _opacityModifyRGB = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    V3F_C4B_T2F_Quad _quad;       // local coordinates
    V3F_C4B_T2F_Quad _worldQuad;  // design points, rebuilt when the transform changes
    QuadCommand _command;
};

}  // namespace pm
