/*
 * Builds pipe pairs and scrolls paired pictures along either axis, with along and setAlong hiding
 * which coordinate is meant. TwinStrip depends on its two pieces lying one period apart, the span
 * less the overlap: lay sets that distance, and scroll moves both pieces equally and restores it
 * at each wrap. Positions are kept in the nodes alone, so moving one piece by other means breaks
 * the join.
 */
#include "games/Scenery.h"

#include <cmath>

#include "core/Global.h"
#include "engine/2d/Sprite.h"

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

pm::Node* genPipePair(const tPipeRow& row) {
    pm::Node* pair = pm::Node::create();
    const bool across = row.travel == ScrollAxis::X;  // the gap opens up and down
    pm::Sprite* nearSide = spriteOrEmpty(row.frame);
    // Anchored by the edge that faces the gap, so the picture's length does not alter the opening:
    // a halfGap of 150 leaves 300 points.
    nearSide->setAnchorPoint(across ? pm::Vec2(0.5f, 1) : pm::Vec2(1, 0.5f));
    nearSide->setPosition(across ? pm::Vec2(0, -row.halfGap) : pm::Vec2(-row.halfGap, 0));
    setSpriteFilter(nearSide, true);
    pair->addChild(nearSide);

    pm::Sprite* farSide = spriteOrEmpty(row.frame);
    if (row.mirror) {
        if (across) {
            farSide->setFlippedY(true);
        } else {
            farSide->setFlippedX(true);
        }
    }
    farSide->setAnchorPoint(across ? pm::Vec2(0.5f, 0) : pm::Vec2(0, 0.5f));
    farSide->setPosition(across ? pm::Vec2(0, row.halfGap) : pm::Vec2(row.halfGap, 0));
    setSpriteFilter(farSide, true);
    pair->addChild(farSide);
    return pair;
}

void genPipeRow(const tPipeRow& row, pm::Node* parent, int z, pm::Vector<pm::Node*>& pipes,
                const std::function<float()>& gapAt) {
    for (int i = 0; i < row.count; ++i) {
        const float gap = gapAt();
        // `first` counts only while the list is empty; after that each pair follows the last one.
        // With first 900 and spacing 400 the pairs stand at 900, 1300 and 1700.
        const float at = pipes.empty() ? row.first : along(pipes.back(), row.travel) + row.spacing;
        pm::Node* pair = genPipePair(row);
        if (row.travel == ScrollAxis::X) {
            pair->setPosition(at, gap);
        } else {
            pair->setPosition(gap, at);
        }
        parent->addChild(pair, z);
        pipes.pushBack(pair);
    }
}

}  // namespace Scenery

void TwinStrip::lay(const pm::Node* first, pm::Node* second) const {
    // The overlap covers the seam: with span 640 and overlap 1 the second piece lies 639 beyond
    // the first.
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
    // A centred piece one span long has just left the window when its centre is half a span behind
    // the origin.
    const float behind = -0.5f * m_span;
    const double period = static_cast<double>(m_span) - m_overlap;
    if (Scenery::along(first, m_axis) < behind && Scenery::along(second, m_axis) < behind && period > 0) {
        // A step longer than the strip (the frame after a long stall) leaves both pieces behind,
        // where one jump each step would never catch up: the one ahead comes back whole periods.
        pm::Node* ahead = Scenery::along(first, m_axis) >= Scenery::along(second, m_axis) ? first : second;
        const double at = Scenery::along(ahead, m_axis);
        // With span 640, overlap 1 and pieces at -1000 and -361, one period brings the nearer
        // piece to 278; the wrap below then puts the other at 917.
        const double periods = std::ceil((behind - at) / period);
        Scenery::setAlong(ahead, m_axis, static_cast<float>(at + periods * period));
    }
    // Both pieces have already moved, so the other's position is current and the join stays exact.
    if (Scenery::along(first, m_axis) < behind) {
        Scenery::setAlong(first, m_axis, Scenery::along(second, m_axis) + m_span - m_overlap);
    } else if (Scenery::along(second, m_axis) < behind) {
        Scenery::setAlong(second, m_axis, Scenery::along(first, m_axis) + m_span - m_overlap);
    }
}
