#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace pm {

class Node;

// One finger. Locations in design points, origin bottom left, unless "InView" (frame pixels, top left).
class Touch : public Ref {
public:
    int getID() const { return _id; }
    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _prevPoint; }
    Vec2 getStartLocation() const { return _startPoint; }
    // Movement since the previous event.
    Vec2 getDelta() const { return _point - _prevPoint; }
    Vec2 getLocationInView() const { return _pointInView; }
    Vec2 getPreviousLocationInView() const { return _prevPointInView; }
    Vec2 getStartLocationInView() const { return _startPointInView; }

    // Set by the view when a touch begins or moves (design point and frame pixel).
    void setTouchInfo(int id, const Vec2& point, const Vec2& pointInView, bool start);

private:
    int _id = 0;
    Vec2 _point, _prevPoint, _startPoint;
    Vec2 _pointInView, _prevPointInView, _startPointInView;
};

// Base of dispatched events.
class Event {
public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM };
    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;
    Type getType() const { return _type; }
    // Stops delivery to the remaining listeners.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // The node of the listener receiving the event (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* n) { _currentTarget = n; }

private:
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

// A touch phase for one or more touches.
class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    EventTouch() : Event(Type::TOUCH) {}
    EventCode getEventCode() const { return _code; }
    void setEventCode(EventCode c) { _code = c; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& t) { _touches = t; }

private:
    EventCode _code = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

// A key press or release.
class EventKeyboard : public Event {
public:
    // Codes the hosts send; the back key is 6.
    enum class KeyCode : int {
        KEY_NONE = 0,
        KEY_PAUSE = 1,
        KEY_BACK = 6,
        KEY_ESCAPE = 6,
        KEY_BACKSPACE = 7,
        KEY_TAB = 8,
        KEY_ENTER = 35,
        KEY_MENU = 15,
        KEY_SPACE = 59,
        KEY_LEFT_ARROW = 26,
        KEY_RIGHT_ARROW = 27,
        KEY_UP_ARROW = 28,
        KEY_DOWN_ARROW = 29,
        KEY_M = 136,
    };
    EventKeyboard(KeyCode code, bool pressed) : Event(Type::KEYBOARD), _keyCode(code), _isPressed(pressed) {}
    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _isPressed; }

private:
    KeyCode _keyCode;
    bool _isPressed;
};

}  // namespace pm
