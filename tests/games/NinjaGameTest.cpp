// The jumping runner driven frame by frame in the headless director.

#include <gtest/gtest.h>

#include "core/Slots.h"
#include "engine/2d/Sprite.h"
#include "games/NinjaGame.h"
#include "tests/games/PlayTestSupport.h"

using namespace pm;

namespace {

constexpr float kScroll = 6.666667f;

class NinjaTest : public gametest::PlayTest {
protected:
    NinjaGame* start(int role = 0) {
        NinjaGame* game = startGame<NinjaGame>(kGameNinja, role);
        EXPECT_NE(game, nullptr);
        return game;
    }
    // Starts the run without a jump.
    NinjaGame* play(int role = 0) {
        NinjaGame* game = start(role);
        if (game) tap(320, 300);
        return game;
    }
    static float feetY(NinjaGame* game) { return game->getRole()->getPositionY(); }
    static float feetX(NinjaGame* game) { return game->getRole()->getPositionX(); }
    // Puts obstacle `i` where the next step finds it `dx` from the feet, its origin at `y`; the
    // others far away.
    static void placeNextFrame(NinjaGame* game, int i, float dx, float y) {
        for (Node* obstacle : game->getPipes())
            obstacle->setPositionX(obstacle->getPositionX() + 100000);
        game->getPipes().at(i)->setPosition(feetX(game) + dx + kScroll, y);
    }
};

TEST_F(NinjaTest, ObstaclesWaitOnTheGroundUntilTheFirstTouchWhichDoesNotJump) {
    NinjaGame* game = start();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getGroundY(), 242);
    EXPECT_EQ(feetY(game), 242);
    EXPECT_EQ(game->getRole()->getAnchorPoint(), Vec2(0.5f, 0));
    const float xs[] = {1240, 2520, 3800};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(game->getPipes().at(i)->getPosition(), Vec2(xs[i], 245));
        EXPECT_EQ(game->getPipes().at(i)->getTag(), NinjaGame::kPipeFresh);
    }
    const float ground = game->getGround(0)->getPositionX();
    step(20);
    EXPECT_EQ(game->getPipes().at(0)->getPositionX(), 1240);
    EXPECT_NE(game->getGround(0)->getPositionX(), ground);

    tap(320, 300);
    EXPECT_EQ(game->getState(), MiniGame::kStatePlaying);
    step();
    EXPECT_EQ(feetY(game), 242);
    EXPECT_TRUE(playsOf("sfx_wing").empty());
    EXPECT_EQ(game->getPipes().at(0)->getPositionX(), 1240 - kScroll);
}

TEST_F(NinjaTest, NoJumpInTheAirAndTheFirstTouchAfterLandingJumps) {
    NinjaGame* game = play();
    placeNextFrame(game, 0, 5000, 245);
    step(3);
    tap(320, 300);
    step();
    EXPECT_FLOAT_EQ(game->getSpeedY(), 20.2f - 0.61333334f);
    ASSERT_EQ(playsOf("sfx_wing").size(), 1u);
    EXPECT_FLOAT_EQ(gainOf("sfx_wing"), 0.8f);

    // Every touch in the air is ignored.
    int airborne = 0;
    while (feetY(game) > 242) {
        tap(320, 300);
        step();
        ++airborne;
        ASSERT_LT(airborne, 200);
    }
    EXPECT_EQ(playsOf("sfx_wing").size(), 1u);
    // The feet are back on the ground in the 65th frame of the jump.
    EXPECT_EQ(airborne + 1, 65);
    // The speed keeps falling while it stands; the next touch sets it afresh.
    const float standing = game->getSpeedY();
    step();
    EXPECT_LT(game->getSpeedY(), standing);
    tap(320, 300);
    EXPECT_EQ(game->getSpeedY(), 20.2f);
    EXPECT_EQ(playsOf("sfx_wing").size(), 2u);
}

TEST_F(NinjaTest, TheStripEdgesCountAndOnlyTheFirstObstacleInReachIsTested) {
    struct Case {
        float dx, y;  // obstacle from the feet, and its origin's y (feet at 242)
        bool hit;
        const char* what;
    };
    const Case cases[] = {
        {0, 245, true, "standing on the ground line"},
        {-195, 245, true, "the left edge reaches the right foot"},
        {-196, 245, false, "just past the left edge"},
        {195, 245, true, "the right edge reaches the left foot"},
        {199, 200, false, "in reach but the strip is below"},
        {0, 218, true, "top edge at the feet"},
        {0, 217.5f, false, "top edge below the feet"},
        {0, 248, true, "bottom edge at the feet"},
        {0, 248.5f, false, "bottom edge above the feet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NinjaGame* game = play();
        step();
        placeNextFrame(game, 0, c.dx, c.y);
        step();
        EXPECT_EQ(MiniGame::lives() == 0, c.hit);
        TearDown();
        SetUp();
    }
    // A second obstacle in reach is not tested once the first one is.
    NinjaGame* game = play();
    step();
    placeNextFrame(game, 0, 199, 245);
    game->getPipes().at(1)->setPosition(feetX(game) + kScroll, 245);
    step();
    EXPECT_EQ(MiniGame::lives(), 1);
}

TEST_F(NinjaTest, AnObstacleUnderAStandingFigureCostsOneLifePerPassAndStillScores) {
    NinjaGame* game = play(2);
    placeNextFrame(game, 0, 300, 245);
    int frames = 0;
    while (game->getPipes().at(0)->getPositionX() + 179 >= feetX(game)) {
        step();
        ASSERT_LT(++frames, 300);
    }
    EXPECT_EQ(MiniGame::lives(), 3);
    EXPECT_EQ(playsOf("sfx_hit").size(), 1u);
    // Passed while immune, it scores all the same.
    EXPECT_EQ(MiniGame::score(), 1);
    EXPECT_EQ(game->getPipes().at(0)->getTag(), NinjaGame::kPipeScored);
    EXPECT_FLOAT_EQ(gainOf("sfx_point"), 0.2f);
    step(100);
    EXPECT_EQ(MiniGame::lives(), 3);
    EXPECT_EQ(MiniGame::score(), 1);
}

TEST_F(NinjaTest, LandingInsideAStripIsAHit) {
    NinjaGame* game = play();
    placeNextFrame(game, 0, 5000, 245);
    step();
    tap(320, 300);
    // Land on an obstacle that sits right under the feet when they come down.
    const int up = stepUntil([&] { return game->getSpeedY() < -19; }, 100);
    ASSERT_GT(up, 0);
    EXPECT_EQ(MiniGame::lives(), 1);
    placeNextFrame(game, 0, 0, 245);
    ASSERT_GT(stepUntil([&] { return feetY(game) <= 242; }, 20), 0);
    EXPECT_EQ(game->getState(), MiniGame::kStateOver);
}

TEST_F(NinjaTest, ObstaclesRecycleBehindTheRightmostAndTheLastLifeJumpsAway) {
    NinjaGame* game = play(2);
    Node* first = game->getPipes().at(0);
    // With no jump, each obstacle costs a life: 1240 + 180 points go by before the first
    // one is recycled.
    ASSERT_GT(stepUntil([&] { return first->getPositionX() > 3000; }, 400), 0);
    EXPECT_NEAR(first->getPositionX() - game->getPipes().at(2)->getPositionX(), 1280, 1e-2);
    EXPECT_EQ(first->getPositionY(), 245);
    EXPECT_EQ(first->getTag(), NinjaGame::kPipeFresh);

    ASSERT_GT(stepUntil([&] { return game->getState() == MiniGame::kStateOver; }, 2000), 0);
    const float ground = game->getGround(0)->getPositionX();
    step(60);
    EXPECT_EQ(game->getGround(0)->getPositionX(), ground);
    EXPECT_NEAR(feetX(game), 8, 1e-3);
    EXPECT_NEAR(feetY(game), -120, 1e-3);
    EXPECT_EQ(playsOf("sfx_hit").size(), 4u);
}

}  // namespace
