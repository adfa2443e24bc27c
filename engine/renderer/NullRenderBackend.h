#pragma once

#include <map>
#include <vector>

#include "engine/renderer/RenderBackend.h"

namespace pm {

// Backend that draws nothing: counts what a frame would draw, with the shared batching rule.
class NullRenderBackend : public RenderBackend {
public:
    explicit NullRenderBackend(Size frameSize = Size(640, 1136)) : _frameSize(frameSize) {}

    // What the last drawn frame (since beginFrame) would have cost.
    struct FrameStats {
        size_t quads = 0;
        size_t drawCalls = 0;
        size_t customCommands = 0;
        std::vector<Rect> scissorBoxes;  // every scissor-on, in order
    };
    const FrameStats& getLastFrameStats() const { return _last; }
    const FrameStats& getCurrentStats() const { return _stats; }
    // Live textures and their sizes (tests of the texture cache).
    size_t getTextureCount() const { return _textures.size(); }
    void setFrameSize(Size s) { _frameSize = s; }

    uint32_t createTexture(int width, int height, PixelFormat format, const void* pixels,
                           bool linear) override;
    void updateTexture(uint32_t id, int width, int height, PixelFormat format, const void* pixels) override;
    void setTextureFilter(uint32_t id, bool linear) override;
    void destroyTexture(uint32_t id) override;
    Size getFrameSize() const override { return _frameSize; }
    void beginFrame(const Color4F& clear) override;
    void endFrame() override;
    RenderStats renderStats() const override { return {_last.drawCalls, _last.quads, _textureBytes}; }
    uint32_t createRenderTarget(int width, int height) override;
    void beginRenderTarget(uint32_t target, bool clearFirst, const Color4F& clear) override;
    void endRenderTarget() override;
    // Zeroed pixels of the right size.
    std::vector<uint8_t> readPixels(uint32_t target, int& width, int& height) override;
    void drawBatch(const QuadBatch& batch) override;
    void setScissor(bool enabled, const Rect& framePixels) override;
    void runCustomCommand(const CustomCommand& command) override;

private:
    struct Tex {
        int w, h;
        bool linear;
        size_t bytes;
    };
    Size _frameSize;
    std::map<uint32_t, Tex> _textures;
    uint32_t _nextId = 1;
    size_t _textureBytes = 0;
    FrameStats _stats, _last;
};

}  // namespace pm
