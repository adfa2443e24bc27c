/*
 * Turns a host's mouse, finger and key events into the touches and keys the game hears, and passes
 * them to an InputSink; ViewInput is the sink that feeds a GLView. Mouse and finger events end in
 * send, which tells the sink and then records where each held touch was last. Keys skip that
 * record and go to the sink directly. cancelAll relies on the record to lift each touch at its
 * last place, so a touch sent around send would be missed there.
 */
#include "platform/input/InputMapper.h"

#include <algorithm>

#include "engine/base/GLView.h"

namespace pm::input {

namespace {

using Phase = EventTouch::EventCode;
using Code = EventKeyboard::KeyCode;

constexpr intptr_t kMouseTouchId = 0;

// The keys the game hears beside the back key: menus, the finger keys and the sound switch.
Code gameKey(HostKey key) {
    switch (key) {
        case HostKey::Space:
            return Code::KEY_SPACE;
        case HostKey::Enter:
            return Code::KEY_ENTER;
        case HostKey::Tab:
            return Code::KEY_TAB;
        case HostKey::Left:
            return Code::KEY_LEFT_ARROW;
        case HostKey::Right:
            return Code::KEY_RIGHT_ARROW;
        case HostKey::M:
            return Code::KEY_M;
        case HostKey::Escape:
        case HostKey::Backspace:
        case HostKey::Back:
            return Code::KEY_BACK;
        case HostKey::Other:
            break;
    }
    return Code::KEY_NONE;
}

}  // namespace

void InputMapper::send(Phase phase, intptr_t id, const Vec2& at) {
    _sink.touch(phase, id, at);
    if (phase == Phase::BEGAN || phase == Phase::MOVED) {
        _down[id] = at;
    } else {
        _down.erase(id);
    }
}

void InputMapper::mouseDown(const Vec2& at) {
    // The place is stored before the early return, so even a press that is ignored as a duplicate
    // updates where a key's finger will land.
    pointerAt(at);
    if (_mouseDown) return;
    _mouseDown = true;
    send(Phase::BEGAN, kMouseTouchId, at);
}

void InputMapper::mouseUp(const Vec2& at) {
    pointerAt(at);
    if (!_mouseDown) return;
    _mouseDown = false;
    send(Phase::ENDED, kMouseTouchId, at);
}

void InputMapper::mouseMove(const Vec2& at) {
    pointerAt(at);
    if (_mouseDown) send(Phase::MOVED, kMouseTouchId, at);
}

void InputMapper::fingerDown(int64_t hostId, const Vec2& at) {
    auto it = _fingers.find(hostId);
    if (it == _fingers.end()) {
        // Ids start at 1 because 0 is the mouse's. With 1 and 3 held the next finger gets 4, not
        // the free 2; once all are lifted, counting starts at 1 again.
        intptr_t id = 1;
        for (const auto& entry : _fingers)
            id = std::max(id, entry.second + 1);
        it = _fingers.emplace(hostId, id).first;
    }
    send(Phase::BEGAN, it->second, at);
}

void InputMapper::fingerMove(int64_t hostId, const Vec2& at) {
    auto it = _fingers.find(hostId);
    if (it != _fingers.end()) send(Phase::MOVED, it->second, at);
}

void InputMapper::endFinger(int64_t hostId, const Vec2& at, Phase phase) {
    auto it = _fingers.find(hostId);
    if (it == _fingers.end()) return;
    // The id is copied out first, since erasing the entry invalidates the iterator.
    const intptr_t id = it->second;
    _fingers.erase(it);
    send(phase, id, at);
}

void InputMapper::fingerUp(int64_t hostId, const Vec2& at) {
    endFinger(hostId, at, Phase::ENDED);
}

void InputMapper::fingerCancel(int64_t hostId, const Vec2& at) {
    endFinger(hostId, at, Phase::CANCELLED);
}

bool InputMapper::key(HostKey key, bool pressed, bool repeat) {
    const Code code = gameKey(key);
    if (code == Code::KEY_NONE) return false;
    // A repeat still returns true, so the host keeps it from the system although the sink hears
    // nothing.
    if (repeat) return true;
    // The place goes out before the key, so the sink already has it when the press arrives. The
    // back key needs no place, and before the first mouse event there is none to give.
    if (code != Code::KEY_BACK && _hasPointer) _sink.pointer(_pointer);
    _sink.key(code, pressed);
    return true;
}

void InputMapper::cancelAll() {
    // Loops over a copy, because send erases from _down and would break the iteration.
    const auto held = _down;
    for (const auto& entry : held)
        send(Phase::CANCELLED, entry.first, entry.second);
    _sink.cancelKeyFingers();
    // With the button and the fingers forgotten, a late mouseUp or fingerUp for a cancelled touch
    // sends nothing.
    _mouseDown = false;
    _fingers.clear();
}

void ViewInput::touch(Phase phase, intptr_t id, const Vec2& at) {
    // The view takes parallel arrays, so one touch goes as arrays of length 1.
    const intptr_t ids[1] = {id};
    const float xs[1] = {at.x};
    const float ys[1] = {at.y};
    switch (phase) {
        case Phase::BEGAN:
            _view->handleTouchesBegin(1, ids, xs, ys);
            break;
        case Phase::MOVED:
            _view->handleTouchesMove(1, ids, xs, ys);
            break;
        case Phase::ENDED:
            _view->handleTouchesEnd(1, ids, xs, ys);
            break;
        case Phase::CANCELLED:
            _view->handleTouchesCancel(1, ids, xs, ys);
            break;
    }
}

void ViewInput::key(Code code, bool pressed) {
    _view->handleKey(code, pressed);
}

void ViewInput::pointer(const Vec2& at) {
    _view->setPointer(at);
}

void ViewInput::cancelKeyFingers() {
    _view->cancelKeyFingers();
}

}  // namespace pm::input
