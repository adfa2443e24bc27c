#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#include "engine/2d/Menu.h"

// Touch modes of MenuAdvance.
enum {
    kMenuModeNormal = 0,  // swallows; the highlight follows the finger; fires on release
    kMenuModeScroll = 1,  // lets touches through to a carousel; a fast move cancels the press
    kMenuModePress = 2,   // swallows; fires on press
};

// The menu every screen uses: three touch modes, a margin around each item's hit area, a click
// sound, and an optional fixed listener priority so overlays can sit above the screens below.
// Set the mode, priority and margin before the menu enters the scene.
class MenuAdvance : public pm::Menu {
public:
    // Null-terminated list of items.
    static MenuAdvance* create(pm::MenuItem* item, ...);
    static MenuAdvance* create();
    static MenuAdvance* createWithItem(pm::MenuItem* item);
    static MenuAdvance* createWithItems(pm::MenuItem* item, va_list args);
    static MenuAdvance* createWithArray(const pm::Vector<pm::MenuItem*>& items);
    bool initWithArray(const pm::Vector<pm::MenuItem*>& items) override;

    bool onTouchBegan(pm::Touch* touch, pm::Event* event) override;
    void onTouchMoved(pm::Touch* touch, pm::Event* event) override;
    void onTouchEnded(pm::Touch* touch, pm::Event* event) override;
    void onTouchCancelled(pm::Touch* touch, pm::Event* event) override;
    void onEnter() override;
    void onExit() override;

    // Empty: firing is silent.
    std::string m_clickSound = "sfx_swooshing";
    // Origin: extension left and down (negative); size: extension right and up.
    pm::Rect m_touchMargin{-2, -2, 2, 2};
    pm::Rect m_activeRect;
    int32_t m_touchMode = kMenuModeNormal;
    // 0: scene-graph priority; otherwise this fixed priority (lower receives touches first).
    int32_t m_fixedPriority = 0;
    // Exists only while the menu is in a running scene.
    pm::EventListenerTouchOneByOne* m_pTouchListener = nullptr;

    pm::MenuItem* getSelectedItem() const { return _selectedItem; }
    bool isTracking() const { return _state == State::TRACKING_TOUCH; }
    // The visible, enabled item under the touch (margin included), last child first.
    pm::MenuItem* getItemForTouch(pm::Touch* touch) override;

private:
    void fire(pm::MenuItem* item);
};
