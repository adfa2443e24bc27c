// Keyboard focus over a screen's buttons: Tab moves it to the next button that can be pressed,
// Enter presses the focused one. The focus is there from the start, so Enter works at once; its
// highlight (the button drawn brighter, pulsing) shows from the first Tab on, so a player on the
// mouse or a finger never sees it.
#pragma once

#include <functional>
#include <vector>

#include "engine/2d/Node.h"

namespace pm {
class MenuItem;
class Sprite;
}  // namespace pm

class KeyFocus : public pm::Node {
public:
    // The screen's buttons in focus order, asked afresh each time (screens rebuild theirs).
    using Buttons = std::function<std::vector<pm::MenuItem*>()>;
    // Add it to the screen above its buttons; null when it cannot be made.
    static KeyFocus* create(Buttons buttons);
    bool initWithButtons(Buttons buttons);

    // Tab: the next button that can be pressed, highlighted from now on.
    void next();
    // Enter: presses the focused button; false when none can be pressed.
    bool press();
    // The focused button, or the first one after it that can be pressed; null when none can.
    pm::MenuItem* focused();
    bool isHighlightShown() const { return m_bShown; }
    // Keeps the highlight on its button as it moves.
    void update(float dt) override;

private:
    static bool canPress(pm::MenuItem* item);
    void placeHighlight();

    Buttons m_buttons;
    size_t m_index = 0;
    bool m_bShown = false;
    pm::Sprite* m_pHighlight = nullptr;  // child, while shown
    pm::MenuItem* m_pLit = nullptr;      // the button the highlight was made for (compared, never used)
};
