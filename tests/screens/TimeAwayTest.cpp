// Coming back to the foreground after minutes away on the prepare screen: the scenery moves one
// frame's worth, the wheel's clocks count the whole time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ScreenTestSupport.h"
#include "app/GameApp.h"
#include "core/Global.h"
#include "core/TimeKeeping.h"
#include "core/ValueSystem.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Sprite.h"
#include "engine/base/NotificationCenter.h"
#include "games/GameCatalogue.h"
#include "screens/PrepareLayer.h"

namespace {

// Screen width in points; the expected positions of ground and backdrop are derived from it.
constexpr float kW = 640;

class TimeAwayTest : public screentest::GameScreenTest {
protected:
    void TearDown() override {
        // The test's clock captures a local variable by reference, so the director must let go of
        // it before the base teardown can run anything that asks for the time.
        pm::Director::getInstance()->setClock(nullptr);
        GameScreenTest::TearDown();
    }
    // The pants screen (the fastest ground), an hour after the last spin.
    PrepareLayer* open() {
        // The spin time is in place before the scene is built. One hour of the six-hour wait has
        // passed at 21:53, so five hours remain.
        ValueSystem::GetInstance()->m_lastSpinTime = "2014-12-20 20:53:00";
        freshStage();
        Global::GetInstance()->m_curGame = kGamePant;
        runScene(PrepareLayer::createScene());
        // The time is posted after the scene is running, because the layer has to exist to receive
        // it and show the countdown.
        pm::NotificationCenter::getInstance()->postNotification(kNotificationNetworkTime,
                                                                TimeText::create("2014-12-20 21:53:00"));
        step();
        return runningLayer<PrepareLayer>();
    }
    static std::string countdown(PrepareLayer* layer) {
        pm::LabelTTF* label = layer->getWheelCountdown();
        return label ? label->getString() : "(none)";
    }
    // Some piece of the ground covers the middle of the screen, and the two still meet.
    static void expectGroundOnScreen(PrepareLayer* layer) {
        const float a = layer->getGround1()->getPositionX();
        const float b = layer->getGround2()->getPositionX();
        // A piece covers the middle when its centre is within half its width of x 320. The centres
        // stay 639 apart, one point less than the screen width, so no gap opens between them.
        const float half = layer->getGround1()->getContentSize().width / 2;
        EXPECT_TRUE(std::fabs(a - kW / 2) <= half || std::fabs(b - kW / 2) <= half) << a << " " << b;
        EXPECT_FLOAT_EQ(std::fabs(a - b), kW - 1);
    }
};

TEST_F(TimeAwayTest, TheFrameBackFromMinutesAwayMovesTheGroundOneStepAndTheClocksTheWholeTime) {
    PrepareLayer* layer = open();
    ASSERT_NE(layer->getWheelItem(), nullptr);
    ASSERT_EQ(countdown(layer), "04:59:59");
    double now = 5000;
    pm::Director* director = pm::Director::getInstance();
    director->setClock([&now] { return now; });
    // One loop on the fake clock gives the director its starting time, so the later jump measures
    // 180 seconds and nothing from the real clock.
    director->mainLoop();
    const float groundBefore = layer->getGround1()->getPositionX();
    Global* global = Global::GetInstance();
    const double netBefore = global->m_netElapsed;

    GameApp app;
    app.applicationDidEnterBackground();
    now += 180;
    app.applicationWillEnterForeground();
    director->mainLoop();

    expectGroundOnScreen(layer);
    const float moved = groundBefore - layer->getGround1()->getPositionX();
    // 600 points a second over one sixtieth of a second is 10 points; the full absence would have
    // been 108000.
    EXPECT_NEAR(moved, 600.0f / 60, 0.01f) << "one frame of a ground at 600 points a second";
    EXPECT_NEAR(global->m_netElapsed - netBefore, 180, 1e-3);
    // Three minutes off 04:59:59 leaves 04:56:59.
    EXPECT_EQ(countdown(layer), "04:56:59");
}

TEST_F(TimeAwayTest, AStepOfMinutesStillLeavesTheScenery) {
    PrepareLayer* layer = open();
    for (float seconds : {3.0f, 12.0f, 100.0f, 600.0f}) {
        SCOPED_TRACE(seconds);
        // Calling update directly hands the layer the whole delta, past the director's limit. Even
        // 3 seconds is 1800 points of ground, nearly three screens, so wrapping once is not
        // enough.
        layer->update(seconds);
        expectGroundOnScreen(layer);
        const float a = layer->getBackground1()->getPositionX();
        ASSERT_NE(layer->getBackground2(), nullptr);
        const float b = layer->getBackground2()->getPositionX();
        // For a backdrop one screen wide, a centre at -320 puts its right edge at 0, and a centre
        // at 960 puts its left edge at 640.
        EXPECT_GE(std::max(a, b), -kW / 2) << "a backdrop is still on screen";
        EXPECT_LE(std::min(a, b), kW * 1.5f);
    }
}

}  // namespace
