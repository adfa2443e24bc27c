/*
 * Reads and writes a node's position along a chosen axis, and uses that to lay two pieces end to
 * end and wrap them as they scroll.
 */
#include "games/Scenery.h"

namespace Scenery {

float along(const pm::Node* node, ScrollAxis axis) {
    return axis == ScrollAxis::X ? node->getPositionX() : node->getPositionY();
}

void setAlong(pm::Node* node, ScrollAxis axis, float value) {
    if (axis == ScrollAxis::X) {
        node->setPositionX(value);
    } else {
        node->setPositionY(value);
    }
}

}  // namespace Scenery

void TwinStrip::lay(const pm::Node* first, pm::Node* second) const {
    const float beyond = Scenery::along(first, m_axis) + m_span - m_overlap;
    if (m_axis == ScrollAxis::X) {
        second->setPosition(beyond, first->getPositionY());
    } else {
        second->setPosition(first->getPositionX(), beyond);
    }
}

void TwinStrip::scroll(pm::Node* first, pm::Node* second, float distance) const {
    Scenery::setAlong(first, m_axis, Scenery::along(first, m_axis) - distance);
    Scenery::setAlong(second, m_axis, Scenery::along(second, m_axis) - distance);
    // Both pieces have moved by now, so a jump is measured from the other's new place: with a span
    // of 640 and an overlap of 1, a first piece at -321 and a second at 318 put the first at 957.
    const float behind = -0.5f * m_span;
    if (Scenery::along(first, m_axis) < behind) {
        Scenery::setAlong(first, m_axis, Scenery::along(second, m_axis) + m_span - m_overlap);
    } else if (Scenery::along(second, m_axis) < behind) {
        Scenery::setAlong(second, m_axis, Scenery::along(first, m_axis) + m_span - m_overlap);
    }
}
