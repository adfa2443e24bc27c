// The frame every overlay shares: a dimmed backdrop, content that slides up from below, a touch
// listener at a fixed priority that swallows every touch (the overlay's menus sit one below it, so
// their buttons come first), a slide-down close, and the back key, which stops here: the screen
// beneath never hears it while an overlay is open. Overlays open only through Global::showLayer_*.
#pragma once

#include <string>

#include "engine/2d/Layer.h"
#include "engine/base/EventListener.h"

class MenuAdvance;

// Tag of the backdrop colour layer.
constexpr int kTagDimmer = 3245;

// Tags of the overlay kinds on the running scene, which are also their z-orders.
enum {
    kTagOverlayStore = 100,
    kTagOverlayWheel = 101,
    kTagOverlayPromote = 102,
    kTagOverlayStory = 103,
};

class OverlayLayer : public pm::Layer {
public:
    // Every touch that reaches the overlay stops here.
    virtual bool onTouchBegan(pm::Touch* touch, pm::Event* event);
    // The back key's release, which the screen beneath does not hear: the swoosh and the close.
    virtual void onBackKey();
    // Close: the content slides down and then action_over; the dimmer fades out. Once only.
    virtual void backCB(pm::Ref* sender);
    // Removes the overlay from its parent with cleanup.
    void action_over();

    int getTouchPriority() const { return m_touchPriority; }
    pm::Node* getContent() const { return m_pContent; }
    pm::LayerColor* getDimmer() const;
    bool isClosing() const { return m_bClosing; }

protected:
    // `atlas` is loaded now and dropped with the overlay (empty: none).
    OverlayLayer(int touchPriority, const std::string& atlas);
    ~OverlayLayer() override;

    // The engine layer, the dimmer fading in and the content node. False when the layer fails.
    bool initFrame();
    // The black backdrop at z-order -3, fading to alpha 200 in 0.6 s.
    void addDimmer();
    // Puts the content one window below and slides it up.
    void slideIn();
    // A menu at (0, 0) in `parent` that takes touches just before the overlay.
    MenuAdvance* genMenu(pm::Node* parent);
    // The dimmer, if present, fades to alpha 0 in 0.4 s.
    void fadeOutDimmer();
    // Marks the overlay closing; false when it already was.
    bool beginClose();

    int32_t m_touchPriority = 0;
    pm::RefPtr<pm::EventListenerTouchOneByOne> m_pTouchListener;
    pm::Node* m_pContent = nullptr;  // child

private:
    // Takes the back key, pressed or released, and the menu keys from the listeners after the overlay's.
    void onKey(pm::EventKeyboard::KeyCode key, pm::Event* event, bool released);

    std::string m_atlas;
    // Held: the dispatcher lets go of it when the layer is cleaned up.
    pm::RefPtr<pm::EventListenerKeyboard> m_pKeyListener;
    bool m_bClosing = false;
};

// An overlay's instance made by `create` or by the constructor and init, auto-released; null
// when init fails.
template <class T, class... Args>
T* createOverlay(Args&&... args) {
    return pm::autoreleased(new T(std::forward<Args>(args)...), &T::init);
}
