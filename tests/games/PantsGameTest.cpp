// The hold-to-rise game driven frame by frame in the headless director.

#include <gtest/gtest.h>

#include "core/Slots.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "games/PantsGame.h"
#include "tests/games/PlayTestSupport.h"

using namespace pm;

namespace {

constexpr float kStep = 1.0f / 60;

class PantsTest : public gametest::PlayTest {
protected:
    PantsGame* start(int role = 0) {
        PantsGame* game = startGame<PantsGame>(kGamePant, role);
        EXPECT_NE(game, nullptr);
        return game;
    }
    static float roleY(PantsGame* game) { return game->getRole()->getPositionY(); }
    static float halfHeight(PantsGame* game) { return game->getRole()->getContentSize().height * 0.5f; }
    // Pipes out of the way, so a test of the control meets none.
    static void clearPipes(PantsGame* game) {
        for (Node* pair : game->getPipes())
            pair->setPositionX(pair->getPositionX() + 100000);
    }
};

TEST_F(PantsTest, TheFirstTouchStartsTheRunAndHoldsTheFigure) {
    PantsGame* game = start();
    ASSERT_NE(game, nullptr);
    const float y0 = roleY(game);
    const float pipeX = game->getPipes().at(0)->getPositionX();
    step(30);
    // Ready: the figure hangs still and the pipes wait.
    EXPECT_EQ(roleY(game), y0);
    EXPECT_EQ(game->getPipes().at(0)->getPositionX(), pipeX);
    EXPECT_EQ(game->getPipes().at(0)->getPositionX(), 640 + 1000);
    EXPECT_EQ(game->getPipes().at(2)->getPositionX(), 640 + 1000 + 2400);

    down(320, 300);
    EXPECT_EQ(game->getState(), MiniGame::kStatePlaying);
    EXPECT_NE(game->getTouch(), nullptr);
    step();
    EXPECT_FLOAT_EQ(game->getSpeedY(), 128);
    EXPECT_FLOAT_EQ(roleY(game), y0 + 128 * kStep);
    step();
    EXPECT_FLOAT_EQ(game->getSpeedY(), 192);
    // Rising tilts the nose up, faster the faster it goes.
    EXPECT_LT(game->getRole()->getRotation(), 0);
    EXPECT_EQ(game->getPipes().at(0)->getPositionX(), pipeX - 2 * 10.000001f);
}

TEST_F(PantsTest, HeldAtTheCeilingItStaysPinnedUntilItsSpeedTurns) {
    PantsGame* game = start();
    clearPipes(game);
    down(320, 300);
    ASSERT_GT(stepUntil([&] { return roleY(game) >= 1136 + 100; }), 0);
    const float speed = game->getSpeedY();
    step(20);
    EXPECT_EQ(roleY(game), 1236);
    EXPECT_FLOAT_EQ(game->getSpeedY(), speed + 20 * 64);

    up(320, 300);
    EXPECT_EQ(game->getTouch(), nullptr);
    // Falling by 128 a frame, the figure stays pinned while the speed is still upwards.
    const int frames = stepUntil([&] { return roleY(game) < 1236; });
    EXPECT_LT(game->getSpeedY(), 0);
    EXPECT_GE(game->getSpeedY(), -128);
    EXPECT_EQ(frames, static_cast<int>((speed + 20 * 64) / 128) + 1);
    EXPECT_EQ(game->getState(), MiniGame::kStatePlaying);
}

TEST_F(PantsTest, ResignedToTheGroundItIsClampedAndHitAgainWhenImmunityEnds) {
    PantsGame* game = start(2);
    clearPipes(game);
    tap(320, 300);  // starts the run and lets go before the first step
    EXPECT_EQ(game->getTouch(), nullptr);
    ASSERT_GT(stepUntil([&] { return MiniGame::lives() == 3; }), 0);
    const float rest = game->getGroundY() + halfHeight(game);
    EXPECT_EQ(game->getGroundY(), 168);
    EXPECT_EQ(roleY(game), rest);
    const float speed = game->getSpeedY();
    step();
    EXPECT_EQ(roleY(game), rest);
    EXPECT_FLOAT_EQ(game->getSpeedY(), speed - 64);

    // The second hit comes with the 61st frame after the first.
    EXPECT_EQ(stepUntil([&] { return MiniGame::lives() == 2; }), 60);
    const auto hits = playsOf("sfx_hit");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1] - hits[0], 61u);
}

TEST_F(PantsTest, OnlyTheTrackedFingerCountsAndACancelledTouchLetsGo) {
    struct Case {
        const char* what;
        bool cancelTracked;
    };
    for (const Case c : {Case{"lifted", false}, Case{"cancelled", true}}) {
        SCOPED_TRACE(c.what);
        PantsGame* game = start();
        clearPipes(game);
        down(320, 300, 0);
        step(3);
        down(400, 300, 1);
        Touch* tracked = game->getTouch();
        step();
        EXPECT_EQ(game->getTouch(), tracked);

        // Lifting the second finger changes nothing.
        up(400, 300, 1);
        EXPECT_EQ(game->getTouch(), tracked);
        const float speed = game->getSpeedY();
        step();
        EXPECT_FLOAT_EQ(game->getSpeedY(), speed + 64);

        // With another finger down again, the tracked one going still makes the figure fall.
        down(400, 300, 1);
        if (c.cancelTracked) {
            cancel(320, 300, 0);
        } else {
            up(320, 300, 0);
        }
        EXPECT_EQ(game->getTouch(), nullptr);
        step();
        EXPECT_FLOAT_EQ(game->getSpeedY(), speed + 64 - 128);
        // The finger still down is not taken up: only a new touch holds.
        step();
        EXPECT_FLOAT_EQ(game->getSpeedY(), speed + 64 - 256);
        TearDown();
        SetUp();
    }
}

TEST_F(PantsTest, PipeReachGapAndScoring) {
    struct Case {
        float dx, dy;
        bool hit;
        const char* what;
    };
    const Case cases[] = {
        {0, 99, false, "inside the gap"}, {0, -99, false, "inside the gap, low"},
        {0, 101, true, "above the gap"},  {0, -101, true, "below the gap"},
        {118, 150, true, "within reach"}, {122, 150, false, "out of reach"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PantsGame* game = start();
        clearPipes(game);
        down(320, 300);
        step(2);
        // Where the next step finds the pair: it moves 10 left, the figure rises by 256/60.
        const Vec2 at = game->getRole()->getPosition();
        game->getPipes().at(0)->setPosition(at.x + c.dx + 10.000001f, at.y + 256 * kStep - c.dy);
        step();
        EXPECT_EQ(game->getState() == MiniGame::kStateOver, c.hit);
        TearDown();
        SetUp();
    }

    // A pair passed while the figure is immune still scores, once, with its own sound.
    PantsGame* game = start(1);
    clearPipes(game);
    down(320, 300);
    step();
    const Vec2 at = game->getRole()->getPosition();
    game->getPipes().at(0)->setPosition(at.x + 10.000001f, at.y + 500);
    step();
    ASSERT_EQ(MiniGame::lives(), 1);
    EXPECT_GT(game->getInvincibleTime(), 0);
    EXPECT_EQ(game->getPipes().at(0)->getTag(), PantsGame::kPipeScored);
    EXPECT_EQ(MiniGame::score(), 1);
    EXPECT_EQ(game->getScoreLabel()->getString(), "1");
    EXPECT_FLOAT_EQ(gainOf("sfx_through"), 0.06f);
    step(5);
    EXPECT_EQ(MiniGame::score(), 1);
}

TEST_F(PantsTest, PipesRecycleBehindTheRightmostWithAFreshGap) {
    PantsGame* game = start();
    down(320, 300);
    Node* first = game->getPipes().at(0);
    // Keep the figure in each gap as it comes: where the next step's rise lands it there.
    for (int f = 0; f < 300; ++f) {
        Node* next = nullptr;
        for (Node* pair : game->getPipes()) {
            if (pair->getPositionX() > 192 - 130 && (!next || pair->getPositionX() < next->getPositionX()))
                next = pair;
        }
        const float rise = (f == 0 ? 128 : game->getSpeedY() + 64) * kStep;
        game->getRole()->setPositionY(next->getPositionY() - rise);
        step();
        ASSERT_EQ(game->getState(), MiniGame::kStatePlaying) << f;
    }
    // The first pair went below -60 and came back 1200 behind the third.
    EXPECT_EQ(first->getTag(), PantsGame::kPipeFresh);
    EXPECT_NEAR(first->getPositionX() - game->getPipes().at(2)->getPositionX(), 1200, 1e-2);
    EXPECT_GE(first->getPositionY(), 428);
    EXPECT_LE(first->getPositionY(), 828);
    EXPECT_EQ(MiniGame::score(), 2);
}

TEST_F(PantsTest, TheLastLifeJumpsOffTheBottomLeftWhileTheSceneryStops) {
    PantsGame* game = start();
    clearPipes(game);
    tap(320, 300);
    ASSERT_GT(stepUntil([&] { return game->getState() == MiniGame::kStateOver; }), 0);
    const float ground = game->getGround(0)->getPositionX();
    step(60);
    EXPECT_EQ(game->getGround(0)->getPositionX(), ground);
    EXPECT_NEAR(game->getRole()->getPositionX(), game->getRole()->getContentSize().width * 0.5f, 1e-3);
    EXPECT_NEAR(roleY(game), -120, 1e-3);
    EXPECT_NE(childShowing(game, "gameover.png"), nullptr);
}

}  // namespace
