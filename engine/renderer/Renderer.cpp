/*
 * Records quads, custom draws, scissor boxes and matrix operations in order, for a backend to draw
 * later. Calls go to the innermost open nested queue, or to the frame queue when none is open.
 * While drawQueue runs, scissor calls bypass the queues and reach the executing backend at once.
 * render() draws the frame queue, then empties it.
 */
#include "engine/renderer/Renderer.h"

#include "engine/renderer/RenderBackend.h"

namespace pm {

static_assert(sizeof(QueueEntry) <= 16, "a queue entry is queued per sprite each frame: keep it small");

RenderQueue& Renderer::currentQueue() {
    return _nestedDepth ? _nested[_nestedDepth - 1] : _frame;
}

void Renderer::addCommand(RenderCommand* command) {
    if (!command) return;
    if (command->getType() == RenderCommand::Type::QUAD) {
        if (static_cast<QuadCommand*>(command)->getQuadCount() == 0) return;
        currentQueue().add(QueueEntry::Kind::QUAD, command);
    } else {
        currentQueue().add(QueueEntry::Kind::CUSTOM, command);
    }
}

void Renderer::enableScissor(const Rect& framePixels) {
    if (_executing) {
        _executing->setScissor(true, framePixels);
        return;
    }
    currentQueue().addScissor(framePixels);
}

void Renderer::disableScissor() {
    if (_executing) {
        _executing->setScissor(false, Rect());
        return;
    }
    currentQueue().add(QueueEntry::Kind::SCISSOR_OFF);
}

void Renderer::pushMatrix() {
    currentQueue().add(QueueEntry::Kind::PUSH_MATRIX);
}

void Renderer::popMatrix() {
    currentQueue().add(QueueEntry::Kind::POP_MATRIX);
}

void Renderer::loadMatrix(const Mat4& m) {
    currentQueue().addMatrix(m);
}

void Renderer::pushQueue(const Mat4& projection) {
    // Popped queues stay in the vector for reuse, so it grows only past the deepest nesting so
    // far. Growing can move the queues, which ends earlier references to nested ones.
    if (_nested.size() <= _nestedDepth) _nested.emplace_back();
    RenderQueue& q = _nested[_nestedDepth++];
    q.clear();
    q.projection = projection;
}

RenderQueue& Renderer::popQueue() {
    if (_nestedDepth == 0) return _frame;
    return _nested[--_nestedDepth];
}

void Renderer::drawQueue(RenderBackend* backend, const RenderQueue& queue) {
    if (!backend) return;
    // Put back afterwards, so that a draw made inside another one returns scissor calls to the
    // outer backend.
    RenderBackend* outer = _executing;
    _executing = backend;
    backend->drawQueue(queue);
    _executing = outer;
}

void Renderer::render(RenderBackend* backend, const Mat4& projection) {
    _frame.projection = projection;
    drawQueue(backend, _frame);
    _frame.clear();
}

void Renderer::clear() {
    _frame.clear();
    _nestedDepth = 0;
}

}  // namespace pm
