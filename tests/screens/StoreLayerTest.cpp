/*
 * Opens the coin store over another screen and checks which buttons it shows, where they stand,
 * what they call and how the store goes away. The fixture opens it through Global, runs a step so
 * that the overlay is in the scene, then looks it up by its tag. Whether a video can be watched is
 * a flag in the fake bridge, and a notification makes an open store look again. Tests find a
 * button by frame name and tap it at its world position.
 */
#include <gtest/gtest.h>

#include "OverlayTestSupport.h"
#include "core/Global.h"
#include "core/Utility.h"
#include "engine/base/NotificationCenter.h"
#include "overlays/StoreLayer.h"
#include "screens/PrepareLayer.h"
#include "widgets/MenuAdvance.h"

namespace {

using Frames = std::vector<std::string>;

class StoreLayerTest : public overlaytest::OverlayTest {
protected:
    StoreLayer* openStore() {
        Global::GetInstance()->showLayer_store();
        step();
        return overlay<StoreLayer>(kTagOverlayStore);
    }
    void videoChanged(bool ready) {
        // The flag is set before the notification goes out, so a store that reads it on arrival
        // sees the new state.
        m_bridge.video = ready;
        pm::NotificationCenter::getInstance()->postNotification(kNotificationVideoStateChange);
        step();
    }
    // The shown button of that frame, or null.
    static pm::Node* button(StoreLayer* store, const std::string& frame) {
        // The frame names and the menu's children run in parallel: the name at index i belongs to
        // the child at index i.
        const Frames& frames = store->getButtonFrames();
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i] == frame) return store->getMenu()->getChildren().at(i);
        return nullptr;
    }
};

TEST_F(StoreLayerTest, TheVideoButtonComesAndGoesWithItsNotification) {
    openPlainScreen();
    StoreLayer* store = openStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(m_bridge.countOf("getBalance"), 1) << "pending offer-wall credit is asked for on opening";
    EXPECT_EQ(store->getButtonFrames(), (Frames{"btnclose.png", "storefreecoin1_en.png"}));
    EXPECT_EQ(button(store, "storefreecoin1_en.png")->getPosition(), pm::Vec2(320, 538));
    EXPECT_EQ(button(store, "btnclose.png")->getPosition(), pm::Vec2(560, 898));

    videoChanged(true);
    EXPECT_EQ(store->getButtonFrames(),
              (Frames{"btnclose.png", "storefreecoin1_en.png", "watchvideo_en.png"}));
    // Alone, the free coins button stands at x 320; with the video button beside it, it moves to
    // 200 and the video takes 480.
    EXPECT_EQ(button(store, "storefreecoin1_en.png")->getPosition(), pm::Vec2(200, 538));
    EXPECT_EQ(button(store, "watchvideo_en.png")->getPosition(), pm::Vec2(480, 538));
    EXPECT_EQ(store->getMenu()->m_fixedPriority, -301);

    // Taking the video away must also undo the move, not just drop the button.
    videoChanged(false);
    EXPECT_EQ(store->getButtonFrames(), (Frames{"btnclose.png", "storefreecoin1_en.png"}));
    EXPECT_EQ(button(store, "storefreecoin1_en.png")->getPosition(), pm::Vec2(320, 538));
}

TEST_F(StoreLayerTest, ButtonsOpenTheOfferWallAndTheVideo) {
    overlaytest::CountingLayer* screen = openPlainScreen();
    m_bridge.video = true;
    StoreLayer* store = openStore();
    // Half a second lets the opening motion end, so the world position taken for the tap is the
    // button's resting place.
    advance(0.5f);
    tap(worldOf(button(store, "storefreecoin1_en.png")));
    ASSERT_EQ(m_bridge.countOf("showOfferWall"), 1);
    EXPECT_EQ(m_bridge.callsOf("showOfferWall")[0].args.at(0).i, 0);
    tap(worldOf(button(store, "watchvideo_en.png")));
    EXPECT_EQ(m_bridge.countOf("showVideo"), 1);
    tap(pm::Vec2(320, 100));
    EXPECT_EQ(screen->touches, 0);
    EXPECT_EQ(overlay<StoreLayer>(kTagOverlayStore), store) << "a tap beside the buttons does not close";
}

TEST_F(StoreLayerTest, ASecondOpenDoesNothing) {
    openPlainScreen();
    StoreLayer* store = openStore();
    EXPECT_EQ(openStore(), store);
    // The two children are the plain screen and one store; a second overlay would make it three.
    EXPECT_EQ(pm::Director::getInstance()->getRunningScene()->getChildrenCount(), 2u);
    EXPECT_EQ(m_bridge.countOf("getBalance"), 1);
}

TEST_F(StoreLayerTest, AClosedDateGateShowsOnlyTheCloseButton) {
    Utility::setJailbroken(false);
    m_bridge.curTime = "2014-07-10 12:00:00";
    m_bridge.video = true;
    openPlainScreen();
    StoreLayer* store = openStore();
    EXPECT_EQ(store->getButtonFrames(), (Frames{"btnclose.png"}));
    // The notification has to respect the gate as well, or it would bring the video button into a
    // store that opened without it.
    videoChanged(true);
    EXPECT_EQ(store->getButtonFrames(), (Frames{"btnclose.png"}));
}

TEST_F(StoreLayerTest, TheCloseButtonAndTheBackKeyClose) {
    struct Case {
        const char* how;
        bool key;
    };
    // The first pass leaves the bridge's video flag on, so the second store opens with it set; the
    // close button is found by name, whatever stands beside it.
    for (const Case& c : {Case{"close button", false}, Case{"back key", true}}) {
        SCOPED_TRACE(c.how);
        overlaytest::CountingLayer* screen = openPlainScreen();
        StoreLayer* store = openStore();
        advance(0.5f);
        if (c.key) {
            backKey();
        } else {
            tap(worldOf(button(store, "btnclose.png")));
        }
        // Closing takes time: the flag is up at once, while the layer leaves the scene within the
        // next half second.
        EXPECT_TRUE(store->isClosing());
        advance(0.5f);
        EXPECT_EQ(overlay<StoreLayer>(kTagOverlayStore), nullptr);
        EXPECT_EQ(StoreLayer::getClassInstance(), nullptr);
        EXPECT_EQ(screen->keys, 0) << "the store takes the back key";
        // The observer went with the store.
        videoChanged(true);
    }
}

TEST_F(StoreLayerTest, OpensFromTheFreeCoinsButtonAndTheNotEnoughGoldAlert) {
    freshStage();
    runScene(PrepareLayer::createScene());
    PrepareLayer* prepare = runningLayer<PrepareLayer>();
    tap(worldOf(prepare->getMenu()->getChildByTag(kTagFreeCoins)));
    step();
    ASSERT_NE(overlay<StoreLayer>(kTagOverlayStore), nullptr);

    // A new plain screen replaces the prepare scene and the store on it, so the last check cannot
    // be met by the first store.
    openPlainScreen();
    Global* global = Global::GetInstance();
    // The handler is called directly with the alert's title and button text, looked up by key so
    // that they match in any language.
    Utility::alertViewHandler(global->getString("Store_NotEnoughMoney"), global->getString("Common_OK"));
    step();
    EXPECT_NE(overlay<StoreLayer>(kTagOverlayStore), nullptr);
}

}  // namespace
