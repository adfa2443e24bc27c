#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/renderer/RenderBackend.h"

namespace pm {

// Draws the render queue with OpenGL ES 2.0 (or desktop GL with the same shaders) on the GL context
// current when it is created, which must stay current while it is used. Entry points are loaded at
// run time, so nothing outside engine/gl sees GL.
class GLRenderBackend : public RenderBackend {
public:
    // Null, with the reason in `error`, when the context lacks what is needed.
    static std::unique_ptr<GLRenderBackend> create(Size frameSize, std::string* error = nullptr);
    ~GLRenderBackend() override;

    // What the last finished frame cost (reset by beginFrame).
    struct FrameStats {
        size_t drawCalls = 0;
        size_t quads = 0;
    };
    const FrameStats& getLastFrameStats() const { return _last; }
    // The drawable size in pixels; hosts update it when the window resizes.
    void setFrameSize(Size size) { _frameSize = size; }
    bool isES() const;
    // Draws once, unseen, as the game's atlases draw, so a driver that compiles its shaders at the
    // first draw (a software one) does it here, on the thread making the context, and not in the
    // first frame.
    void warmUp();

    uint32_t createTexture(int width, int height, PixelFormat format, const void* pixels,
                           bool linearFilter) override;
    void updateTexture(uint32_t id, int width, int height, PixelFormat format, const void* pixels) override;
    void uploadTextureRows(uint32_t id, int firstRow, int rows, const void* pixels) override;
    // A software driver takes about half a millisecond a megabyte, most of it the first touch of
    // the texture's new memory.
    size_t aheadUploadBytesPerFrame() const override { return size_t(1) << 20; }
    void setTextureFilter(uint32_t id, bool linearFilter) override;
    void destroyTexture(uint32_t id) override;
    Size getFrameSize() const override { return _frameSize; }
    void beginFrame(const Color4F& clear) override;
    // Waits for the GPU (an off-screen context presents nothing, so nothing else flushes it).
    void endFrame() override;
    RenderStats renderStats() const override;
    void drawQueue(const RenderQueue& queue) override;
    uint32_t createRenderTarget(int width, int height) override;
    void beginRenderTarget(uint32_t target, bool clearFirst, const Color4F& clear) override;
    void endRenderTarget() override;
    // Target 0 reads the frame from the back buffer, so read before the host swaps (off-screen hosts
    // never swap).
    std::vector<uint8_t> readPixels(uint32_t target, int& width, int& height) override;
    void drawBatch(const QuadBatch& batch) override;
    void setScissor(bool enabled, const Rect& framePixels) override;
    void setFrameClip(bool enabled, const Rect& framePixels) override;

    struct Impl;

private:
    GLRenderBackend();
    std::unique_ptr<Impl> _impl;
    Size _frameSize;
    FrameStats _stats, _last;
};

}  // namespace pm
