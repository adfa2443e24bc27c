/*
 * Builds frames that tie a texture to a region and its trimming data. The other factories and
 * clone() end in the five-argument createWithTexture, which refuses a null texture and fills in
 * the fields.
 */
#include "engine/2d/SpriteFrame.h"

#include "engine/base/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace pm {

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    Texture2D* tex = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!tex) return nullptr;
    return createWithTexture(tex, rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // An untrimmed frame: no offset, and an original size equal to the rect's.
    return createWithTexture(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    if (!texture) return nullptr;
    return makeAutoreleased<SpriteFrame>([&](SpriteFrame* f) {
        f->_texture = texture;
        f->_rect = rect;
        f->_rotated = rotated;
        f->_offset = offset;
        f->_originalSize = originalSize;
    });
}

SpriteFrame::~SpriteFrame() = default;

SpriteFrame* SpriteFrame::clone() const {
    // The copy is a separate object that refers to the same texture.
    return createWithTexture(_texture, _rect, _rotated, _offset, _originalSize);
}

}  // namespace pm
