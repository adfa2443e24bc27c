/*
 * Stands in for a GPU by keeping books: textures become size records with a running byte total,
 * and draws become counters. beginFrame zeroes the counters, drawing calls add to them, and
 * endFrame copies them to the stats that renderStats reports, so a frame's figures appear there
 * only once it has ended. Render targets share the texture table, so they count towards the byte
 * total too.
 */
#include "engine/renderer/NullRenderBackend.h"

namespace pm {

uint32_t NullRenderBackend::createTexture(int width, int height, PixelFormat format, const void*,
                                          bool linear) {
    // Ids count up from 1, which leaves 0 free for readPixels to mean the frame itself.
    uint32_t id = _nextId++;
    const size_t bytes = textureByteSize(width, height, format);
    _textures[id] = Tex{width, height, linear, bytes};
    _textureBytes += bytes;
    return id;
}

void NullRenderBackend::updateTexture(uint32_t id, int width, int height, PixelFormat format, const void*) {
    auto it = _textures.find(id);
    if (it != _textures.end()) {
        it->second.w = width;
        it->second.h = height;
        // The old size must come off before it is overwritten, or the total drifts. A 10x10
        // texture going from RGBA8888 to RGBA4444 takes off 400 and adds 200.
        _textureBytes -= it->second.bytes;
        it->second.bytes = textureByteSize(width, height, format);
        _textureBytes += it->second.bytes;
    }
}

void NullRenderBackend::setTextureFilter(uint32_t id, bool linear) {
    auto it = _textures.find(id);
    if (it != _textures.end()) it->second.linear = linear;
}

void NullRenderBackend::destroyTexture(uint32_t id) {
    auto it = _textures.find(id);
    if (it == _textures.end()) return;
    _textureBytes -= it->second.bytes;
    _textures.erase(it);
}

void NullRenderBackend::beginFrame(const Color4F&) {
    _stats = FrameStats();
}

void NullRenderBackend::endFrame() {
    _last = _stats;
}

uint32_t NullRenderBackend::createRenderTarget(int width, int height) {
    return createTexture(width, height, PixelFormat::RGBA8888, nullptr, true);
}

void NullRenderBackend::beginRenderTarget(uint32_t, bool, const Color4F&) {}

void NullRenderBackend::endRenderTarget() {}

std::vector<uint8_t> NullRenderBackend::readPixels(uint32_t target, int& width, int& height) {
    width = int(_frameSize.width);
    height = int(_frameSize.height);
    if (target) {
        auto it = _textures.find(target);
        // An unknown target gives a 0x0 size and no pixels.
        if (it == _textures.end()) {
            width = height = 0;
            return {};
        }
        width = it->second.w;
        height = it->second.h;
    }
    return std::vector<uint8_t>(size_t(width) * size_t(height) * 4, 0);
}

void NullRenderBackend::drawBatch(const QuadBatch& batch) {
    _stats.quads += batch.quadCount;
    _stats.drawCalls += 1;
}

void NullRenderBackend::setScissor(bool enabled, const Rect& framePixels) {
    if (enabled) _stats.scissorBoxes.push_back(framePixels);
}

void NullRenderBackend::runCustomCommand(const CustomCommand& command) {
    // Counted even when the command has no call-back; the base class then runs it if there is one.
    _stats.customCommands += 1;
    RenderBackend::runCustomCommand(command);
}

}  // namespace pm
