/*
 * Records drawing as flat queues of entries and replays them through a backend. Outside a draw,
 * commands, scissor and matrix calls append to the queue chosen by currentQueue(), the frame's or
 * the innermost open nested one, so draw order is call order. While drawQueue() runs, _executing
 * is set and scissor calls skip the queue.
 */
#include "engine/renderer/Renderer.h"

#include "engine/renderer/RenderBackend.h"

namespace pm {

RenderQueue& Renderer::currentQueue() {
    return _nestedDepth ? _nested[_nestedDepth - 1] : _frame;
}

void Renderer::addCommand(RenderCommand* command) {
    if (!command) return;
    QueueEntry e;
    if (command->getType() == RenderCommand::Type::QUAD) {
        auto* q = static_cast<QuadCommand*>(command);
        if (q->getQuadCount() == 0) return;
        e.kind = QueueEntry::Kind::QUAD;
        e.quad = q;
    } else {
        e.kind = QueueEntry::Kind::CUSTOM;
        e.custom = static_cast<CustomCommand*>(command);
    }
    currentQueue().entries.push_back(e);
}

void Renderer::enableScissor(const Rect& framePixels) {
    if (_executing) {
        _executing->setScissor(true, framePixels);
        return;
    }
    QueueEntry e;
    e.kind = QueueEntry::Kind::SCISSOR_ON;
    e.scissor = framePixels;
    currentQueue().entries.push_back(e);
}

void Renderer::disableScissor() {
    if (_executing) {
        _executing->setScissor(false, Rect());
        return;
    }
    QueueEntry e;
    e.kind = QueueEntry::Kind::SCISSOR_OFF;
    currentQueue().entries.push_back(e);
}

void Renderer::pushMatrix() {
    QueueEntry e;
    e.kind = QueueEntry::Kind::PUSH_MATRIX;
    currentQueue().entries.push_back(e);
}

void Renderer::popMatrix() {
    QueueEntry e;
    e.kind = QueueEntry::Kind::POP_MATRIX;
    currentQueue().entries.push_back(e);
}

void Renderer::loadMatrix(const Mat4& m) {
    QueueEntry e;
    e.kind = QueueEntry::Kind::LOAD_MATRIX;
    e.matrix = m;
    currentQueue().entries.push_back(e);
}

void Renderer::pushQueue(const Mat4& projection) {
    // Slots past _nestedDepth are kept for reuse: the first push grows the vector from 0 to 1, and
    // a push after its pop takes slot 0 again.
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
    // Saved so that a custom command may itself draw another queue; afterwards scissor calls reach
    // the outer backend again.
    RenderBackend* outer = _executing;
    _executing = backend;
    backend->drawQueue(queue);
    _executing = outer;
}

void Renderer::render(RenderBackend* backend, const Mat4& projection) {
    _frame.projection = projection;
    drawQueue(backend, _frame);
    // Runs even when a null backend drew nothing, so command pointers never carry over into the
    // next frame.
    _frame.clear();
}

void Renderer::clear() {
    _frame.clear();
    _nestedDepth = 0;
}

}  // namespace pm
