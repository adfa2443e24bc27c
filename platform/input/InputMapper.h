#pragma once

#include <cstdint>
#include <map>

#include "engine/base/Event.h"
#include "engine/math/Vec2.h"

namespace pm {
class GLView;
}

namespace pm::input {

// Keys as the hosts have them, before the game gives them a meaning; a host names its own keys
// with these (SDL's key codes, the browser's key names) and leaves the rules to the mapper.
enum class HostKey { Other, Space, Enter, Tab, Left, Right, M, Escape, Backspace, Back };

// Where the mapped input goes: the view in a host (ViewInput), a recorder in tests. Places are
// frame pixels, origin top left.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void touch(EventTouch::EventCode phase, intptr_t id, const Vec2& at) = 0;
    virtual void key(EventKeyboard::KeyCode code, bool pressed) = 0;
    // Where a key that is a finger touches (GLView::setPointer).
    virtual void pointer(const Vec2& at) = 0;
    virtual void cancelKeyFingers() = 0;
};

// The input rules the window and the page share: the mouse's left button is touch 0 and moves
// only while down; each finger gets an id one above the highest held (1 for the first); Escape,
// Backspace and a device's back key are the back key; Space, Enter, Tab, the left and right
// arrows and M reach the game, with the mouse pointer as the place of a key's finger; a key's
// repeats are taken but not passed on. Everything else is the host's.
class InputMapper {
public:
    explicit InputMapper(InputSink& sink) : _sink(sink) {}

    void mouseDown(const Vec2& at);
    void mouseUp(const Vec2& at);
    // The pointer's place whether or not a button is down.
    void mouseMove(const Vec2& at);
    // The pointer's place when the host learns it other than by a move (asked for, say).
    void pointerAt(const Vec2& at) {
        _pointer = at;
        _hasPointer = true;
    }

    // Fingers by the host's own ids; one not down is ignored, except by fingerDown.
    void fingerDown(int64_t hostId, const Vec2& at);
    void fingerMove(int64_t hostId, const Vec2& at);
    void fingerUp(int64_t hostId, const Vec2& at);
    void fingerCancel(int64_t hostId, const Vec2& at);

    // True when the key is the game's, so the host keeps it from the system or the browser.
    bool key(HostKey key, bool pressed, bool repeat);

    // Lifts whatever is held as cancelled: every touch at its last place and every key's finger
    // (the app leaving for the background, the window losing focus).
    void cancelAll();
    // Lifts the keys' fingers only (the page losing the keyboard's focus).
    void cancelKeyFingers() { _sink.cancelKeyFingers(); }

private:
    void send(EventTouch::EventCode phase, intptr_t id, const Vec2& at);
    void endFinger(int64_t hostId, const Vec2& at, EventTouch::EventCode phase);

    InputSink& _sink;
    std::map<int64_t, intptr_t> _fingers;  // the host's finger id -> the touch id given
    std::map<intptr_t, Vec2> _down;        // touches down, by id: where each was last
    bool _mouseDown = false;
    Vec2 _pointer;
    bool _hasPointer = false;
};

// Hands the mapped input to a view.
class ViewInput : public InputSink {
public:
    explicit ViewInput(GLView* view) : _view(view) {}
    void touch(EventTouch::EventCode phase, intptr_t id, const Vec2& at) override;
    void key(EventKeyboard::KeyCode code, bool pressed) override;
    void pointer(const Vec2& at) override;
    void cancelKeyFingers() override;

private:
    GLView* _view;
};

}  // namespace pm::input
