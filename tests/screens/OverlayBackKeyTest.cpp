// The back key at each moment of each overlay: the overlay takes it, and the screen beneath never
// hears it.
#include <gtest/gtest.h>

#include <functional>

#include "OverlayTestSupport.h"
#include "core/Global.h"
#include "overlays/OverlayLayer.h"
#include "overlays/WheelLayer.h"

namespace {

// Opens an overlay through Global above a screen that counts the keys it hears, so a key that
// leaks through shows up as a count.
class OverlayBackKeyTest : public overlaytest::OverlayTest {
protected:
    // Runs a single frame, so the overlay is in the scene but has barely begun to slide in. A kind
    // without a branch here opens nothing and gives null.
    OverlayLayer* open(int kind) {
        Global* global = Global::GetInstance();
        if (kind == kTagOverlayStore) global->showLayer_store();
        if (kind == kTagOverlayWheel) global->showLayer_wheel();
        if (kind == kTagOverlayStory) global->showLayer_story();
        if (kind == kTagOverlayPromote) global->showLayer_promote(1);
        step();
        return overlay<OverlayLayer>(kind);
    }
    // Stops after 1800 frames, 30 s, so a wheel that never comes to rest cannot hang the test.
    void spinToRest(WheelLayer* wheel) {
        wheel->spinCB(nullptr);
        for (int frames = 0; wheel->getSpinState() == kSpinning && frames < 60 * 30; ++frames)
            step();
    }
};

TEST_F(OverlayBackKeyTest, TheOverlayTakesTheBackKeyAtEveryMoment) {
    using Moment = std::function<void(OverlayLayer*)>;
    // Nothing to do: open() leaves the overlay at the start of its entrance.
    const Moment slidingIn = [](OverlayLayer*) {};
    const Moment settled = [this](OverlayLayer*) { advance(0.5f); };
    // One frame after backCB the overlay is still there but on its way out. A back key must be
    // taken in that moment too.
    const Moment closing = [this](OverlayLayer* o) {
        advance(0.5f);
        o->backCB(nullptr);
        step();
    };
    // The cast is unchecked, so this moment and the next may be paired with the wheel kind alone.
    const Moment spinning = [this](OverlayLayer* o) {
        advance(0.5f);
        static_cast<WheelLayer*>(o)->spinCB(nullptr);
        advance(1.0f);
    };
    const Moment stopped = [this](OverlayLayer* o) {
        advance(0.5f);
        spinToRest(static_cast<WheelLayer*>(o));
    };
    struct Case {
        const char* name;
        int kind;
        Moment moment;
        bool closes;  // else it stays open and unchanged
    };
    const Case cases[] = {
        {"store sliding in", kTagOverlayStore, slidingIn, true},
        {"store open", kTagOverlayStore, settled, true},
        {"store closing", kTagOverlayStore, closing, true},
        {"story sliding in", kTagOverlayStory, slidingIn, true},
        {"story open", kTagOverlayStory, settled, true},
        {"story closing", kTagOverlayStory, closing, true},
        {"card rising", kTagOverlayPromote, slidingIn, true},
        {"card open", kTagOverlayPromote, settled, true},
        {"card falling", kTagOverlayPromote, closing, true},
        {"wheel sliding in", kTagOverlayWheel, slidingIn, true},
        {"wheel before the spin", kTagOverlayWheel, settled, true},
        {"wheel spinning", kTagOverlayWheel, spinning, false},
        {"wheel stopped", kTagOverlayWheel, stopped, true},
        {"wheel closing after the stop", kTagOverlayWheel,
         [&](OverlayLayer* o) {
             // Reuses the moment above, then closes the wheel, so the key arrives while a wheel
             // that has finished its spin is leaving.
             stopped(o);
             o->backCB(nullptr);
             step();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        overlaytest::CountingLayer* screen = openPlainScreen();
        OverlayLayer* overlayLayer = open(c.kind);
        ASSERT_NE(overlayLayer, nullptr);
        c.moment(overlayLayer);
        auto* wheel = dynamic_cast<WheelLayer*>(overlayLayer);
        // Remembered so that the key can be shown to leave the spin as it was; for other overlays
        // the value is not read.
        const int spinState = wheel ? wheel->getSpinState() : kSpinIdle;

        backKey();
        // Press and release are counted apart, because an overlay that took just one of them would
        // still let the other through.
        EXPECT_EQ(screen->presses, 0);
        EXPECT_EQ(screen->keys, 0);
        EXPECT_EQ(overlayLayer->isClosing(), c.closes);
        if (wheel) {
            EXPECT_EQ(wheel->getSpinState(), spinState);
        }

        advance(1.0f);
        // Looked up by tag again, since a closed overlay has left the scene by now and its old
        // pointer may no longer be used.
        EXPECT_EQ(overlay<OverlayLayer>(c.kind) == nullptr, c.closes);
        // Once the overlay is gone, the key is the screen's again.
        if (c.closes) {
            // Exactly one press and one release also show that the earlier key did not arrive
            // late.
            backKey();
            EXPECT_EQ(screen->presses, 1);
            EXPECT_EQ(screen->keys, 1);
        }
    }
}

// The overlay holds back the back key alone: the menu key passes through it and does not close it.
TEST_F(OverlayBackKeyTest, OtherKeysStillReachTheScreen) {
    overlaytest::CountingLayer* screen = openPlainScreen();
    OverlayLayer* store = open(kTagOverlayStore);
    ASSERT_NE(store, nullptr);
    pm::GLView* view = pm::Director::getInstance()->getOpenGLView();
    view->handleKey(pm::EventKeyboard::KeyCode::KEY_MENU, true);
    view->handleKey(pm::EventKeyboard::KeyCode::KEY_MENU, false);
    EXPECT_EQ(screen->presses, 1);
    EXPECT_EQ(screen->keys, 1);
    EXPECT_FALSE(store->isClosing());
}

}  // namespace
