/*
 * Checks the rewards on the screen before a game: the row of rate, share and free-coin buttons,
 * and the prize wheel with its six-hour wait. The saved slots decide which buttons the row shows.
 * The wheel button appears once a network time has been posted; from then on frames run the
 * countdown, measured from the saved time of the last spin. A test therefore sets the saved values
 * first, opens the layer, posts the time and then steps frames.
 */
#include <gtest/gtest.h>

#include "ScreenTestSupport.h"
#include "app/GameApp.h"
#include "core/Global.h"
#include "core/TimeKeeping.h"
#include "core/Utility.h"
#include "core/ValueSystem.h"
#include "engine/2d/Label.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/UserDefault.h"
#include "games/GameCatalogue.h"
#include "screens/PrepareLayer.h"
#include "widgets/MenuAdvance.h"

namespace {

constexpr float kW = 640;

class PrepareRewardsTest : public screentest::GameScreenTest {
protected:
    // Starts from a fresh stage each time, so the layer is built anew from the values saved just
    // before. Layers from earlier calls are gone afterwards.
    PrepareLayer* open() {
        freshStage();
        Global::GetInstance()->m_curGame = kGameBird;
        runScene(PrepareLayer::createScene());
        return runningLayer<PrepareLayer>();
    }
    static ValueSystem* values() { return ValueSystem::GetInstance(); }
    // x of the row button with the tag, or -1 when it is not shown.
    static float rowX(PrepareLayer* layer, int tag) {
        // Shown buttons have a positive x, so -1 cannot be mistaken for a place in the row.
        pm::Node* item = layer->getMenu()->getChildByTag(tag);
        return item ? item->getPositionX() : -1;
    }
    // Stands in for the server's answer: the text travels as the notification's object, and the
    // layer has handled it by the time the call returns.
    static void postNetworkTime(const std::string& text) {
        pm::NotificationCenter::getInstance()->postNotification(kNotificationNetworkTime,
                                                                TimeText::create(text));
    }
    // Gives "(hidden)" both when there is no label and when the label is invisible, so callers
    // need not tell the two apart.
    static std::string countdown(PrepareLayer* layer) {
        pm::LabelTTF* label = layer->getWheelCountdown();
        return label && label->isVisible() ? label->getString() : "(hidden)";
    }
};

// A slot holding 10 takes its button out of the row and the rest spread out again: three buttons
// at 110, 320 and 530, two at 165 and 475, one at 320.
TEST_F(PrepareRewardsTest, RewardRowHasFourLayouts) {
    struct Case {
        int rateSlot, shareSlot;
        float rateX, shareX, coinsX;
    };
    // The window is the visible area here, so its origin is 0.
    const Case cases[] = {
        {0, 0, 110, kW / 2, kW - 110},
        {10, 0, -1, 165, kW - 165},
        {0, 10, 165, -1, kW - 165},
        {10, 10, -1, -1, kW / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rateSlot << "/" << c.shareSlot);
        values()->setSecureData(kSlotRateVersion, c.rateSlot);
        values()->setSecureData(kSlotShareVersion, c.shareSlot);
        PrepareLayer* layer = open();
        EXPECT_FLOAT_EQ(rowX(layer, kTagRateReward), c.rateX);
        EXPECT_FLOAT_EQ(rowX(layer, kTagShareReward), c.shareX);
        EXPECT_FLOAT_EQ(rowX(layer, kTagFreeCoins), c.coinsX);
        EXPECT_FLOAT_EQ(layer->getMenu()->getChildByTag(kTagFreeCoins)->getPositionY(), 70);
    }
}

TEST_F(PrepareRewardsTest, ClosedGateHidesBothRewards) {
    Utility::setJailbroken(false);
    m_activity.curTime = "2014-07-10 12:00:00";
    PrepareLayer* layer = open();
    EXPECT_FLOAT_EQ(rowX(layer, kTagRateReward), -1);
    EXPECT_FLOAT_EQ(rowX(layer, kTagShareReward), -1);
    EXPECT_FLOAT_EQ(rowX(layer, kTagFreeCoins), kW / 2);
    // Even with a network time the closed gate keeps the wheel away.
    postNetworkTime("2014-07-10 12:00:00");
    EXPECT_EQ(layer->getWheelItem(), nullptr);
}

TEST_F(PrepareRewardsTest, ShareRewardRebuildsTheRow) {
    PrepareLayer* layer = open();
    // The row is rebuilt within this call, before any frame runs, while the gold is read after the
    // 1.1 s below.
    Utility::onShareFin();
    EXPECT_FLOAT_EQ(rowX(layer, kTagShareReward), -1);
    EXPECT_FLOAT_EQ(rowX(layer, kTagRateReward), 165);
    EXPECT_FLOAT_EQ(rowX(layer, kTagFreeCoins), kW - 165);
    EXPECT_EQ(layer->getMenu()->getChildByTag(kTagFreeCoins) != nullptr, true);
    advance(1.1f);
    EXPECT_EQ(gold(), 500);
    EXPECT_EQ(layer->getGoldLabel()->getString(), "500");
}

TEST_F(PrepareRewardsTest, WheelCountdownAgainstTheNetworkTime) {
    struct Case {
        const char* lastSpin;
        bool waiting;
    };
    const char* now = "2014-12-20 21:53:00";
    // The limit is inclusive: from 15:53:00 to 21:53:00 is exactly six hours and frees the wheel,
    // and one second less still waits. An empty spin time counts as no wait.
    for (const Case& c : {Case{"2014-12-20 15:53:01", true}, Case{"2014-12-20 15:53:00", false},
                          Case{"", false}, Case{"2014-12-19 08:00:00", false}}) {
        SCOPED_TRACE(c.lastSpin);
        values()->m_lastSpinTime = c.lastSpin;
        PrepareLayer* layer = open();
        EXPECT_EQ(layer->getWheelItem(), nullptr);  // no network time yet
        postNetworkTime(now);
        ASSERT_NE(layer->getWheelItem(), nullptr);
        EXPECT_EQ(Global::GetInstance()->m_netSeconds, Global::getSecondsByTimeString(now));
        EXPECT_EQ(layer->getWheelItem()->isEnabled(), !c.waiting);
        step();
        // The time left is truncated, so a second short of six hours reads zero after a frame.
        EXPECT_EQ(countdown(layer), c.waiting ? "00:00:00" : "(hidden)");
    }
}

TEST_F(PrepareRewardsTest, WheelOpensWhenTheCountdownEnds) {
    values()->m_lastSpinTime = "2014-12-20 15:53:01";
    PrepareLayer* layer = open();
    postNetworkTime("2014-12-20 21:53:00");
    // One second is left at the start. After 0.8 s the button is still off; the next 0.3 s carry
    // it past the end.
    advance(0.8f);
    EXPECT_FALSE(layer->getWheelItem()->isEnabled());
    EXPECT_EQ(countdown(layer), "00:00:00");
    advance(0.3f);
    EXPECT_TRUE(layer->getWheelItem()->isEnabled());
    EXPECT_EQ(countdown(layer), "(hidden)");
    // The elapsed time is the sum of both waits, 0.8 + 0.3. The tolerance is a little more than
    // one frame of 1/60 s.
    EXPECT_NEAR(Global::GetInstance()->m_netElapsed, 1.1f, 0.02f);
}

TEST_F(PrepareRewardsTest, CountdownShowsHoursMinutesSeconds) {
    values()->m_lastSpinTime = "2014-12-20 20:00:00";
    PrepareLayer* layer = open();
    postNetworkTime("2014-12-20 21:53:00");  // 1:53:00 after the spin: 4:07:00 left
    step();
    // One frame takes 1/60 s off 4:07:00, and cutting the fraction shows 04:06:59.
    EXPECT_EQ(countdown(layer), "04:06:59");
}

TEST_F(PrepareRewardsTest, CountdownKeepsTimeToTheEndOfTheWait) {
    struct Case {
        const char* lastSpin;
        const char *first, *aMinuteLater;
    };
    // Near six hours a frame's step must not round up: in float it ran some 5 % fast.
    const Case cases[] = {
        {"2014-12-20 20:53:00", "04:59:59", "04:58:59"},
        {"2014-12-20 16:53:00", "00:59:59", "00:58:59"},
        {"2014-12-20 15:54:30", "00:01:29", "00:00:29"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastSpin);
        values()->m_lastSpinTime = c.lastSpin;
        PrepareLayer* layer = open();
        postNetworkTime("2014-12-20 21:53:00");
        step();
        EXPECT_EQ(countdown(layer), c.first);
        // 3600 frames make one minute, so the reading must drop by exactly that. For the last case
        // 5:58:30 have passed and 1:30 is left, which reads 00:01:29 after a frame and 00:00:29 a
        // minute later.
        step(60 * 60);
        EXPECT_EQ(countdown(layer), c.aMinuteLater);
    }
}

TEST_F(PrepareRewardsTest, NetworkElapsedTimeGrowsAfterDaysOnTheScreen) {
    values()->m_lastSpinTime = "";
    PrepareLayer* layer = open();
    postNetworkTime("2014-12-20 21:53:00");
    ASSERT_NE(layer->getWheelItem(), nullptr);
    Global* global = Global::GetInstance();
    for (double days : {1.0, 7.0, 60.0}) {
        SCOPED_TRACE(days);
        // Sets the elapsed time directly in place of running for days. At 60 days, 5184000 s,
        // neighbouring float values are 0.5 s apart, so adding 1/60 s would change nothing; the
        // sum needs double precision.
        global->m_netElapsed = days * 86400;
        step(60);
        // 60 frames must add one second whatever the starting value, hence the narrow tolerance.
        EXPECT_NEAR(global->m_netElapsed - days * 86400, 1.0, 1e-3);
    }
}

TEST_F(PrepareRewardsTest, ASpinAfterTheNetworkTimeCountsAsOneMadeNowAndIsStoredSo) {
    struct Case {
        const char *lastSpin, *now;
    };
    // Stamped against a server's far-future answer, a server clock a little behind the spin, a
    // damaged spin time, a server in the past.
    const Case cases[] = {
        {"10000-01-01 00:00:11", "2027-01-04 12:00:00"},
        {"2014-12-20 21:53:10", "2014-12-20 21:53:00"},
        {"2147483647-12-31 23:59:59", "2014-12-20 21:53:00"},
        {"2014-12-20 21:53:00", "1900-01-01 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lastSpin) + " / " + c.now);
        values()->m_lastSpinTime = c.lastSpin;
        PrepareLayer* layer = open();
        // The spin lies at or after this time, so no wait can have passed. The full six hours
        // start from the network time, which reads 05:59:59 after one frame.
        postNetworkTime(c.now);
        step();
        EXPECT_FALSE(layer->getWheelItem()->isEnabled());
        EXPECT_EQ(countdown(layer), "05:59:59");
        // Clearing and reading again makes the compared value come from the save and not from what
        // the layer left in memory.
        values()->clearData();
        values()->read();
        EXPECT_EQ(values()->m_lastSpinTime, c.now) << "rewritten in the save";

        // The next launch, an hour on against the same server, counts on instead of starting over.
        layer = open();
        // One hour after the first answer, five hours must be left, 04:59:59 after a frame. A spin
        // time that had not been rewritten could start the full wait again.
        const std::string later =
            Global::getTimeStringBySeconds(Global::getSecondsByTimeString(c.now) + 3600);
        postNetworkTime(later);
        step();
        EXPECT_EQ(countdown(layer), "04:59:59");
    }
}

TEST_F(PrepareRewardsTest, SecondNetworkTimeRebuildsOneButton) {
    values()->m_lastSpinTime = "2014-12-20 21:00:00";
    PrepareLayer* layer = open();
    postNetworkTime("2014-12-20 21:53:00");
    // Kept just to compare addresses; it must not be dereferenced after the second post, which
    // replaces the button.
    pm::MenuItemSprite* first = layer->getWheelItem();
    // With the spin time emptied the second post has no wait to count, so the new button is
    // enabled.
    values()->m_lastSpinTime = "";
    postNetworkTime("2014-12-20 21:54:00");
    EXPECT_NE(layer->getWheelItem(), first);
    EXPECT_TRUE(layer->getWheelItem()->isEnabled());
    int wheels = 0;
    for (pm::Node* child : layer->getMenu()->getChildren()) {
        // Children of other types cast to null, which never equals the wheel button, as that was
        // used just above and is not null.
        wheels += dynamic_cast<pm::MenuItemSprite*>(child) == layer->getWheelItem();
    }
    EXPECT_EQ(wheels, 1);
}

TEST_F(PrepareRewardsTest, WheelButtonHeightByBand) {
    struct Case {
        float fw, fh, wy;
    };
    // Measured down from the middle at 568: y is 338, 328 and 288 as the frame grows taller for
    // its width.
    for (const Case& c : {Case{768, 1024, 230}, Case{640, 960, 240}, Case{640, 1136, 280}}) {
        SCOPED_TRACE(c.wy);
        // The frame size has to change before the layer is opened, because the button is placed
        // for the view it finds.
        restartDirector(c.fw, c.fh);
        PrepareLayer* layer = open();
        postNetworkTime("2014-12-20 21:53:00");
        EXPECT_FLOAT_EQ(layer->getWheelItem()->getPositionY(), 1136 / 2 - c.wy);
    }
}

// Rating sends the player away; coming back to the foreground pays only after more than 10 s.
TEST_F(PrepareRewardsTest, RateRewardOnReturnAfterMoreThanTenSeconds) {
    struct Case {
        const char* back;
        bool paid;
    };
    // The limit is exclusive: 8 s and exactly 10 s pay nothing, 11 s pays.
    for (const Case& c : {Case{"2014-12-20 21:53:08", false}, Case{"2014-12-20 21:53:10", false},
                          Case{"2014-12-20 21:53:11", true}}) {
        SCOPED_TRACE(c.back);
        // Each case starts without a paid version, without gold and with no recorded calls, so the
        // count of one "rate" call below belongs to this case.
        values()->clearData();
        setGold(0);
        m_activity.calls.clear();
        PrepareLayer* layer = open();
        GameApp app;
        // Set before rateCB, which stores this time as the start of the visit.
        m_activity.curTime = "2014-12-20 21:53:00";
        layer->rateCB(nullptr);
        EXPECT_TRUE(Global::GetInstance()->m_bRatePending);
        EXPECT_EQ(pm::UserDefault::getInstance()->getStringForKey("ratetime"), "2014-12-20 21:53:00");
        EXPECT_EQ(m_activity.countOf("rate"), 1);
        m_activity.curTime = c.back;
        // Compares the new clock with the stored time and ends the pending visit, whether it pays
        // or not.
        app.applicationWillEnterForeground();
        EXPECT_FALSE(Global::GetInstance()->m_bRatePending);
        advance(1.1f);
        EXPECT_EQ(gold(), c.paid ? 500 : 0);
        EXPECT_EQ(rowX(layer, kTagRateReward) < 0, c.paid);
        // A second visit in the same version pays only if the first did not.
        setGold(0);
        // Called directly, since after a payment the button is no longer in the row. The return at
        // 22:30:00 is far beyond 10 s, so an earlier payment is the one thing that can hold this
        // one back.
        layer->rateCB(nullptr);
        m_activity.curTime = "2014-12-20 22:30:00";
        app.applicationWillEnterForeground();
        advance(1.1f);
        EXPECT_EQ(gold(), c.paid ? 0 : 500);
    }
}

// The rating page still opens, but no visit is marked as pending, so a return has nothing to pay
// for.
TEST_F(PrepareRewardsTest, ClosedGateSendsToRatingWithoutAReward) {
    Utility::setJailbroken(false);
    m_activity.curTime = "2014-07-10 12:00:00";
    Global::GetInstance()->gotoRating();
    EXPECT_FALSE(Global::GetInstance()->m_bRatePending);
    EXPECT_EQ(m_activity.countOf("rate"), 1);
}

}  // namespace
