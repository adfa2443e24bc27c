/*
 * Captures drawing into an off-screen target. begin() pushes a fresh queue with its own
 * orthographic projection, whatever is drawn next collects there, and end() pops that queue and
 * replays it into the target. The target is wrapped in a texture with a sprite over it, so the
 * result can go on screen like other sprites. Each begin() needs its end(), since the pushed queue
 * otherwise stays on the shared renderer.
 */
#include "engine/2d/RenderTexture.h"

#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

namespace pm {

RenderTexture* RenderTexture::create(int width, int height, PixelFormat format) {
    return makeAutoreleased<RenderTexture>(
        [&](RenderTexture* r) { return r->initWithWidthAndHeight(width, height, format); });
}

RenderTexture::~RenderTexture() = default;

bool RenderTexture::initWithWidthAndHeight(int width, int height, PixelFormat) {
    if (width <= 0 || height <= 0) return false;
    _width = width;
    _height = height;
    _backend = Director::getInstance()->getRenderBackend();
    _target = _backend->createRenderTarget(width, height);
    if (!_target) return false;
    _texture = RefPtr<Texture2D>::adopt(new Texture2D());
    _texture->initWithRenderTarget(_target, width, height);
    _sprite = Sprite::createWithTexture(_texture);
    if (!_sprite) return false;
    // Render targets come back bottom row first in texture space.
    _sprite->setFlippedY(true);
    setContentSize(Size(float(width), float(height)));
    return true;
}

void RenderTexture::begin() {
    _began = true;
    Director::getInstance()->getRenderer()->pushQueue(Mat4::ortho(0, float(_width), 0, float(_height)));
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    // Only noted here; end() passes the flag and colour on once the target is bound.
    _clearNext = true;
    _clearColor = Color4F(r, g, b, a);
    begin();
}

void RenderTexture::end() {
    // Without a matching begin() there is no queue of ours to pop.
    if (!_began) return;
    _began = false;
    Renderer* renderer = Director::getInstance()->getRenderer();
    RenderQueue& queue = renderer->popQueue();
    _backend->beginRenderTarget(_target, _clearNext, _clearColor);
    renderer->drawQueue(_backend, queue);
    _backend->endRenderTarget();
    // The queue is held by reference, so it is emptied only after it has been drawn.
    queue.clear();
    // Reset so that a later plain begin() keeps the contents.
    _clearNext = false;
}

// An empty begin/end pair: nothing is queued, so just the clear reaches the target.
void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

std::vector<uint8_t> RenderTexture::readPixels(int& width, int& height) {
    return _backend->readPixels(_target, width, height);
}

bool RenderTexture::saveToFile(const std::string& filename, bool isRGBA) {
    int w = 0, h = 0;
    std::vector<uint8_t> px = readPixels(w, h);
    if (px.empty() || w <= 0 || h <= 0) {
        log(LogLevel::Warning, "render", "render texture has no pixels to save");
        return false;
    }
    Image img;
    img.initWithRawData(px.data(), w, h);
    // A relative name is appended directly to the writable path, with no separator added.
    std::string path = FileUtils::getInstance()->isAbsolutePath(filename)
                           ? filename
                           : FileUtils::getInstance()->getWritablePath() + filename;
    return img.saveToFile(path, isRGBA);
}

}  // namespace pm
