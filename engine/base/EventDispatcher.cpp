/*
 * Delivers touch and key events to registered listeners in a priority order rebuilt for each
 * event. Negative fixed priorities come first, then listeners tied to nodes of the running scene
 * from the topmost down, then positive fixed priorities. A touch listener that claims a touch when
 * it begins is the one that gets its later phases. Callbacks may add or remove listeners at will:
 * removal during a dispatch only marks the entry, and the list is compacted when the outermost
 * dispatch ends.
 */
#include "engine/base/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"

namespace pm {

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    // Listeners can outlive the dispatcher; clearing the flag lets them be registered again
    // elsewhere.
    for (EventListener* l : _listeners)
        l->_registered = false;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->_registered) return;
    listener->_node = node;
    listener->_fixedPriority = 0;
    listener->_registered = true;
    listener->_removed = false;
    // A listener on a node that is not running yet starts paused and receives nothing until
    // resumeEventListenersForTarget is called for that node.
    listener->_paused = !node->isRunning();
    // The arrival number breaks ties in sorting, since std::sort does not keep the order of equal
    // elements.
    listener->_arrival = _arrivalCounter++;
    _listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener || listener->_registered) return;
    if (fixedPriority == 0)
        log(LogLevel::Warning, "events",
            "fixed listener priority 0 is reserved for the scene graph; using 1");
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority == 0 ? 1 : fixedPriority;
    listener->_registered = true;
    listener->_removed = false;
    listener->_paused = false;
    listener->_arrival = _arrivalCounter++;
    _listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->_registered) return;
    listener->_registered = false;
    listener->_removed = true;
    // Inside a dispatch the entry stays in the list, marked, so that loops over _listeners further
    // up the call stack keep valid iterators.
    if (_dispatching == 0) cleanRemoved();
}

void EventDispatcher::cleanRemoved() {
    // Holds the removed listeners until the erase is complete, so a destructor set off by the last
    // release cannot run while _listeners is being rearranged.
    std::vector<RefPtr<EventListener>> dropped;
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(),
                                    [&](const RefPtr<EventListener>& l) {
                                        if (!l->_removed) return false;
                                        dropped.push_back(l);
                                        return true;
                                    }),
                     _listeners.end());
    for (EventListener* l : dropped)
        l->_node = nullptr;
}

namespace {
void collect(Node* target, bool recursive, std::vector<Node*>& out) {
    out.push_back(target);
    if (recursive)
        for (Node* c : target->getChildren())
            collect(c, true, out);
}
}  // namespace

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    std::vector<Node*> nodes;
    collect(target, recursive, nodes);
    // Fixed-priority listeners have no node and are left alone. The flags take effect at once,
    // even for listeners waiting their turn in a running dispatch.
    for (EventListener* l : _listeners)
        if (l->_node && std::find(nodes.begin(), nodes.end(), l->_node) != nodes.end()) {
            l->_registered = false;
            l->_removed = true;
        }
    if (_dispatching == 0) cleanRemoved();
}

void EventDispatcher::removeAllEventListeners() {
    for (EventListener* l : _listeners) {
        l->_registered = false;
        l->_removed = true;
    }
    if (_dispatching == 0) cleanRemoved();
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    std::vector<Node*> nodes;
    collect(target, recursive, nodes);
    for (EventListener* l : _listeners)
        if (l->_node && std::find(nodes.begin(), nodes.end(), l->_node) != nodes.end()) l->_paused = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    std::vector<Node*> nodes;
    collect(target, recursive, nodes);
    for (EventListener* l : _listeners)
        if (l->_node && std::find(nodes.begin(), nodes.end(), l->_node) != nodes.end()) l->_paused = false;
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    // Scene-graph listeners and priority 0 are ignored. A change made during a dispatch applies
    // from the next event, because the order is computed once per event.
    if (listener && !listener->_node && fixedPriority != 0) listener->_fixedPriority = fixedPriority;
}

namespace {
// Draw order of every node in the running scene: children with negative z, the node, then the rest.
void order(Node* n, std::unordered_map<const Node*, unsigned>& out, unsigned& counter) {
    // The loops below rely on children being in ascending z order.
    n->sortAllChildren();
    const auto& ch = n->getChildren().raw();
    size_t i = 0;
    for (; i < ch.size() && ch[i]->getLocalZOrder() < 0; ++i)
        order(ch[i], out, counter);
    // Numbers rise from back to front: for a node with childless children at z -1, 0 and 2, the
    // child at -1 gets 0, the node 1, and the others 2 and 3.
    out[n] = counter++;
    for (; i < ch.size(); ++i)
        order(ch[i], out, counter);
}
}  // namespace

std::vector<EventListener*> EventDispatcher::sortedListeners(EventListener::Type type) {
    std::unordered_map<const Node*, unsigned> drawOrder;
    unsigned counter = 0;
    // With no running scene the map stays empty, so only fixed-priority listeners can be picked.
    if (Scene* s = Director::getInstance()->getRunningScene()) order(s, drawOrder, counter);

    std::vector<EventListener*> fixedNeg, graph, fixedPos;
    for (EventListener* l : _listeners) {
        if (l->_type != type || l->_removed || !l->_enabled || l->_paused) continue;
        if (l->_node) {
            // A node outside the running scene's tree has no draw number, so its listeners are
            // left out.
            if (drawOrder.count(l->_node)) graph.push_back(l);
        } else if (l->_fixedPriority < 0) {
            fixedNeg.push_back(l);
        } else {
            fixedPos.push_back(l);
        }
    }
    auto byPriority = [](EventListener* a, EventListener* b) {
        return a->_fixedPriority < b->_fixedPriority ||
               (a->_fixedPriority == b->_fixedPriority && a->_arrival < b->_arrival);
    };
    std::sort(fixedNeg.begin(), fixedNeg.end(), byPriority);
    std::sort(fixedPos.begin(), fixedPos.end(), byPriority);
    // The highest draw number is on top and goes first. Several listeners on one node keep their
    // order of registration.
    std::sort(graph.begin(), graph.end(), [&](EventListener* a, EventListener* b) {
        unsigned oa = drawOrder[a->_node], ob = drawOrder[b->_node];
        return oa > ob || (oa == ob && a->_arrival < b->_arrival);
    });
    std::vector<EventListener*> out;
    out.reserve(fixedNeg.size() + graph.size() + fixedPos.size());
    out.insert(out.end(), fixedNeg.begin(), fixedNeg.end());
    out.insert(out.end(), graph.begin(), graph.end());
    out.insert(out.end(), fixedPos.begin(), fixedPos.end());
    return out;
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!_enabled || !event) return;
    // Counts nesting, since a callback may dispatch another event; marked listeners are purged
    // only when the count is back at 0.
    ++_dispatching;
    if (event->getType() == Event::Type::TOUCH)
        dispatchTouch(static_cast<EventTouch*>(event));
    else if (event->getType() == Event::Type::KEYBOARD)
        dispatchKeyboard(static_cast<EventKeyboard*>(event));
    if (--_dispatching == 0) cleanRemoved();
}

void EventDispatcher::dispatchTouch(EventTouch* event) {
    // The list is a snapshot: a listener added by a callback waits for the next event.
    std::vector<EventListener*> listeners = sortedListeners(EventListener::Type::TOUCH_ONE_BY_ONE);
    // Listeners and their nodes stay alive through call-backs that remove them.
    std::vector<RefPtr<Ref>> keep;
    for (auto* l : listeners) {
        keep.emplace_back(l);
        if (l->_node) keep.emplace_back(l->_node);
    }
    auto code = event->getEventCode();
    // A finished touch's object may be reused for a later finger: no listener may still count it as claimed.
    auto forget = [this](Touch* touch) {
        for (EventListener* base : _listeners) {
            if (base->_type != EventListener::Type::TOUCH_ONE_BY_ONE) continue;
            auto& claimed = static_cast<EventListenerTouchOneByOne*>(base)->_claimed;
            claimed.erase(std::remove(claimed.begin(), claimed.end(), touch), claimed.end());
        }
    };
    bool ending = code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;
    // Shared by all touches of the event. Once set, no listener gets the remaining touches, but
    // the outer loop goes on so that ended touches are still forgotten.
    bool stopped = false;
    for (Touch* touch : event->getTouches()) {
        RefPtr<Touch> keepTouch(touch);
        if (code == EventTouch::EventCode::BEGAN) forget(touch);
        for (auto* base : listeners) {
            if (stopped) break;
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            // Checked again for each touch, because an earlier callback may have removed, paused
            // or disabled this listener after the snapshot was taken.
            if (l->_removed || l->_paused || !l->_enabled) continue;
            event->setCurrentTarget(l->_node);
            bool claimed = false;
            if (code == EventTouch::EventCode::BEGAN) {
                if (l->onTouchBegan) claimed = l->onTouchBegan(touch, event);
                // A listener that removed itself in onTouchBegan records no claim, though its
                // result still counts for swallowing below.
                if (claimed && !l->_removed) l->_claimed.push_back(touch);
            } else {
                auto it = std::find(l->_claimed.begin(), l->_claimed.end(), touch);
                if (it == l->_claimed.end()) continue;
                claimed = true;
                // Erased before the callback runs, because the callback could change _claimed and
                // make the iterator invalid.
                if (code != EventTouch::EventCode::MOVED) l->_claimed.erase(it);
                if (code == EventTouch::EventCode::MOVED && l->onTouchMoved)
                    l->onTouchMoved(touch, event);
                else if (code == EventTouch::EventCode::ENDED && l->onTouchEnded)
                    l->onTouchEnded(touch, event);
                else if (code == EventTouch::EventCode::CANCELLED && l->onTouchCancelled)
                    l->onTouchCancelled(touch, event);
            }
            stopped = event->isStopped();
            // Swallowing stops this touch only. If two buttons overlap and the upper one claims
            // and swallows the touch, the lower one never sees it begin, so it has no claim and is
            // skipped for the later phases too.
            if (claimed && l->_swallow) break;
        }
        // Also drops claims of listeners that were skipped above, such as one paused in mid-touch,
        // which gets no end callback.
        if (ending) forget(touch);
    }
}

void EventDispatcher::dispatchKeyboard(EventKeyboard* event) {
    std::vector<EventListener*> listeners = sortedListeners(EventListener::Type::KEYBOARD);
    // Keeps listeners and nodes alive until the loop ends, even when a callback removes them.
    std::vector<RefPtr<Ref>> keep;
    for (auto* l : listeners) {
        keep.emplace_back(l);
        if (l->_node) keep.emplace_back(l->_node);
    }
    for (auto* base : listeners) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        if (l->_removed || l->_paused || !l->_enabled) continue;
        event->setCurrentTarget(l->_node);
        if (event->isPressed()) {
            if (l->onKeyPressed) l->onKeyPressed(event->getKeyCode(), event);
        } else if (l->onKeyReleased) {
            l->onKeyReleased(event->getKeyCode(), event);
        }
        // Keys have no claims: each active listener in order gets the event until one stops it.
        if (event->isStopped()) return;
    }
}

}  // namespace pm
