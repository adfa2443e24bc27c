// The frame's step on a wall clock: measured between frames, and one interval on the first frame
// back from the background, with the time away told apart.

#include <vector>

#include "EngineTest.h"

using namespace pm;

namespace {

class FrameStepTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Director::getInstance()->setClock([this] { return now; });
        runScene();
        Director::getInstance()->getScheduler()->schedule([this](float dt) { steps.push_back(dt); }, this, 0,
                                                          false, "steps");
    }
    void TearDown() override {
        Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
        EngineTest::TearDown();
    }
    // One wall-clock frame, `seconds` after the last.
    void frameAfter(double seconds) {
        now += seconds;
        Director::getInstance()->mainLoop();
    }
    double now = 1000;
    std::vector<float> steps;
};

TEST_F(FrameStepTest, AFrameBackFromMinutesAwayGetsOneIntervalAndTellsTheTimeAway) {
    Director* director = Director::getInstance();
    frameAfter(0);
    frameAfter(0.02);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.02f);
    EXPECT_EQ(director->getTimeAway(), 0);

    director->stopAnimation();
    frameAfter(60);  // a stopped loop runs nothing
    director->startAnimation();
    frameAfter(180);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 1.0f / 60);
    EXPECT_NEAR(director->getTimeAway(), 240 - 1.0 / 60, 1e-3);
    ASSERT_FALSE(steps.empty());
    EXPECT_FLOAT_EQ(steps.back(), 1.0f / 60) << "what the scheduler hands on";

    frameAfter(0.03);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.03f);
    EXPECT_EQ(director->getTimeAway(), 0);
}

TEST_F(FrameStepTest, AQuickReturnLosesNoTimeAndAFixedStepIsKeptAsGiven) {
    Director* director = Director::getInstance();
    frameAfter(0);
    director->stopAnimation();
    director->startAnimation();
    frameAfter(0.005);  // back within the interval: nothing is away
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 1.0f / 60);
    EXPECT_EQ(director->getTimeAway(), 0);

    // Headless hosts give each frame its step, background or not.
    director->stopAnimation();
    director->startAnimation();
    director->mainLoop(0.25f);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.25f);
    EXPECT_EQ(director->getTimeAway(), 0);
}

}  // namespace
