/*
 * Clips children by putting their draw commands between two custom commands in the renderer's
 * queue. visit() queues the first, lets the base class queue the children, then queues the second.
 * The scissor switches later, when the queue runs and the callbacks use the renderer stored by
 * beforeDraw(), so the node must live until then.
 */
#include "widgets/ScrollNode.h"

#include <cmath>

#include "core/Utility.h"
#include "engine/renderer/Renderer.h"

ScrollNode* ScrollNode::create(const pm::Rect& clipRect) {
    return pm::autoreleased(new ScrollNode(clipRect), &ScrollNode::init);
}

ScrollNode::ScrollNode(const pm::Rect& clipRect) : m_clipRect(clipRect) {
    m_beforeCommand.func = [this] { onBeforeDraw(); };
    m_afterCommand.func = [this] { onAfterDraw(); };
}

void ScrollNode::visit(pm::Renderer* renderer, const pm::Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible()) {
        return;
    }
    // The engine's own visit does the transform, the matrix stack and the z-ordered children.
    beforeDraw(renderer);
    pm::Node::visit(renderer, parentTransform, parentFlags);
    afterDraw(renderer);
}

void ScrollNode::beforeDraw(pm::Renderer* renderer) {
    m_pRenderer = renderer;
    // Both commands use this node's global z order, which keeps them around children that share
    // it.
    m_beforeCommand.init(getGlobalZOrder());
    renderer->addCommand(&m_beforeCommand);
}

void ScrollNode::afterDraw(pm::Renderer* renderer) {
    m_afterCommand.init(getGlobalZOrder());
    renderer->addCommand(&m_afterCommand);
}

pm::Rect ScrollNode::scissorBox() const {
    pm::Vec2 rate = Utility::getDeviceScreenRate();
    // Fractions are dropped to give whole pixels: a width of 101 at rate 1.5 becomes 151.
    return pm::Rect(std::trunc(m_clipRect.origin.x * rate.x), std::trunc(m_clipRect.origin.y * rate.y),
                    std::trunc(m_clipRect.size.width * rate.x), std::trunc(m_clipRect.size.height * rate.y));
}

void ScrollNode::onBeforeDraw() {
    if (m_pRenderer) {
        m_pRenderer->enableScissor(scissorBox());
    }
}

void ScrollNode::onAfterDraw() {
    if (m_pRenderer) {
        m_pRenderer->disableScissor();
    }
}
