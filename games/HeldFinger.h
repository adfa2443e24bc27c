// The one finger a game follows: the first to come down while none is held, let go only by
// itself, so a second finger neither takes over nor releases it.
#pragma once

#include "engine/base/Event.h"
#include "engine/base/Ref.h"

class HeldFinger {
public:
    // Holds `touch` when no finger is held; true when it is the held one now.
    bool press(pm::Touch* touch) {
        if (!touch) return false;
        if (!m_touch) m_touch.reset(touch);
        return m_touch.get() == touch;
    }
    // Lets go when `touch` is the held one; true when it was.
    bool release(pm::Touch* touch) {
        if (!touch || m_touch.get() != touch) return false;
        m_touch.reset();
        return true;
    }
    bool isHeld() const { return static_cast<bool>(m_touch); }
    pm::Touch* get() const { return m_touch.get(); }

private:
    // Retained, so a later touch can never alias a freed one.
    pm::RefPtr<pm::Touch> m_touch;
};
