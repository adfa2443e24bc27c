// The falling-pipe dodger driven frame by frame in the headless director.

#include <gtest/gtest.h>

#include "core/Global.h"
#include "core/Slots.h"
#include "engine/2d/Sprite.h"
#include "games/EggGame.h"
#include "tests/games/PlayTestSupport.h"

using namespace pm;

namespace {

// Distance a pair falls in one frame, 220 / 60. Pairs 396 apart therefore follow each other every
// 108 frames.
constexpr float kFall = 3.6666667f;

class EggTest : public gametest::PlayTest {
protected:
    EggGame* start(int role = 0) {
        EggGame* game = startGame<EggGame>(kGameEgg, role);
        EXPECT_NE(game, nullptr);
        return game;
    }
    EggGame* play(int role = 0) {
        EggGame* game = start(role);
        if (game) tap(320, 300);
        return game;
    }
    static Vec2 egg(EggGame* game) { return game->getRole()->getPosition(); }
    // Puts pair `i` where the next step finds it at `dx`, `dy` from the egg; the others far above.
    static void placeNextFrame(EggGame* game, int i, float dx, float dy) {
        // The lift keeps the other pairs out of reach, so a test sees the effect of pair i alone.
        // Adding kFall cancels the fall of the coming step: for dy 19 the pair is set 22.67 above
        // the egg and is 19 above it when tested.
        for (Node* pair : game->getPipes())
            pair->setPositionY(pair->getPositionY() + 100000);
        game->getPipes().at(i)->setPosition(egg(game).x + dx, egg(game).y + dy + kFall);
    }
    // Whether the figure is hidden on any of the next `frames` frames.
    bool blinks(EggGame* game, int frames) {
        bool hidden = false;
        for (int i = 0; i < frames; ++i) {
            // The loop does not stop at the first hidden frame, so callers can also rely on it to
            // advance exactly the given number of frames.
            step();
            hidden = hidden || !game->getRole()->isVisible();
        }
        return hidden;
    }
};

TEST_F(EggTest, NinePairsWaitAboveTheWindowAndOnlyTheBackgroundMovesUntilTheFirstTouch) {
    EggGame* game = start();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(egg(game), Vec2(320, 268));
    ASSERT_EQ(game->getPipes().size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        Node* pair = game->getPipes().at(i);
        // The first pair waits 200 above the top of the window, the ninth at 1336 + 3168 = 4504.
        // The x range keeps a gap's centre 80 from either side.
        EXPECT_EQ(pair->getPositionY(), 1336 + 396 * static_cast<float>(i));
        EXPECT_GE(pair->getPositionX(), 80);
        EXPECT_LE(pair->getPositionX(), 560);
    }
    // The role icon is a still, small copy of the figure.
    Sprite* icon = nullptr;
    for (Node* child : game->getChildren()) {
        // The icon shows the same frame as the figure, so the figure has to be left out of the
        // search.
        if (child != game->getRole() && showsFrame(child, "egg_role1_0.png"))
            icon = dynamic_cast<Sprite*>(child);
    }
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getPosition(), Vec2(48, 1136 - 34));
    EXPECT_FLOAT_EQ(icon->getScale(), 0.4f);
    EXPECT_EQ(icon->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(game->getLifeIcons().at(0)->getPositionX(), 48 + 60, 1e-3);

    const float bg = game->getBackground(0)->getPositionY();
    // Dragging before the run has started does not move the egg.
    move(400, 400);
    step(10);
    EXPECT_EQ(game->getPipes().at(0)->getPositionY(), 1336);
    EXPECT_NEAR(game->getBackground(0)->getPositionY(), bg - 10 * 0.33333334f, 1e-3);

    down(320, 300);
    EXPECT_EQ(game->getState(), MiniGame::kStatePlaying);
    // The egg does not jump to the finger.
    EXPECT_EQ(egg(game), Vec2(320, 268));
    step();
    EXPECT_EQ(game->getPipes().at(0)->getPositionY(), 1336 - kFall);
}

TEST_F(EggTest, DraggingMovesByTheFingerAndIsBoundedOnlyInHeight) {
    EggGame* game = start();
    down(100, 100);
    move(-300, 120);
    // The egg moves by the finger's change, not to its position: 100 to -300 takes x from 320 to
    // -80, and 100 to 120 takes y from 268 to 288.
    EXPECT_EQ(egg(game), Vec2(320 - 400, 288));
    move(-300, 2000);
    // The height is limited to 10 above the window, and the finger's last position is still
    // updated. Moving back from 2000 to 1990 therefore lowers the egg at once from 1146 to 1136.
    EXPECT_EQ(egg(game).y, 1146);
    move(-300, 1990);
    EXPECT_EQ(egg(game).y, 1136);  // by the movement, from where it was held
    move(-300, -2000);
    EXPECT_EQ(egg(game).y, -8);
    up(-300, -2000);

    // Off the window sideways, the next pair hits it.
    placeNextFrame(game, 0, 300, 50);
    step();
    EXPECT_EQ(game->getState(), MiniGame::kStateOver);
}

TEST_F(EggTest, TheGapToleranceIsEightPointThreeFive) {
    struct Case {
        float dx, dy;
        bool hit;
        const char* what;
    };
    // A pair is tested while its height is within about 104 of the egg, and then hits if the egg
    // is more than 8.35 to either side of the gap's centre. At 103.5 an offset of 100 hits; at
    // 104.5 it does not matter yet.
    const Case cases[] = {
        {8.3f, 0, false, "inside the tolerance"},  {-8.3f, 50, false, "inside, to the left"},
        {8.4f, 0, true, "just outside"},           {-8.4f, -50, true, "just outside, to the left"},
        {100, 103.5f, true, "within reach above"}, {100, -103.5f, true, "within reach below"},
        {100, 104.5f, false, "out of reach"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EggGame* game = play();
        placeNextFrame(game, 0, c.dx, c.dy);
        step();
        EXPECT_EQ(game->getState() == MiniGame::kStateOver, c.hit);
        TearDown();
        SetUp();
    }

    // Only the first pair within reach is tested.
    EggGame* game = play();
    // Pair 0 is in reach with the egg centred in its gap, which ends the search. Pair 1, 100 to
    // the side, would be a hit if it were tested too.
    placeNextFrame(game, 0, 0, 60);
    game->getPipes().at(1)->setPosition(egg(game).x + 100, egg(game).y + kFall);
    step();
    EXPECT_EQ(game->getState(), MiniGame::kStatePlaying);
}

TEST_F(EggTest, ThePairScoresOnceWithinEighteenAboveTheEggImmuneOrNot) {
    EggGame* game = play(1);
    // At 19 the pair is still too high; a frame later it is at 15.33, within 18, and scores. The
    // tag marks it as counted, so the following frames add nothing.
    placeNextFrame(game, 0, 0, 19);
    step();
    EXPECT_EQ(MiniGame::score(), 0);
    step();
    EXPECT_EQ(MiniGame::score(), 1);
    EXPECT_EQ(game->getPipes().at(0)->getTag(), EggGame::kPipeScored);
    EXPECT_FLOAT_EQ(gainOf("sfx_point"), 0.2f);

    // While immune after a hit, a pair still scores.
    placeNextFrame(game, 1, 50, 30);
    step();
    ASSERT_EQ(MiniGame::lives(), 1);
    game->getPipes().at(2)->setPosition(egg(game).x, egg(game).y + 10 + kFall);
    step();
    EXPECT_GT(game->getInvincibleTime(), 0);
    EXPECT_EQ(MiniGame::score(), 2);
}

TEST_F(EggTest, OnlyAHitThatLeavesALifeBlinks) {
    EggGame* game = play(1);
    placeNextFrame(game, 0, 50, 0);
    step();
    ASSERT_EQ(MiniGame::lives(), 1);
    EXPECT_FLOAT_EQ(game->getInvincibleTime(), 1.0f);
    EXPECT_TRUE(blinks(game, 30));

    // The next hit after the immunity ends the run without a blink.
    ASSERT_GT(stepUntil([&] { return game->getInvincibleTime() <= 0; }), 0);
    placeNextFrame(game, 1, 50, 0);
    step();
    EXPECT_EQ(game->getState(), MiniGame::kStateOver);
    EXPECT_EQ(game->getInvincibleTime(), 0);
    EXPECT_FALSE(blinks(game, 40));
    EXPECT_EQ(playsOf("sfx_hit").size(), 2u);
}

TEST_F(EggTest, RoleZeroCracksAndTheOtherRolesJumpAway) {
    {
        EggGame* game = play(0);
        const Vec2 at = egg(game);
        placeNextFrame(game, 0, 50, 0);
        step();
        ASSERT_EQ(game->getState(), MiniGame::kStateOver);
        EXPECT_TRUE(showsFrame(game->getRole(), "egg_die.png"));
        EXPECT_FLOAT_EQ(game->getRole()->getScale(), 0.2f);
        // The 14 frames serve twice: they show that there is no blink, and they bring the cracked
        // egg from scale 0.2 to 1.2.
        EXPECT_FALSE(blinks(game, 14));
        EXPECT_NEAR(game->getRole()->getScale(), 1.2f, 1e-4);
        step(130);
        EXPECT_NEAR(egg(game).x, at.x, 1e-3);
        EXPECT_NEAR(egg(game).y, at.y - 24, 1e-3);
        // The scenery stops with the run.
        const float bg = game->getBackground(0)->getPositionY();
        step();
        EXPECT_EQ(game->getBackground(0)->getPositionY(), bg);
    }
    for (int role : {1, 2}) {
        SCOPED_TRACE(role);
        TearDown();
        SetUp();
        EggGame* game = play(role);
        const Vec2 at = egg(game);
        // The count is taken before the loop, because lives() drops with each hit. Waiting out the
        // immunity makes every pair placed cost a life: two for role 1, four for role 2.
        const int lives = MiniGame::lives();
        for (int i = 0; i < lives; ++i) {
            ASSERT_GT(stepUntil([&] { return game->getInvincibleTime() <= 0; }), 0);
            placeNextFrame(game, i, 50, 0);
            step();
        }
        ASSERT_EQ(game->getState(), MiniGame::kStateOver);
        EXPECT_FALSE(showsFrame(game->getRole(), "egg_die.png"));
        step(60);
        // The jump ends 300 to the left and 120 below the bottom of the window.
        EXPECT_NEAR(egg(game).x, at.x - 300, 1e-3);
        EXPECT_NEAR(egg(game).y, -120, 1e-3);
    }
}

TEST_F(EggTest, APairFallenBelowTheWindowGoesBackAboveTheTopmost) {
    EggGame* game = play(2);
    // Keep the egg in every gap as it comes.
    for (int f = 0; f < 500; ++f) {
        for (Node* pair : game->getPipes()) {
            // A step moves the pairs before testing them, so the egg is lined up with the pair
            // that will be in reach after the fall, not the one in reach now.
            if (std::fabs(pair->getPositionY() - kFall - egg(game).y) < 104) {
                game->getRole()->setPositionX(pair->getPositionX());
                break;
            }
        }
        step();
        ASSERT_EQ(MiniGame::lives(), 4) << f;
    }
    Node* first = game->getPipes().at(0);
    // 1336 + 50 points fell in 378 frames; it came back 396 above the ninth pair.
    EXPECT_EQ(first->getTag(), EggGame::kPipeFresh);
    // The pair is set by the topmost one, so the spacing of 396 survives the wrap. Its tag is
    // fresh again, which lets it score on its next pass.
    EXPECT_NEAR(first->getPositionY() - game->getPipes().at(8)->getPositionY(), 396, 1e-2);
    EXPECT_GE(first->getPositionX(), 80);
    EXPECT_LE(first->getPositionX(), 560);
    // The pairs score after about 287 and 395 frames; the third would need 503, just beyond the
    // 500 run here.
    EXPECT_EQ(MiniGame::score(), 2);
}

}  // namespace
