#include "games/Scenery.h"

#include <cmath>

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
    const float behind = -0.5f * m_span;
    const double period = static_cast<double>(m_span) - m_overlap;
    if (Scenery::along(first, m_axis) < behind && Scenery::along(second, m_axis) < behind && period > 0) {
        // A step longer than the strip (the frame after a long stall) leaves both pieces behind,
        // where one jump each step would never catch up: the one ahead comes back whole periods.
        pm::Node* ahead = Scenery::along(first, m_axis) >= Scenery::along(second, m_axis) ? first : second;
        const double at = Scenery::along(ahead, m_axis);
        const double periods = std::ceil((behind - at) / period);
        Scenery::setAlong(ahead, m_axis, static_cast<float>(at + periods * period));
    }
    if (Scenery::along(first, m_axis) < behind) {
        Scenery::setAlong(first, m_axis, Scenery::along(second, m_axis) + m_span - m_overlap);
    } else if (Scenery::along(second, m_axis) < behind) {
        Scenery::setAlong(second, m_axis, Scenery::along(first, m_axis) + m_span - m_overlap);
    }
}
