// Scenery that scrolls for ever: two copies of one picture laid end to end, and rows or obstacles
// that come back at the far end once they have passed.
#pragma once

#include <functional>

#include "engine/2d/Node.h"

enum class ScrollAxis { X, Y };

namespace Scenery {

float along(const pm::Node* node, ScrollAxis axis);
void setAlong(pm::Node* node, ScrollAxis axis, float value);

}  // namespace Scenery

// A row of pipe pairs: two copies of one picture facing each other across a gap, the pairs laid
// one after another along the axis they travel. The copy beyond the gap is turned over when
// `mirror` (a picture drawn for the near side).
struct tPipeRow {
    const char* frame;
    ScrollAxis travel;
    int count;
    float first;    // the first pair's place along the axis
    float spacing;  // from one pair to the next
    float halfGap;
    bool mirror;
};

namespace Scenery {

// One pair, its gap centred on the pair's origin.
pm::Node* genPipePair(const tPipeRow& row);
// The row's pairs, added to `parent` at `z` and to `pipes` in order; `gapAt` draws each gap's
// centre across the axis, pair by pair.
void genPipeRow(const tPipeRow& row, pm::Node* parent, int z, pm::Vector<pm::Node*>& pipes,
                const std::function<float()>& gapAt);

}  // namespace Scenery

// Obstacles that score once each as the player goes by: an item still tagged kFresh whose place
// along the axis, plus the lag, is below the line the caller gives is tagged kScored and counted.
// A recycled item is the caller's to tag fresh again.
class PassCounter {
public:
    static constexpr int kFresh = -1;
    static constexpr int kScored = 100;

    constexpr PassCounter(ScrollAxis axis, float lag = 0) : m_axis(axis), m_lag(lag) {}

    // How many items passed the line since the last count.
    template <class List>
    int count(const List& items, float line) const {
        int passed = 0;
        for (pm::Node* item : items) {
            if (item->getTag() != kFresh || !(Scenery::along(item, m_axis) + m_lag < line)) continue;
            item->setTag(kScored);
            ++passed;
        }
        return passed;
    }

private:
    ScrollAxis m_axis;
    float m_lag;
};

// Two copies of one picture end to end along an axis, scrolling toward its origin. A piece more
// than half a span behind the origin jumps one span, less the overlap, beyond the other; when a
// long step leaves both behind, the one ahead first comes back by whole periods, so a piece is on
// screen after any step. The pieces are the caller's children.
class TwinStrip {
public:
    // `span` is the window's extent along the axis; the pieces overlap by `overlap` points.
    constexpr TwinStrip(ScrollAxis axis, float span, float overlap = 1)
        : m_axis(axis), m_span(span), m_overlap(overlap) {}

    // Puts `second` one span, less the overlap, beyond `first`, level with it across the axis.
    void lay(const pm::Node* first, pm::Node* second) const;
    // Moves both pieces `distance` toward the origin, then wraps the one that has gone too far.
    void scroll(pm::Node* first, pm::Node* second, float distance) const;

private:
    ScrollAxis m_axis;
    float m_span;
    float m_overlap;
};

// Rows or obstacles in a list: the last one in list order found below the limit goes to the
// farthest one (the first with the greatest coordinate along the axis) plus the spacing. Only one
// is recycled per step; what else it needs (a new gap, a fresh tag) is the caller's.
class Recycler {
public:
    struct tRecycled {
        pm::Node* node = nullptr;      // the item that passed, or null
        pm::Node* farthest = nullptr;  // the item it was put beyond (before it moved)
        explicit operator bool() const { return node != nullptr; }
    };

    constexpr Recycler(ScrollAxis axis, float limit, float spacing)
        : m_axis(axis), m_limit(limit), m_spacing(spacing) {}

    // Moves every item `distance` toward the origin, then recycles.
    template <class List>
    tRecycled scroll(const List& items, float distance) const;
    // Recycles without moving anything.
    template <class List>
    tRecycled recycle(const List& items) const;
    // Finds the item that passed and the farthest one, for a caller that places it itself;
    // `nodeOf` gives an item's node where the list holds more than nodes.
    template <class List>
    static tRecycled find(const List& items, ScrollAxis axis, float limit);
    template <class List, class NodeOf>
    static tRecycled find(const List& items, ScrollAxis axis, float limit, NodeOf nodeOf);

private:
    ScrollAxis m_axis;
    float m_limit;
    float m_spacing;
};

template <class List>
Recycler::tRecycled Recycler::scroll(const List& items, float distance) const {
    for (pm::Node* item : items)
        Scenery::setAlong(item, m_axis, Scenery::along(item, m_axis) - distance);
    return recycle(items);
}

template <class List>
Recycler::tRecycled Recycler::recycle(const List& items) const {
    tRecycled found = find(items, m_axis, m_limit);
    if (found) Scenery::setAlong(found.node, m_axis, Scenery::along(found.farthest, m_axis) + m_spacing);
    return found;
}

template <class List>
Recycler::tRecycled Recycler::find(const List& items, ScrollAxis axis, float limit) {
    return find(items, axis, limit, [](pm::Node* item) { return item; });
}

template <class List, class NodeOf>
Recycler::tRecycled Recycler::find(const List& items, ScrollAxis axis, float limit, NodeOf nodeOf) {
    tRecycled found;
    for (const auto& item : items) {
        pm::Node* node = nodeOf(item);
        if (Scenery::along(node, axis) < limit) found.node = node;
    }
    if (!found.node) return found;
    for (const auto& item : items) {
        pm::Node* node = nodeOf(item);
        if (!found.farthest || Scenery::along(node, axis) > Scenery::along(found.farthest, axis))
            found.farthest = node;
    }
    return found;
}
