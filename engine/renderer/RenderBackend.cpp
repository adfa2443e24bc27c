/*
 * Holds the size and batching rules that backends share. executeQueue goes through the queue once
 * in order, merging neighbouring quad commands that canBatch accepts into one drawBatch call and
 * passing each other entry to its matching backend method. Nothing is reordered, so any entry
 * between two quads splits their batch, even when their textures agree.
 */
#include "engine/renderer/RenderBackend.h"

namespace pm {

// Widened before multiplying so large sides do not overflow int. Every format but RGBA4444 counts
// four bytes: 100 by 50 is 10000 bytes in RGBA4444, else 20000.
size_t textureByteSize(int width, int height, PixelFormat format) {
    if (width <= 0 || height <= 0) return 0;
    const size_t perPixel = format == PixelFormat::RGBA4444 ? 2 : 4;
    return static_cast<size_t>(width) * static_cast<size_t>(height) * perPixel;
}

bool canBatch(const QuadCommand& current, const QuadCommand& next) {
    return current.getTextureId() == next.getTextureId() && current.getBlendFunc() == next.getBlendFunc() &&
           current.isLinearFilter() == next.isLinearFilter();
}

void executeQueue(const RenderQueue& queue, RenderBackend& backend) {
    const auto& entries = queue.entries;
    size_t i = 0, n = entries.size();
    while (i < n) {
        const QueueEntry& e = entries[i];
        switch (e.kind) {
            case QueueEntry::Kind::QUAD: {
                QuadBatch batch;
                const QuadCommand& head = *e.quad();
                batch.textureId = head.getTextureId();
                batch.linearFilter = head.isLinearFilter();
                batch.premultipliedAlpha = head.isPremultipliedAlpha();
                batch.blend = head.getBlendFunc();
                // Points into the queue's own entries, so the queue must not change while the
                // batch is being drawn.
                batch.first = &e;
                // Starts at the head itself, which matches, so a batch has at least one command
                // and the walk moves on. Quads with textures 5, 5, 7 give a batch of two, then one
                // of one.
                size_t j = i;
                while (j < n && entries[j].kind == QueueEntry::Kind::QUAD &&
                       canBatch(head, *entries[j].quad())) {
                    batch.quadCount += entries[j].quad()->getQuadCount();
                    ++j;
                }
                batch.commandCount = j - i;
                backend.drawBatch(batch);
                // `j` is already the first entry after the run; the `continue` skips the increment
                // below, which would lose that entry.
                i = j;
                continue;
            }
            case QueueEntry::Kind::CUSTOM:
                backend.runCustomCommand(*e.custom());
                break;
            case QueueEntry::Kind::SCISSOR_ON:
                backend.setScissor(true, queue.scissorOf(e));
                break;
            case QueueEntry::Kind::SCISSOR_OFF:
                backend.setScissor(false, Rect());
                break;
            case QueueEntry::Kind::PUSH_MATRIX:
                backend.pushMatrix();
                break;
            case QueueEntry::Kind::POP_MATRIX:
                backend.popMatrix();
                break;
            case QueueEntry::Kind::LOAD_MATRIX:
                backend.loadMatrix(queue.matrixOf(e));
                break;
        }
        ++i;
    }
}

}  // namespace pm
