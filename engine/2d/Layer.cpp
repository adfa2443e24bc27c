/*
 * Sizes scenes and layers to the window and draws a colour layer as a single quad. The colour and
 * the corners of that quad are filled at different times. Setting up the layer, or a colour or
 * opacity change passed down from a parent, runs updateColor, which stores the vertex colours.
 * Each draw then works out the corners in world space from the content size and the transform it
 * is given, and queues the quad.
 */
#include "engine/2d/Layer.h"

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/renderer/Renderer.h"

namespace pm {

Scene* Scene::create() {
    return makeAutoreleased<Scene>(&Scene::init);
}

bool Scene::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer* Layer::create() {
    return makeAutoreleased<Layer>(&Layer::init);
}

bool Layer::init() {
    // The position places the lower-left corner, while scale and rotation still pivot on the
    // centre: at scale 2 a layer 100 wide at x = 0 spans -50 to 150.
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
    // Named as Layer::init because a virtual call would come back here through LayerColor::init
    // without end. It sets the window size, so the requested size must be set after it.
    if (!Layer::init()) return false;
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

void LayerColor::updateColor() {
    Color4B c(_displayedColor, _displayedOpacity);
    _quad.tl.colors = _quad.bl.colors = _quad.tr.colors = _quad.br.colors = c;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (_displayedOpacity == 0) return;
    float w = _contentSize.width, h = _contentSize.height;
    Vec2 bl = transform.transformPoint(Vec2(0, 0)), br = transform.transformPoint(Vec2(w, 0));
    Vec2 tl = transform.transformPoint(Vec2(0, h)), tr = transform.transformPoint(Vec2(w, h));
    _quad.bl.x = bl.x, _quad.bl.y = bl.y;
    _quad.br.x = br.x, _quad.br.y = br.y;
    _quad.tl.x = tl.x, _quad.tl.y = tl.y;
    _quad.tr.x = tr.x, _quad.tr.y = tr.y;
    // The command gets the address of the member quad, which lives as long as the layer does.
    _command.init(_globalZOrder, 0, true, false, _blendFunc, &_quad, 1);
    renderer->addCommand(&_command);
}

}  // namespace pm
