#pragma once

#include <functional>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Ref.h"

namespace pm {

class Node;

// Base of listeners. The dispatcher retains registered listeners.
class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD };
    Type getType() const { return _type; }
    // A disabled listener receives nothing.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // True while registered with the dispatcher.
    bool isRegistered() const { return _registered; }
    // The node whose scene-graph position orders it, or null for fixed priority.
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }
    // Paused listeners (their node is off-stage) receive nothing.
    bool isPaused() const { return _paused; }

protected:
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;
    Type _type;
    bool _enabled = true;
    bool _registered = false;
    bool _paused = false;
    bool _removed = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    unsigned long _arrival = 0;
};

// Touch listener that sees each touch separately. A touch whose began returned true is claimed: its
// moved/ended/cancelled go to this listener (and only claimed touches do).
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    // When true, a claimed touch is not offered to lower listeners.
    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // Touches this listener has claimed.
    const std::vector<Touch*>& getClaimedTouches() const { return _claimed; }

private:
    friend class EventDispatcher;
    friend struct RefFactory;
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    bool _swallow = false;
    std::vector<Touch*> _claimed;
};

// Keyboard listener; every listener receives every key.
class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

private:
    friend struct RefFactory;
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

}  // namespace pm
