#pragma once

#include <vector>

#include "engine/base/EventListener.h"

namespace pm {

class Node;

// Delivers touches and keys to listeners. Order: fixed priority < 0 (lower first), then scene-graph
// listeners front-most node first (later drawn = in front), then fixed priority > 0. Listeners whose node
// is not in the running scene are paused. Adding or removing during dispatch is safe.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    // Registers a listener ordered by its node's place in the scene graph. Retains the listener.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Registers a listener with a fixed priority (not 0). Retains the listener.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // Unregisters a listener (releases it after any dispatch in progress).
    void removeEventListener(EventListener* listener);
    // Unregisters every listener of a node (recursive = also its descendants).
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    // Unregisters every listener.
    void removeAllEventListeners();
    // Pauses or resumes a node's listeners (recursive = also its descendants); nodes call these on
    // exit/enter.
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    // Changes a fixed-priority listener's priority.
    void setPriority(EventListener* listener, int fixedPriority);
    // Turns all dispatch off or on.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // Delivers an event (touch phases one by one, keys to every keyboard listener).
    void dispatchEvent(Event* event);

private:
    void dispatchTouch(EventTouch* event);
    void dispatchKeyboard(EventKeyboard* event);
    std::vector<EventListener*> sortedListeners(EventListener::Type type);
    void cleanRemoved();

    std::vector<RefPtr<EventListener>> _listeners;
    int _dispatching = 0;
    bool _enabled = true;
    unsigned long _arrivalCounter = 0;
};

}  // namespace pm
