/*
 * Shows a rectangle of a texture as one quad. The init and setter methods funnel into setTexture,
 * which picks the blending, and setTextureRect, which rebuilds the corners, texture coordinates
 * and colours of the local quad. draw() turns that into a world quad when the transform is dirty
 * and queues it as a command. The texture has to be set before the rect, because texture
 * coordinates are divided by the texture's size.
 */
#include "engine/2d/Sprite.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace pm {

Sprite* Sprite::create() {
    return makeAutoreleased<Sprite>([](Sprite* s) { return s->init(); });
}
Sprite* Sprite::create(const std::string& filename) {
    return makeAutoreleased<Sprite>([&](Sprite* s) { return s->initWithFile(filename); });
}
Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return makeAutoreleased<Sprite>([&](Sprite* s) {
        Texture2D* t = Director::getInstance()->getTextureCache()->addImage(filename);
        // A failed load makes the initialiser return false before the texture is used.
        return t && s->initWithTexture(t, rect);
    });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makeAutoreleased<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return makeAutoreleased<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeAutoreleased<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return makeAutoreleased<Sprite>([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite::~Sprite() = default;

bool Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The empty rect gives a zero content size, and draw() returns early on it.
    setTextureRect(Rect());
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    if (filename.empty()) return false;
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(filename);
    return t && initWithTexture(t);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTexture(texture);
    // Passing the rect's own size as the untrimmed size means there is no trimmed border.
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return f && initWithSpriteFrame(f);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    if (frame != _frame) {
        _frame = frame;
    }
    // Offset and texture go in before setTextureRect, which computes the quad from both.
    _unflippedOffset = frame->getOffset();
    if (frame->getTexture() != _texture) setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (_frame) return _frame;
    // With no frame held, one is built from the current fields; the result is null when there is
    // no texture either.
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffset, _contentSize);
}

// Compares texture and rect, not the pointer, so two frame objects over the same region count as
// the same.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == _texture && frame->getRect() == _rect;
}

void Sprite::setTexture(Texture2D* texture) {
    // Setting the same texture again leaves a blend function chosen by the caller alone; a
    // different texture overwrites it.
    if (texture == _texture) return;
    _texture = texture;
    updateBlendFromTexture();
}

// The blend function and the flag change together: premultiplied blending does not scale the
// source colour by alpha, so updateColor() has to do it.
void Sprite::updateBlendFromTexture() {
    if (_texture && _texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        _opacityModifyRGB = true;
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        _opacityModifyRGB = false;
    }
    updateColor();
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    // A negative width, the default argument, stands for "not trimmed" and takes the rect's size.
    _untrimmedSize = untrimmedSize.width < 0 ? rect.size : untrimmedSize;
    // The content size must be current before the geometry is built, since the rect is centred in
    // it.
    setContentSize(_untrimmedSize);
    updateQuadGeometry();
    updateColor();
}

void Sprite::setFlippedX(bool flipped) {
    if (_flippedX == flipped) return;
    _flippedX = flipped;
    updateQuadGeometry();
}

void Sprite::setFlippedY(bool flipped) {
    if (_flippedY == flipped) return;
    _flippedY = flipped;
    updateQuadGeometry();
}

void Sprite::updateQuadGeometry() {
    // Vertices: the trimmed rect placed inside the untrimmed content by the frame offset.
    Vec2 rel = _unflippedOffset;
    if (_flippedX) rel.x = -rel.x;
    if (_flippedY) rel.y = -rel.y;
    // Centres the rect, then shifts it by the offset. Content 100x80, rect 60x40 and offset
    // (5,-10) give x from 25 to 85 and y from 10 to 50. Flipped in x the offset becomes -5 and x
    // runs from 15 to 75, the mirror image within the same content.
    float x1 = rel.x + (_contentSize.width - _rect.size.width) / 2;
    float y1 = rel.y + (_contentSize.height - _rect.size.height) / 2;
    float x2 = x1 + _rect.size.width, y2 = y1 + _rect.size.height;
    _quad.bl.x = x1, _quad.bl.y = y1;
    _quad.br.x = x2, _quad.br.y = y1;
    _quad.tl.x = x1, _quad.tl.y = y2;
    _quad.tr.x = x2, _quad.tr.y = y2;

    float W = _texture ? float(_texture->getPixelsWide()) : 1,
          H = _texture ? float(_texture->getPixelsHigh()) : 1;
    // Keeps the divisions below from dividing by zero.
    if (W <= 0) W = 1;
    if (H <= 0) H = 1;
    if (!_texture) {
        _quad.bl.texCoords = {0, 1};
        _quad.br.texCoords = {1, 1};
        _quad.tl.texCoords = {0, 0};
        _quad.tr.texCoords = {1, 0};
    } else if (_rectRotated) {
        // Stored turned 90 degrees clockwise: the texture region is h wide and w tall.
        float left = _rect.origin.x / W, right = (_rect.origin.x + _rect.size.height) / W;
        // In a 200x100 texture, a rect at (10,20) of unrotated size 60x40 gives left 0.05, right
        // 0.25, top 0.2 and bottom 0.8. The sprite's bottom edge then runs down the texture from
        // (0.05,0.2) to (0.05,0.8).
        float top = _rect.origin.y / H, bottom = (_rect.origin.y + _rect.size.width) / H;
        // The sprite's x axis lies along the texture's vertical here, so a horizontal flip swaps
        // top and bottom, and a vertical one left and right.
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        _quad.bl.texCoords = {left, top};
        _quad.br.texCoords = {left, bottom};
        _quad.tl.texCoords = {right, top};
        _quad.tr.texCoords = {right, bottom};
    } else {
        float left = _rect.origin.x / W, right = (_rect.origin.x + _rect.size.width) / W;
        float top = _rect.origin.y / H, bottom = (_rect.origin.y + _rect.size.height) / H;
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        // Texture v grows downwards while local y grows upwards, so the lower corners take the
        // bottom value.
        _quad.bl.texCoords = {left, bottom};
        _quad.br.texCoords = {right, bottom};
        _quad.tl.texCoords = {left, top};
        _quad.tr.texCoords = {right, top};
    }
    // draw() redoes the world quad only for a dirty transform, so changed corners have to mark it
    // as well.
    _transformUpdated = true;
}

void Sprite::updateColor() {
    Color4B c(_displayedColor, _displayedOpacity);
    if (_opacityModifyRGB) {
        // Scales the colour by opacity for premultiplied blending: 200 at opacity 128 becomes 100,
        // rounded down.
        c.r = uint8_t(c.r * _displayedOpacity / 255);
        c.g = uint8_t(c.g * _displayedOpacity / 255);
        c.b = uint8_t(c.b * _displayedOpacity / 255);
    }
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = c;
    // The world quad is written too, so a new colour shows without waiting for a transform change.
    _worldQuad.bl.colors = _worldQuad.br.colors = _worldQuad.tl.colors = _worldQuad.tr.colors = c;
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (_rect.size.width <= 0 || _rect.size.height <= 0) return;
    if (flags & FLAGS_DIRTY_MASK) transformQuad(transform, _quad, _worldQuad);
    uint32_t tex = 0;
    bool linear = true;
    if (_texture) {
        tex = _texture->getName();
        // A texture without a name is skipped, whereas a sprite with no texture at all is queued
        // with name 0.
        if (!tex) return;
        linear = _texture->isLinearFilter();
    }
    // The command points at this sprite's _worldQuad and is itself queued by pointer, so the
    // sprite must stay alive and unchanged until the queue is drawn.
    _command.init(_globalZOrder, tex, linear, _texture && _texture->hasPremultipliedAlpha(), _blendFunc,
                  &_worldQuad, 1);
    renderer->addCommand(&_command);
}

}  // namespace pm
