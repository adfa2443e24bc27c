/*
 * Exercises the prize wheel from the weighted draw to the payment. Opening draws the sector and
 * fixes the angle to stop at; pressing spin saves the prize and the time stamp at once, and the
 * turning only leads to a result already settled. The gold label follows a second after the stop,
 * so saved gold and shown gold differ for a while. Tests choose the prize by seeding the generator
 * just before opening, and most check that taps, keys or a change of screen neither lose a payment
 * nor repeat it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "OverlayTestSupport.h"
#include "core/Global.h"
#include "core/ValueSystem.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Sprite.h"
#include "engine/base/NotificationCenter.h"
#include "overlays/WheelLayer.h"
#include "screens/PrepareLayer.h"
#include "tests/support/GlobalRunState.h"
#include "widgets/MenuItemSpritePro.h"

namespace {

// Sum of all sector weights; draws run from 0 to 14870.
constexpr int kWeightSum = 14871;
constexpr const char* kNetTime = "2026-12-23 08:00:00";

class WheelLayerTest : public overlaytest::OverlayTest {
protected:
    WheelLayer* openWheel() {
        Global::GetInstance()->showLayer_wheel();
        step();
        return overlay<WheelLayer>(kTagOverlayWheel);
    }
    // A seed whose first draw is `sector`.
    static long seedFor(int sector) {
        for (long seed = 1;; ++seed) {
            // Tries seeds in turn until one gives the wanted sector. That trial uses up the draw,
            // so the caller must seed again with the result.
            srand48(seed);
            if (WheelLayer::drawPrize() == sector) return seed;
        }
    }
    // Opens the wheel with `sector` drawn and waits for the slide-in.
    WheelLayer* openWheelOn(int sector) {
        // Nothing may draw a number between this and the opening, which takes the first one for
        // its prize.
        srand48(seedFor(sector));
        WheelLayer* wheel = openWheel();
        advance(0.5f);
        return wheel;
    }
    // Presses spin and runs until the wheel stops; the seconds it turned.
    float spinToRest(WheelLayer* wheel) {
        // If the wheel is already turning, the spin button is disabled and this tap starts
        // nothing, so the helper also serves to finish a spin begun elsewhere.
        tap(worldOf(wheel->getSpinItem()));
        int frames = 2;
        // The cap of 1800 frames, 30 seconds, ends the loop if the wheel never stops; callers then
        // see it in the spin state.
        while (wheel->getSpinState() == kSpinning && frames < 60 * 30) {
            step();
            ++frames;
        }
        return wheel->getSpinTime();
    }
    PrepareLayer* openPrepareWithWheel() {
        freshStage();
        Global::GetInstance()->m_curGame = 0;
        runScene(PrepareLayer::createScene());
        // The wheel item depends on the network time, so the notification is sent once the prepare
        // screen is there to hear it.
        pm::NotificationCenter::getInstance()->postNotification(kNotificationNetworkTime,
                                                                TimeText::create(kNetTime));
        return runningLayer<PrepareLayer>();
    }
};

TEST_F(WheelLayerTest, DrawFindsTheSectorWhoseRunningWeightFirstExceedsTheNumber) {
    struct Case {
        int v, sector;
    };
    // The values sit on the edges of the running sums. Sector 0 owns 0 to 1599, sector 14 owns the
    // single number 14840, and sector 15 the last 30, up to 14870.
    const Case cases[] = {{0, 0},      {1599, 0},   {1600, 1},           {14839, 13},
                          {14840, 14}, {14841, 15}, {kWeightSum - 1, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(WheelLayer::sectorForDraw(c.v), c.sector);
    }
}

TEST_F(WheelLayerTest, SectorsComeOutInProportionToTheirWeights) {
    // A fixed seed makes the outcome the same on every run, so the statistical limit below cannot
    // fail by chance now and then.
    srand48(20261225);
    // Forty draws for each unit of weight: a weight of 1 is expected 40 times and one of 1600 is
    // expected 64000 times.
    constexpr int kDraws = kWeightSum * 40;
    int counts[kWheelSectorCount] = {};
    for (int i = 0; i < kDraws; ++i)
        ++counts[WheelLayer::drawPrize()];
    double chiSquare = 0;
    for (int s = 0; s < kWheelSectorCount; ++s) {
        // Each sector adds its squared deviation divided by the expected count, so rare and common
        // sectors are judged on the same scale.
        const double expected = static_cast<double>(kDraws) * kWheelPrizes[s].weight / kWeightSum;
        chiSquare += (counts[s] - expected) * (counts[s] - expected) / expected;
    }
    // 15 degrees of freedom: 37.7 is exceeded by chance once in a thousand seeds.
    EXPECT_LT(chiSquare, 37.7);
    // Sector 14 has weight 1 and is expected about 40 times; it must be possible to win, yet stay
    // under three times its share.
    EXPECT_GT(counts[14], 0);
    EXPECT_LT(counts[14], 120);
}

TEST_F(WheelLayerTest, OpeningDrawsThePrizeAndWaitsIdle) {
    openPlainScreen();
    srand48(7);
    const int expected = WheelLayer::drawPrize();
    // Seeding again with the same number lets the wheel repeat the draw just made, which makes its
    // result known in advance.
    srand48(7);
    WheelLayer* wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->getResult(), expected);
    // Sixteen sectors of 22.5 degrees fill the circle. The target is two full turns less the angle
    // of the sector's centre: 708.75 for sector 0 and 371.25 for sector 15.
    EXPECT_FLOAT_EQ(wheel->getTargetAngle(), static_cast<float>(720.0 - 22.5 * (expected + 0.5)));
    EXPECT_EQ(wheel->getSpinState(), kSpinIdle);
    EXPECT_FLOAT_EQ(wheel->getSpeed(), 800);
    EXPECT_EQ(wheel->getLocalZOrder(), kTagOverlayWheel);
    EXPECT_TRUE(wheel->getSpinItem()->isEnabled());
    EXPECT_TRUE(wheel->getCloseItem()->isEnabled());
}

TEST_F(WheelLayerTest, EverySectorComesToRestUnderTheArrow) {
    for (int sector = 0; sector < kWheelSectorCount; ++sector) {
        SCOPED_TRACE(sector);
        openPlainScreen();
        WheelLayer* wheel = openWheelOn(sector);
        ASSERT_EQ(wheel->getResult(), sector);
        const float seconds = spinToRest(wheel);
        ASSERT_EQ(wheel->getSpinState(), kSpinDone);
        // The last sector starts its creep the furthest round: just over 13 s; the first, under 8 s.
        EXPECT_GE(seconds, 5.0f);
        EXPECT_LE(seconds, 13.5f);
        const float rotation = wheel->getWheel()->getRotation();
        // The equality is exact because the wheel must end on the target itself and not merely
        // near it.
        EXPECT_EQ(rotation, wheel->getTargetAngle());
        // The sector's centre, turned clockwise with the wheel, points straight up.
        const double up = std::fmod(22.5 * (sector + 0.5) + rotation, 360.0);
        EXPECT_NEAR(std::min(up, 360.0 - up), 0.0, 1e-3);
    }
}

TEST_F(WheelLayerTest, TheSpinIgnoresTapsAndTheBackKeyUntilItStops) {
    overlaytest::CountingLayer* screen = openPlainScreen();
    WheelLayer* wheel = openWheelOn(3);
    tap(worldOf(wheel->getSpinItem()));
    EXPECT_EQ(wheel->getSpinState(), kSpinning);
    EXPECT_FALSE(wheel->getSpinItem()->isEnabled());
    EXPECT_FALSE(wheel->getCloseItem()->isEnabled());
    EXPECT_EQ(wheel->getCloseItem()->getColor(), pm::Color3B(130, 130, 130));
    // A second into the turn, a tap on the backdrop, one on the close button and the back key must
    // all be swallowed without effect.
    advance(1.0f);
    tap(pm::Vec2(100, 100));
    tap(worldOf(wheel->getCloseItem()));
    backKey();
    step();
    EXPECT_EQ(overlay<WheelLayer>(kTagOverlayWheel), wheel);
    EXPECT_EQ(wheel->getSpinState(), kSpinning);
    EXPECT_EQ(screen->touches, 0) << "the overlay swallows every touch";
    EXPECT_EQ(screen->keys, 0) << "the wheel takes the back key";

    spinToRest(wheel);
    EXPECT_TRUE(wheel->getCloseItem()->isEnabled());
    EXPECT_EQ(wheel->getCloseItem()->getColor(), pm::Color3B::WHITE);
    // Spin stays disabled after the stop although close is enabled again, so one opening gives one
    // spin.
    EXPECT_FALSE(wheel->getSpinItem()->isEnabled());
    tap(pm::Vec2(100, 100));  // after the stop any tap closes
    advance(0.6f);
    EXPECT_EQ(overlay<WheelLayer>(kTagOverlayWheel), nullptr);
    EXPECT_EQ(screen->touches, 0);
}

TEST_F(WheelLayerTest, TheBackKeyDuringTheSpinLeavesThePrepareScreenWhereItIsAndTheSpinPaid) {
    PrepareLayer* prepare = openPrepareWithWheel();
    // An odd starting sum of 5 shows the payments apart: 305 is one prize, 605 would be two.
    setGold(5);
    WheelLayer* wheel = openWheelOn(1);  // 300 gold
    tap(worldOf(wheel->getSpinItem()));
    // On the slow last half-turn, when the sector it will stop on can be seen coming.
    while (wheel->getSpinState() == kSpinning && wheel->getSpeed() > 90)
        step();
    backKey();
    // This gives a scene change time to finish, had the key reached the prepare screen.
    advance(1.0f);
    EXPECT_EQ(runningLayer<PrepareLayer>(), prepare) << "no fade to the main page";
    EXPECT_EQ(overlay<WheelLayer>(kTagOverlayWheel), wheel);
    spinToRest(wheel);
    // The extra tenth of a second carries the test past the one-second delay before the prize is
    // shown.
    advance(1.1f);
    EXPECT_EQ(gold(), 305);
    EXPECT_FALSE(ValueSystem::GetInstance()->m_lastSpinTime.empty());
    EXPECT_EQ(runningLayer<PrepareLayer>(), prepare);
}

TEST_F(WheelLayerTest, TheSpinIsPaidAndStampedAsItStartsAndShownOneSecondAfterTheStop) {
    PrepareLayer* prepare = openPrepareWithWheel();
    ASSERT_NE(prepare->getWheelItem(), nullptr);
    setGold(5);
    ValueSystem* store = ValueSystem::GetInstance();
    WheelLayer* wheel = openWheelOn(4);  // 200 gold
    // Interstitials may have been shown before this point, so the test compares with a count taken
    // now and not with a fixed number.
    const int interstitials = m_bridge.countOf("showInterstitial");
    Global* global = Global::GetInstance();
    // The stamp is taken right before the tap. It holds whole seconds, so the few frames of the
    // tap do not normally change it.
    const std::string stamp = Global::getTimeStringBySeconds(global->getNetSecondsNow());
    tap(worldOf(wheel->getSpinItem()));
    ASSERT_EQ(wheel->getSpinState(), kSpinning);

    // In the save from the tap on, prize and time together; the label keeps the old sum.
    store->clearData();
    // Reading back over cleared memory shows that the prize and the time are in the file while the
    // wheel is still turning.
    store->read();
    EXPECT_EQ(gold(), 205);
    EXPECT_EQ(store->m_lastSpinTime, stamp);
    EXPECT_EQ(prepare->getGoldLabel()->getString(), "5");

    spinToRest(wheel);
    ASSERT_EQ(wheel->getSpinState(), kSpinDone);
    // The wheel item is taken off the prepare screen at the stop and returns with the next network
    // time.
    EXPECT_EQ(prepare->getWheelItem(), nullptr);
    EXPECT_EQ(m_bridge.countOf("showInterstitial"), interstitials + 1);
    ASSERT_FALSE(m_bridge.alerts().empty());
    EXPECT_EQ(m_bridge.alerts().back().title, "Congratulations!");
    EXPECT_EQ(m_bridge.alerts().back().message, "You got 200 gold!");
    EXPECT_EQ(prepare->getGoldLabel()->getString(), "5");
    // 58 frames stay just short of the second, and the tenth of a second after them goes beyond
    // it.
    step(58);
    EXPECT_EQ(prepare->getGoldLabel()->getString(), "5");
    advance(0.1f);
    EXPECT_EQ(prepare->getGoldLabel()->getString(), "205");
    EXPECT_EQ(gold(), 205);

    // The next network time brings a countdown.
    prepare->receiveNetworkTime(stamp);
    ASSERT_NE(prepare->getWheelItem(), nullptr);
    // The time given equals the stamp, so the whole wait is still ahead and the item shows as
    // disabled.
    EXPECT_FALSE(prepare->getWheelItem()->isEnabled());
}

TEST_F(WheelLayerTest, ASpinOnceStartedIsPaidOnceWhateverFollows) {
    struct Case {
        const char* name;
        std::function<void(WheelLayer*)> after;  // mid-turn
    };
    const Case cases[] = {
        {"turns to rest", [this](WheelLayer* w) { spinToRest(w); }},
        {"the app sent to the background and back",
         [this](WheelLayer* w) {
             // This credits gold that is still pending, while the prize has been saved since the
             // tap; it must not be added a second time.
             Global::GetInstance()->creditPendingGold();
             spinToRest(w);
         }},
        {"the screen left mid-turn",
         [this](WheelLayer*) {
             // Replacing the scene removes the wheel before it can stop, so the payment cannot
             // depend on its reaching the end.
             pm::Director::getInstance()->replaceScene(pm::Scene::create());
             step();
         }},
        {"the back key and taps mid-turn",
         [this](WheelLayer* w) {
             backKey();
             tap(pm::Vec2(100, 100));
             // The direct call goes past the disabled button and tests the guard in the callback
             // itself.
             w->spinCB(nullptr);
             spinToRest(w);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one process, so pending gold and other run state of the case before are
        // dropped first.
        testsupport::resetGlobalRunState();
        PrepareLayer* prepare = openPrepareWithWheel();
        ValueSystem* store = ValueSystem::GetInstance();
        // With the old stamp cleared, a time found at the end must come from this case's spin.
        store->m_lastSpinTime.clear();
        setGold(5);
        WheelLayer* wheel = openWheelOn(1);  // 300 gold
        tap(worldOf(wheel->getSpinItem()));
        advance(1.0f);
        c.after(wheel);
        advance(3);
        EXPECT_EQ(gold(), 305);
        // In the case that leaves the screen the prepare layer is gone, so its pointer is compared
        // with the live instance before it is used.
        if (PrepareLayer::getClassInstance() == prepare) {
            EXPECT_EQ(prepare->getGoldLabel()->getString(), "305");
        }
        store->clearData();
        store->read();
        EXPECT_EQ(gold(), 305);
        EXPECT_FALSE(store->m_lastSpinTime.empty());
    }
}

TEST_F(WheelLayerTest, ADateAfter2038StampsTheSpinInItsOwnYear) {
    freshStage();
    Global::GetInstance()->m_curGame = 0;
    runScene(PrepareLayer::createScene());
    PrepareLayer* prepare = runningLayer<PrepareLayer>();
    // A signed 32-bit count of seconds since 1970 ends in January 2038, so this date needs a wider
    // type all the way from parsing to the stamp.
    prepare->receiveNetworkTime("2040-06-01 00:00:00");
    ASSERT_TRUE(prepare->getWheelItem()->isEnabled());
    spinToRest(openWheelOn(0));
    advance(1.1f);
    const std::string stamp = ValueSystem::GetInstance()->m_lastSpinTime;
    // Searching backwards from position 0 finds the text only at the very start. The seconds are
    // left open, because the clock has run on since the time was received.
    EXPECT_EQ(stamp.rfind("2040-06-01 00:00:", 0), 0u) << stamp;
    // Ten minutes later most of the wait remains; a stamp in the wrong year would have made the
    // wheel available or the wait absurd.
    prepare->receiveNetworkTime("2040-06-01 00:10:00");
    ASSERT_NE(prepare->getWheelItem(), nullptr);
    EXPECT_FALSE(prepare->getWheelItem()->isEnabled()) << "the wheel waits its six hours";
}

TEST_F(WheelLayerTest, ASpinPressedAsTheWheelClosesDoesNotStart) {
    PrepareLayer* prepare = openPrepareWithWheel();
    setGold(5);
    WheelLayer* wheel = openWheelOn(4);
    // The wheel is now sliding out but still in the scene, so its spin button could yet be hit.
    tap(worldOf(wheel->getCloseItem()));
    tap(worldOf(wheel->getSpinItem()));
    // The tap may miss the moving button, so the callback is also called directly.
    wheel->spinCB(nullptr);
    EXPECT_EQ(wheel->getSpinState(), kSpinIdle);
    // Three seconds cover the slide-out and any payment that might still have followed.
    advance(3);
    EXPECT_EQ(overlay<WheelLayer>(kTagOverlayWheel), nullptr);
    EXPECT_EQ(gold(), 5);
    EXPECT_EQ(ValueSystem::GetInstance()->m_lastSpinTime, "");
    EXPECT_TRUE(prepare->getWheelItem()->isEnabled());
}

TEST_F(WheelLayerTest, NoPathPaysTheWheelTwice) {
    struct Case {
        const char* name;
        std::function<void(WheelLayer*)> spin;   // from idle to stopped
        std::function<void(WheelLayer*)> after;  // right after the stop
    };
    auto byTap = [this](WheelLayer* w) { spinToRest(w); };
    auto nothing = [](WheelLayer*) {};
    const Case cases[] = {
        {"two fingers on spin",
         [this](WheelLayer* w) {
             const pm::Vec2 at = worldOf(w->getSpinItem());
             // Both touches are down on the button before either is lifted, so each of them could
             // count as a press.
             down(at, 1);
             down(at, 2);
             up(at, 1);
             up(at, 2);
             spinToRest(w);
         },
         nothing},
        {"spin called again and again",
         [this](WheelLayer* w) {
             // Two calls come before the turn, the helper's tap is a third attempt, and a last
             // call follows the stop; the prize is paid for the first alone.
             w->spinCB(nullptr);
             w->spinCB(nullptr);
             spinToRest(w);
             w->spinCB(nullptr);
         },
         nothing},
        {"frames after the stop", byTap,
         [](WheelLayer* w) {
             // Further updates after the stop must not run the stopping step again.
             for (int i = 0; i < 10; ++i)
                 w->update(1.0f / 60);
         }},
        {"closed by tap, button and key after the stop", byTap,
         [this](WheelLayer* w) {
             // The first tap closes the wheel, and the later inputs then meet a layer that is
             // already closing.
             tap(worldOf(w->getCloseItem()));
             tap(pm::Vec2(100, 100));
             backKey();
             w->backCB(nullptr);
         }},
        {"left for another screen in the paying second", byTap,
         [this](WheelLayer*) {
             // The screen goes while the prize is saved but not yet shown on the label, and the
             // saved sum must stay at 305.
             pm::Director::getInstance()->replaceScene(pm::Scene::create());
             step();
         }},
        {"sent to the background in the second it is shown", byTap,
         [](WheelLayer*) {
             // The prize is already in the save, so neither of the two calls may add it again.
             Global::GetInstance()->creditPendingGold();  // as the app does on leaving
             Global::GetInstance()->creditPendingGold();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::resetGlobalRunState();
        openPrepareWithWheel();
        ValueSystem::GetInstance()->m_lastSpinTime.clear();
        setGold(5);
        WheelLayer* wheel = openWheelOn(1);  // 300 gold
        c.spin(wheel);
        // Every case must really have reached the stop, or what follows would be tested in the
        // wrong state.
        ASSERT_EQ(wheel->getSpinState(), kSpinDone);
        c.after(wheel);
        advance(3);
        EXPECT_EQ(gold(), 305);
        EXPECT_FALSE(ValueSystem::GetInstance()->m_lastSpinTime.empty());
    }
}

TEST_F(WheelLayerTest, ClosingBeforeTheSpinPaysNothingAndLeavesTheWheelAvailable) {
    PrepareLayer* prepare = openPrepareWithWheel();
    setGold(5);
    WheelLayer* wheel = openWheelOn(0);
    tap(worldOf(wheel->getCloseItem()));
    advance(0.6f);
    EXPECT_EQ(overlay<WheelLayer>(kTagOverlayWheel), nullptr);
    // Two more seconds would bring out a payment that was merely late.
    advance(2);
    EXPECT_EQ(gold(), 5);
    EXPECT_EQ(ValueSystem::GetInstance()->m_lastSpinTime, "");
    ASSERT_NE(prepare->getWheelItem(), nullptr);
    EXPECT_TRUE(prepare->getWheelItem()->isEnabled());

    // The back key closes it too; the next opening draws afresh.
    openPlainScreen();
    // The wheel is set up for sector 9 and closed unspun; the later opening must give sector 2 and
    // not keep the earlier draw.
    wheel = openWheelOn(9);
    backKey();
    advance(0.6f);
    EXPECT_EQ(overlay<WheelLayer>(kTagOverlayWheel), nullptr);
    EXPECT_EQ(ValueSystem::GetInstance()->m_lastSpinTime, "");
    EXPECT_EQ(openWheelOn(2)->getResult(), 2);
}

TEST_F(WheelLayerTest, TheFrameDimsSlidesAndOpensOncePerKind) {
    openPlainScreen();
    WheelLayer* wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    pm::LayerColor* dimmer = wheel->getDimmer();
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->getLocalZOrder(), -3);
    EXPECT_EQ(dimmer->getTag(), kTagDimmer);
    // The content starts below the visible screen and slides up to 0, so its position tells how
    // far the entrance has come.
    EXPECT_LT(wheel->getContent()->getPositionY(), -1000);
    advance(0.6f);
    EXPECT_EQ(dimmer->getOpacity(), 200);
    // The displayed opacity also takes in what the parents pass down, so nothing above the dimmer
    // may weaken it.
    EXPECT_EQ(dimmer->getDisplayedOpacity(), 200);
    EXPECT_FLOAT_EQ(wheel->getContent()->getPositionY(), 0);
    EXPECT_EQ(wheel->getTouchPriority(), -300);

    Global::GetInstance()->showLayer_wheel();
    step();
    // The plain screen and one wheel make two children; opening again while the wheel is up adds
    // none.
    EXPECT_EQ(pm::Director::getInstance()->getRunningScene()->getChildrenCount(), 2u);

    // Two closes in a row slide it out once.
    wheel->backCB(nullptr);
    wheel->backCB(nullptr);
    // A quarter of a second in, the dimmer is still visible; at 0.55 seconds the overlay has been
    // removed.
    advance(0.25f);
    EXPECT_GT(dimmer->getOpacity(), 0);
    advance(0.3f);
    EXPECT_EQ(overlay<WheelLayer>(kTagOverlayWheel), nullptr);
}

}  // namespace
