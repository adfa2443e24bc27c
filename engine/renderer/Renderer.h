#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Mat4.h"
#include "engine/renderer/RenderCommand.h"

namespace pm {

class RenderBackend;

// One entry of a render queue: 16 bytes, since a frame queues one per sprite. The rare scissor
// boxes and loaded matrices live beside the entries in the queue.
struct QueueEntry {
    enum class Kind : uint8_t { QUAD, CUSTOM, SCISSOR_ON, SCISSOR_OFF, PUSH_MATRIX, POP_MATRIX, LOAD_MATRIX };
    Kind kind = Kind::QUAD;
    uint32_t index = 0;                      // SCISSOR_ON: into scissors; LOAD_MATRIX: into matrices
    const RenderCommand* command = nullptr;  // QUAD, CUSTOM
    const QuadCommand* quad() const { return static_cast<const QuadCommand*>(command); }
    const CustomCommand* custom() const { return static_cast<const CustomCommand*>(command); }
};

// A frame's (or a render target's) commands in queue order, plus the projection from design points.
struct RenderQueue {
    std::vector<QueueEntry> entries;
    std::vector<Rect> scissors;  // SCISSOR_ON boxes: frame pixels, origin bottom left (as GL)
    std::vector<Mat4> matrices;  // LOAD_MATRIX matrices
    Mat4 projection;
    void add(QueueEntry::Kind kind, const RenderCommand* command = nullptr) {
        entries.push_back({kind, 0, command});
    }
    void addScissor(const Rect& framePixels) {
        entries.push_back({QueueEntry::Kind::SCISSOR_ON, static_cast<uint32_t>(scissors.size()), nullptr});
        scissors.push_back(framePixels);
    }
    void addMatrix(const Mat4& m) {
        entries.push_back({QueueEntry::Kind::LOAD_MATRIX, static_cast<uint32_t>(matrices.size()), nullptr});
        matrices.push_back(m);
    }
    const Rect& scissorOf(const QueueEntry& e) const { return scissors[e.index]; }
    const Mat4& matrixOf(const QueueEntry& e) const { return matrices[e.index]; }
    void clear() {
        entries.clear();
        scissors.clear();
        matrices.clear();
    }
};

// Collects the commands a visit queues and hands them to the backend.
class Renderer {
public:
    // Queues a quad or custom command (kept by pointer until render()).
    void addCommand(RenderCommand* command);
    // Switches the scissor test on with a box in frame pixels (origin bottom left), or off. Called while
    // visiting, it is queued; called from a custom command's call-back, it goes straight to the backend.
    void enableScissor(const Rect& framePixels);
    void disableScissor();
    // Matrix stack operations for the backend (Director's matrix calls queue these).
    void pushMatrix();
    void popMatrix();
    void loadMatrix(const Mat4& m);

    // Starts a nested queue (a render target); commands go there until popQueue().
    void pushQueue(const Mat4& projection);
    // Ends the nested queue and returns it (valid until the next pushQueue).
    RenderQueue& popQueue();
    // The queue commands currently go to.
    RenderQueue& currentQueue();

    // Draws the frame queue with the backend and clears it.
    void render(RenderBackend* backend, const Mat4& projection);
    // Draws a queue with the backend (used for render targets); tracks the backend for scissor calls.
    void drawQueue(RenderBackend* backend, const RenderQueue& queue);
    // Drops queued commands without drawing (scene teardown).
    void clear();
    // Number of commands queued in the frame queue (tests, benchmarks).
    size_t getQueuedCount() const { return _frame.entries.size(); }

private:
    RenderQueue _frame;
    std::vector<RenderQueue> _nested;
    size_t _nestedDepth = 0;
    RenderBackend* _executing = nullptr;
};

}  // namespace pm
