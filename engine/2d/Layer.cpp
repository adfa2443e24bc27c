/*
 * Sets up the window-sized nodes, scenes and layers, and draws a layer filled with one colour.
 * LayerColor keeps a single quad: updateColor fills in its colours, setWhiteFrame its texture
 * coordinates, and draw its corners in world space just before queuing it. The colour therefore
 * has to be in place before drawing, while size and position are read afresh each time.
 */
#include "engine/2d/Layer.h"

#include "engine/2d/Scene.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

namespace pm {

Scene* Scene::create() {
    return makeAutoreleased<Scene>(&Scene::init);
}

bool Scene::init() {
    // The position then means the lower left corner, while the anchor in the middle still serves
    // as the centre for scaling and rotation.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer* Layer::create() {
    return makeAutoreleased<Layer>(&Layer::init);
}

bool Layer::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create() {
    return makeAutoreleased<LayerColor>(&LayerColor::init);
}

LayerColor* LayerColor::create(const Color4B& color) {
    return makeAutoreleased<LayerColor>([&](LayerColor* l) { return l->initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return makeAutoreleased<LayerColor>(
        [&](LayerColor* l) { return l->initWithColor(color, width, height); });
}

bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Runs first because it sets the window's size, which the requested size below replaces.
    if (!Layer::init()) return false;
    // Real and displayed values are set together, as updateColor reads only the displayed ones.
    _realColor = _displayedColor = Color3B(color.r, color.g, color.b);
    _realOpacity = _displayedOpacity = color.a;
    setContentSize(Size(width, height));
    updateColor();
    return true;
}

void LayerColor::changeWidth(float w) {
    setContentSize(Size(w, _contentSize.height));
}
void LayerColor::changeHeight(float h) {
    setContentSize(Size(_contentSize.width, h));
}
void LayerColor::changeWidthAndHeight(float w, float h) {
    setContentSize(Size(w, h));
}

void LayerColor::setContentSize(const Size& size) {
    Layer::setContentSize(size);
}

// Null goes back to drawing without a texture.
void LayerColor::setWhiteFrame(SpriteFrame* white) {
    _texture = white ? white->getTexture() : nullptr;
    Tex2F middle{0, 0};
    if (_texture && _texture->getPixelsWide() > 0 && _texture->getPixelsHigh() > 0) {
        // every texel filtering reads there is the frame's own white
        const Rect& r = white->getRect();
        // A 4 x 4 frame at (10, 20) in a 100 x 100 texture gives (0.12, 0.22).
        middle = {r.getMidX() / float(_texture->getPixelsWide()),
                  r.getMidY() / float(_texture->getPixelsHigh())};
    }
    // All corners share one point, so the whole layer samples the same spot whatever its size.
    _quad.bl.texCoords = _quad.br.texCoords = _quad.tl.texCoords = _quad.tr.texCoords = middle;
}

void LayerColor::updateColor() {
    Color4B c(_displayedColor, _displayedOpacity);
    _quad.tl.colors = _quad.bl.colors = _quad.tr.colors = _quad.br.colors = c;
}

// The flags are ignored: the corners are recomputed on each call, so changeWidth and the like need
// no dirty mark.
void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    // A fully transparent layer queues nothing.
    if (_displayedOpacity == 0) return;
    float w = _contentSize.width, h = _contentSize.height;
    Vec2 bl = transform.transformPoint(Vec2(0, 0)), br = transform.transformPoint(Vec2(w, 0));
    Vec2 tl = transform.transformPoint(Vec2(0, h)), tr = transform.transformPoint(Vec2(w, h));
    _quad.bl.x = bl.x, _quad.bl.y = bl.y;
    _quad.br.x = br.x, _quad.br.y = br.y;
    _quad.tl.x = tl.x, _quad.tl.y = tl.y;
    _quad.tr.x = tr.x, _quad.tr.y = tr.y;
    // Texture name 0 stands for no texture here.
    uint32_t tex = 0;
    bool linear = true;
    if (_texture) {
        tex = _texture->getName();
        linear = _texture->isLinearFilter();
    }
    _command.init(_globalZOrder, tex, linear, false, _blendFunc, &_quad, 1);
    renderer->addCommand(&_command);
}

}  // namespace pm
