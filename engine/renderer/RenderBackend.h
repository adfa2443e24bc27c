#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Types.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/Renderer.h"

namespace pm {

// Pixel layouts a texture can be uploaded in.
enum class PixelFormat { RGBA8888, RGBA4444, AUTO };

// A run of consecutive quad commands that draws in one call.
struct QuadBatch {
    uint32_t textureId = 0;
    bool linearFilter = true;
    bool premultipliedAlpha = false;
    BlendFunc blend;
    const QueueEntry* first = nullptr;  // entries [first, first + commandCount) are all QUAD
    size_t commandCount = 0;
    size_t quadCount = 0;
};

// True when quad command `next` may join the batch `current` is in: same texture, blend and filter.
bool canBatch(const QuadCommand& current, const QuadCommand& next);

class RenderBackend;
// Walks a queue in order with the one batching rule both backends use: calls backend.drawBatch for each run
// of batchable quads, runs custom call-backs, and forwards scissor and matrix entries.
void executeQueue(const RenderQueue& queue, RenderBackend& backend);

// What the last finished frame cost, and what the textures alive now hold.
struct RenderStats {
    size_t drawCalls = 0;
    size_t quads = 0;
    size_t textureBytes = 0;  // pixels uploaded and alive, at their upload format's size
};

// Bytes a texture of this size and format holds.
size_t textureByteSize(int width, int height, PixelFormat format);

// What draws frames. The GL backend and the null backend implement it; the Director owns which is active.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // Creates a texture from `pixels`, top row first (RGBA8888: 4 bytes a pixel; RGBA4444: one uint16_t a
    // pixel, 0xRGBA); null pixels leave it to be filled by uploadTextureRows. Returns a non-zero id.
    virtual uint32_t createTexture(int width, int height, PixelFormat format, const void* pixels,
                                   bool linearFilter) = 0;
    // Fills `rows` rows of a texture from `firstRow` (top row 0) with `pixels`, those rows only, in
    // the layout it was created in.
    virtual void uploadTextureRows(uint32_t /*id*/, int /*firstRow*/, int /*rows*/, const void* /*pixels*/) {}
    // Bytes of pixels a frame may upload ahead of their first draw (TextureCache::uploadAhead): 0
    // where uploads cost nothing worth spreading.
    virtual size_t aheadUploadBytesPerFrame() const { return 0; }
    // Replaces a texture's pixels (same layout rules).
    virtual void updateTexture(uint32_t id, int width, int height, PixelFormat format,
                               const void* pixels) = 0;
    // Changes a texture's filter: linear or nearest.
    virtual void setTextureFilter(uint32_t id, bool linearFilter) = 0;
    virtual void destroyTexture(uint32_t id) = 0;

    // Frame size in pixels.
    virtual Size getFrameSize() const = 0;
    // Draws into the frame stay inside this box (frame pixels, origin bottom left), scissor boxes
    // included, until it is switched off; the frame's clear and render targets are not cut. Off at first.
    virtual void setFrameClip(bool /*enabled*/, const Rect& /*framePixels*/) {}
    // Starts a frame cleared to `clear`; endFrame presents it.
    virtual void beginFrame(const Color4F& clear) = 0;
    virtual void endFrame() = 0;
    // The last finished frame's draw calls and quads, and the texture bytes alive now.
    virtual RenderStats renderStats() const { return {}; }
    // Draws a queue into the current target; the default walks it with executeQueue.
    virtual void drawQueue(const RenderQueue& queue) { executeQueue(queue, *this); }

    // Render targets (RenderTexture): a texture id that can also be drawn as a texture.
    virtual uint32_t createRenderTarget(int width, int height) = 0;
    // Draws go to the target until endRenderTarget; cleared to `clear` first when `clearFirst`.
    virtual void beginRenderTarget(uint32_t target, bool clearFirst, const Color4F& clear) = 0;
    virtual void endRenderTarget() = 0;
    // Reads back RGBA8 pixels, top row first, of a render target or (target 0) of the last frame.
    virtual std::vector<uint8_t> readPixels(uint32_t target, int& width, int& height) = 0;

    // Called by executeQueue, in queue order.
    // One draw call of `batch`'s quads.
    virtual void drawBatch(const QuadBatch& batch) = 0;
    // Scissor test on with a box in frame pixels (origin bottom left), or off.
    virtual void setScissor(bool enabled, const Rect& framePixels) = 0;
    // Runs a custom command's call-back (after the quads queued before it are drawn).
    virtual void runCustomCommand(const CustomCommand& command) {
        if (command.func) command.func();
    }
    // The model-view matrix stack applied to custom commands' own drawing.
    virtual void pushMatrix() { _stack.push_back(_current); }
    virtual void popMatrix() {
        if (!_stack.empty()) {
            _current = _stack.back();
            _stack.pop_back();
        }
    }
    virtual void loadMatrix(const Mat4& m) { _current = m; }
    const Mat4& currentMatrix() const { return _current; }

protected:
    Mat4 _current;
    std::vector<Mat4> _stack;
};

}  // namespace pm
