// The cloud climb driven frame by frame in the headless director.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Global.h"
#include "core/Slots.h"
#include "core/ValueSystem.h"
#include "engine/2d/Sprite.h"
#include "games/CloudGame.h"
#include "tests/games/PlayTestSupport.h"

using namespace pm;

namespace {

// Speed lost per frame, in points per second. The figure then moves by the new speed / 60, so the
// first frame of a jump at 2000 rises 1900 / 60 = 31.67 points.
constexpr float kGravity = 100.00001f;

class CloudTest : public gametest::PlayTest {
protected:
    CloudGame* start(int role = 0) {
        // EXPECT is used because an ASSERT can only return from a void function; a caller that
        // wants to stop on null has to check again.
        CloudGame* game = startGame<CloudGame>(kGameCloud, role);
        EXPECT_NE(game, nullptr);
        return game;
    }

    static CloudPlatform* row(CloudGame* game, int i) { return game->getPlatforms().at(i); }

    // Clouds of a row moved far out on the side they come in from: none in reach for seconds.
    static void clearRow(CloudPlatform* platform) {
        // The side matters: a cloud beyond the far side would be brought round at once. From 5000
        // at the top speed of 320 a second, a cloud needs over 13 seconds to reach the window. The
        // clouds all end up at one x, so the row's gap no longer holds.
        for (Sprite* cloud : platform->getClouds())
            cloud->setPositionX(platform->isMovingLeft() ? 5000.0f : -5000.0f);
    }

    // A cloud of the row put at x, the others cleared.
    static Sprite* onlyCloudAt(CloudPlatform* platform, float x) {
        clearRow(platform);
        Sprite* cloud = platform->getClouds().at(0);
        cloud->setPositionX(x);
        return cloud;
    }

    // Started, jumped from the ground and coming down toward the first row.
    CloudGame* startFalling(int role = 0) {
        // The first tap starts the run and shows the arrow, the second jumps. A result above 0
        // from stepUntil means that the condition was met within its frame limit.
        CloudGame* game = start(role);
        tap(320, 300);
        tap(320, 300);
        EXPECT_GT(stepUntil([&] { return game->getSpeedY() < 0; }), 0);
        return game;
    }

    // Standing on the first row over a cloud at x 320.
    CloudGame* startOnFirstRow(int role = 0) {
        // The figure must already be falling, since a rising one does not land. One point above
        // the line is inside the holding band, so the next frame lands it on row 0 and scores the
        // first point.
        CloudGame* game = startFalling(role);
        onlyCloudAt(row(game, 0), 320);
        game->getRole()->setPosition(320, row(game, 0)->getPositionY() + 1);
        step();
        EXPECT_EQ(game->getCurPlatform(), row(game, 0));
        return game;
    }
};

TEST_F(CloudTest, LayoutHasTwelveRowsThreeHundredApartDriftingInTurn) {
    CloudGame* game = start();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getBackground(0)->getPosition(), Vec2(320, 568));
    // The tiles are 1135 apart, one point less than the window height of 1136.
    EXPECT_EQ(game->getBackground(1)->getPosition(), Vec2(320, 568 + 1135));
    EXPECT_EQ(game->getGroundY(), 288);
    EXPECT_EQ(game->getGround()->getPosition(), Vec2(320, 288));
    EXPECT_EQ(game->getRole()->getPosition(), Vec2(320, 288));
    EXPECT_EQ(game->getRole()->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_TRUE(game->isOnGround());
    Node* icon = childShowing(game, "cloud_role1_icon.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getPosition(), Vec2(40, 1136 - 38));

    ASSERT_EQ(game->getPlatforms().size(), 12u);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        CloudPlatform* r = row(game, i);
        // Row 0 lies 300 above the ground at 288, and row 11 at 588 + 3300 = 3888.
        EXPECT_EQ(r->getPosition(), Vec2(0, 588 + 300 * i));
        if (i > 0) {
            EXPECT_NE(r->isMovingLeft(), row(game, i - 1)->isMovingLeft());
        }
        // Gap and speed are tested as ranges. Even at the smallest gap, eight clouds span 7 * 210
        // = 1470 points, more than twice the window's width of 640.
        EXPECT_GE(r->getGap(), 210);
        EXPECT_LE(r->getGap(), 430);
        EXPECT_GE(r->getSpeed(), 220);
        EXPECT_LE(r->getSpeed(), 320);
        ASSERT_EQ(r->getClouds().size(), 8u);
        for (int c = 1; c < 8; ++c)
            EXPECT_NEAR(r->getClouds().at(c)->getPositionX() - r->getClouds().at(c - 1)->getPositionX(),
                        r->getGap(), 1e-3);
    }
}

TEST_F(CloudTest, RowsDriftByTheirSpeedInEveryStateAndWrapAround) {
    CloudGame* game = start();
    CloudPlatform* r = row(game, 0);
    Sprite* first = r->getClouds().at(0);
    const float x0 = first->getPositionX();
    // Thirty frames are half a second, so the cloud moves by half its speed, between 110 and 160
    // points. The run has not been started, which shows that rows do not wait for the first touch.
    step(30);
    const float drift = r->isMovingLeft() ? -1.0f : 1.0f;
    EXPECT_NEAR(first->getPositionX() - x0, drift * r->getSpeed() * 0.5f, 0.05);
    EXPECT_EQ(game->getState(), MiniGame::kStateReady);

    // A cloud past the far side comes round behind the last one in.
    Sprite* leaving = r->getClouds().at(3);
    // A frame moves the cloud at least 220 / 60 = 3.67 points, which carries it from 199 outside
    // the window to more than 200 outside.
    leaving->setPositionX(r->isMovingLeft() ? -199.0f : 839.0f);
    step();
    // Clouds enter a left-moving row from the right, so the one brought round must be the
    // rightmost there, and the leftmost in a row moving right. It must also keep a full gap from
    // the others, or clouds would bunch up.
    const Sprite* end = r->isMovingLeft() ? r->getRightMostCloud() : r->getLeftMostCloud();
    EXPECT_EQ(end, leaving);
    for (Sprite* cloud : r->getClouds()) {
        if (cloud != leaving) {
            EXPECT_GE(std::fabs(cloud->getPositionX() - leaving->getPositionX()), r->getGap() - 0.01f);
        }
    }
}

TEST_F(CloudTest, OnlyTheLineAndACloudUnderTheFeetHold) {
    CloudGame* game = start();
    CloudPlatform* r = row(game, 3);
    onlyCloudAt(r, 300);
    const float y = r->getPositionY();
    struct Case {
        float dx, dy;
        bool on;
    };
    // The feet hold from 2 below the line, inclusive, up to 8 above, exclusive, and less than 55
    // to either side. With the cloud at 300, feet at x 354.9 are held and feet at 355 are not.
    const Case cases[] = {
        {0, -2, true},    {0, -2.01f, false}, {0, 7.99f, true}, {0, 8, false},
        {54.9f, 0, true}, {-54.9f, 0, true},  {55, 0, false},   {-55, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        EXPECT_EQ(r->isCollideOn(Vec2(300 + c.dx, y + c.dy)), c.on);
    }
}

TEST_F(CloudTest, FirstTouchShowsTheArrowAndTheSecondJumps) {
    CloudGame* game = start();
    tap(320, 300);
    step();
    EXPECT_EQ(game->getState(), MiniGame::kStatePlaying);
    // The touch that starts the run must not count as a jump as well, so there is no wing sound
    // and the figure stays on the ground.
    EXPECT_TRUE(playsOf("sfx_wing").empty());
    EXPECT_TRUE(game->isOnGround());
    ASSERT_NE(game->getArrow(), nullptr);
    EXPECT_EQ(game->getArrow()->getPosition(),
              Vec2(320, 288 + game->getRole()->getContentSize().height + 16));
    EXPECT_EQ(game->getArrow()->getAnchorPoint(), Vec2(0.5f, 0));
    step(30);
    EXPECT_EQ(game->getRole()->getPosition(), Vec2(320, 288));

    tap(320, 300);
    EXPECT_EQ(game->getArrow(), nullptr);
    EXPECT_TRUE(game->isJumping());
    EXPECT_FALSE(game->isOnGround());
    // A tap runs no frame, so gravity has not yet acted on the starting speed.
    EXPECT_EQ(game->getSpeedY(), 2000);
    EXPECT_EQ(game->getNextPlatform(), row(game, 0));
    EXPECT_NE(game->getRole()->getActionByTag(kTagRoleAnimation), nullptr);
    step();
    ASSERT_EQ(playsOf("sfx_wing").size(), 1u);
    EXPECT_FLOAT_EQ(gainOf("sfx_wing"), 0.8f);

    // No second jump in the air.
    tap(320, 300);
    step();
    // Two frames have run since the jump, so gravity was taken off twice. A second jump would have
    // put the speed back to 2000.
    EXPECT_EQ(game->getSpeedY(), 2000 - 2 * kGravity);
    EXPECT_EQ(playsOf("sfx_wing").size(), 1u);
}

TEST_F(CloudTest, WhileRisingHighTheWorldScrollsInsteadOfTheFigure) {
    CloudGame* game = start();
    tap(320, 300);
    tap(320, 300);
    // With row 0 cleared, nothing can end the flight. Scrolling brings that row down to about 513,
    // close under the falling figure, where a cloud could catch it.
    clearRow(row(game, 0));
    int scrolled = 0;
    float speed = 2000;
    while (speed > -300) {
        const float y = game->getRole()->getPositionY();
        const float rowY = row(game, 5)->getPositionY(), groundY = game->getGround()->getPositionY();
        const float bgY = game->getBackground(0)->getPositionY();
        step();
        // Gravity comes off before the move, so the frame is checked against the reduced speed.
        // The test repeats the same float steps as the game, which is why exact comparison works.
        speed -= kGravity;
        ASSERT_EQ(game->getSpeedY(), speed);
        // The limit is 230 above the ground, at 518. After ten frames the figure is at about
        // 529.67 with speed 1000, so from the eleventh frame it stays put while rows, ground and
        // background sink by speed / 60. Once it falls, the figure itself moves again.
        if (speed > 0 && y > 288 + 230) {
            ++scrolled;
            EXPECT_EQ(game->getRole()->getPositionY(), y);
            EXPECT_EQ(row(game, 5)->getPositionY(), rowY - speed / 60);
            EXPECT_EQ(game->getGround()->getPositionY(), groundY - speed / 60);
            EXPECT_EQ(game->getBackground(0)->getPositionY(), bgY - speed / 60);
        } else {
            EXPECT_EQ(game->getRole()->getPositionY(), y + speed / 60);
            EXPECT_EQ(row(game, 5)->getPositionY(), rowY);
        }
    }
    // Guards against a run in which the scrolling branch was never entered and its checks proved
    // nothing.
    EXPECT_GT(scrolled, 3);
}

TEST_F(CloudTest, ALandingNeedsTheNextRowFallingAndScores) {
    struct Case {
        const char* what;
        float dy;  // feet above the line at the start of the frame
        bool falling;
        bool lands;
    };
    // The height band is the one that isCollideOn uses, from -2 up to but not including 8, and
    // falling is a further condition: a rising figure exactly on the line passes through.
    const Case cases[] = {
        {"on the line", 0, true, true},  {"2 below", -2, true, true}, {"2.5 below", -2.5f, true, false},
        {"7.5 above", 7.5f, true, true}, {"8 above", 8, true, false}, {"rising", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CloudGame* game = start();
        tap(320, 300);
        tap(320, 300);
        if (c.falling) {
            ASSERT_GT(stepUntil([&] { return game->getSpeedY() < 0; }), 0);
        }
        CloudPlatform* next = row(game, 0);
        onlyCloudAt(next, 320);
        // Low enough that a rise does not scroll.
        next->setPositionY(400);
        game->getRole()->setPosition(320, 400 + c.dy);
        step();
        EXPECT_EQ(!game->isJumping(), c.lands);
        EXPECT_EQ(game->getCurPlatform() == next, c.lands);
        EXPECT_EQ(MiniGame::score(), c.lands ? 1 : 0);
        if (c.lands) {
            // Landing sets the feet on the line whatever the offset was: from 407.5 or 398 the
            // figure ends at 400. The next row is then null until another jump picks it.
            EXPECT_EQ(game->getRole()->getPositionY(), 400);
            EXPECT_EQ(game->getNextPlatform(), nullptr);
            EXPECT_EQ(playsOf("sfx_point").size(), 1u);
            EXPECT_FLOAT_EQ(gainOf("sfx_point"), 0.2f);
            EXPECT_NE(game->getRole()->getActionByTag(kTagRoleAnimation), nullptr);
        }
        // Cases must not share state: the score is read through the class rather than the game
        // object, and the expected values count from 0.
        TearDown();
        SetUp();
    }
}

TEST_F(CloudTest, AFallPassesThroughItsOwnRowAndRowsOtherThanTheNext) {
    CloudGame* game = startOnFirstRow();
    EXPECT_EQ(MiniGame::score(), 1);
    tap(320, 300);
    EXPECT_EQ(game->getNextPlatform(), row(game, 1));
    clearRow(row(game, 1));
    ASSERT_GT(stepUntil([&] { return game->getSpeedY() < 0; }), 0);

    // Row 0 is the one jumped from and row 2 lies beyond the next. Both get a cloud exactly under
    // the feet, so only their being the wrong row can explain why the fall goes on.
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        CloudPlatform* other = row(game, i);
        onlyCloudAt(other, game->getRole()->getPositionX());
        other->setPositionY(game->getRole()->getPositionY());
        step();
        EXPECT_TRUE(game->isJumping());
    }
    EXPECT_EQ(MiniGame::score(), 1);
}

TEST_F(CloudTest, AStandingFigureRidesItsCloudAndIsHeldAtTheEdgeUntilItFalls) {
    CloudGame* game = startOnFirstRow();
    CloudPlatform* r = row(game, 0);
    const float drift = (r->isMovingLeft() ? -r->getSpeed() : r->getSpeed()) / 60.0f;
    const float x = game->getRole()->getPositionX();
    // Ten frames of drift move the figure at most about 53 points from 320, well short of the
    // edges where it would be held.
    step(10);
    EXPECT_NEAR(game->getRole()->getPositionX(), x + 10 * drift, 1e-3);
    EXPECT_FALSE(game->isJumping());

    // Near the edge it drifts toward, the figure stops at 30 from it while the cloud goes on.
    const float edge = r->isMovingLeft() ? 30 : 610;
    const float start = r->isMovingLeft() ? 60 : 580;
    onlyCloudAt(r, start);
    game->getRole()->setPositionX(start);
    // The position is clamped to the edge, so it can be compared exactly. The 30 points to it take
    // at most 9 frames, even at the slowest drift of 3.67.
    const int held = stepUntil([&] { return game->getRole()->getPositionX() == edge; }, 60);
    ASSERT_GT(held, 0);
    const int fell = stepUntil([&] { return game->isJumping(); }, 120);
    ASSERT_GT(fell, 0);
    EXPECT_EQ(game->getRole()->getPositionX(), edge);
    // The figure falls once the cloud's centre is 55 away, the same side limit as for landing. One
    // frame of drift is allowed for, as the check and the cloud's move need not fall at the same
    // point of the frame. The fall starts from speed 0.
    EXPECT_GE(std::fabs(r->getClouds().at(0)->getPositionX() - edge), 55 - std::fabs(drift));
    EXPECT_EQ(game->getSpeedY(), 0);
}

TEST_F(CloudTest, AReviveWaitsForACloudInReachOfItsRow) {
    // Role 1 has two lives, so this fall leaves one and a revive is due.
    CloudGame* game = startOnFirstRow(1);
    CloudPlatform* r = row(game, 0);
    tap(320, 300);
    // Row 0 needs no clearing, because a fall does not land on the row it was jumped from.
    clearRow(row(game, 1));
    ASSERT_GT(stepUntil([&] { return MiniGame::lives() == 1; }), 0);
    EXPECT_EQ(playsOf("sfx_hit").size(), 1u);
    EXPECT_TRUE(game->isRevivePending());
    EXPECT_FALSE(game->isJumping());

    // Nothing in reach: the figure waits below the screen, and no further life is lost.
    clearRow(r);
    // Half a second below the screen would cost further lives if the waiting figure were still
    // treated as falling.
    step(30);
    EXPECT_TRUE(game->isRevivePending());
    EXPECT_LT(game->getRole()->getPositionY(), -180);
    EXPECT_EQ(MiniGame::lives(), 1);

    // A cloud in from the far side is too far from the entry edge; one near it is taken.
    const float w = 640;
    const float entry = r->isMovingLeft() ? w : 0;
    // For a row moving left the entry edge is 640: a cloud at 100 is 540 away and refused, one at
    // 540 is 100 away and taken. Such a cloud still has most of the window to cross with the
    // figure on it.
    const float farX = r->isMovingLeft() ? 100 : w - 100, nearX = r->isMovingLeft() ? w - 100 : 100;
    onlyCloudAt(r, farX);
    step();
    EXPECT_TRUE(game->isRevivePending());
    onlyCloudAt(r, nearX);
    step();
    EXPECT_FALSE(game->isRevivePending());
    const float placedX = game->getRole()->getPositionX();
    // The tolerance is far below the 3.67 points a row drifts in a frame, so the figure must be
    // placed where the cloud was before that frame's drift.
    EXPECT_NEAR(placedX, nearX, 0.01);
    EXPECT_LT(std::fabs(placedX - entry), 320);
    EXPECT_EQ(game->getRole()->getPositionY(), r->getPositionY());
    EXPECT_NE(game->getRole()->getActionByTag(CloudGame::kTagReviveBlink), nullptr);
    EXPECT_NE(game->getRole()->getActionByTag(kTagRoleAnimation), nullptr);
    // Coming back to a row already landed on does not score again.
    EXPECT_EQ(MiniGame::score(), 1);

    // It stands on the row again and can jump from it.
    step();
    EXPECT_FALSE(game->isJumping());
    tap(320, 300);
    EXPECT_TRUE(game->isJumping());
}

TEST_F(CloudTest, AFallBeforeAnyRowGoesBackToTheGroundWhileItLasts) {
    CloudGame* game = start(2);
    tap(320, 300);
    tap(320, 300);
    clearRow(row(game, 0));
    // Role 2 starts with four lives, so three are left after the first fall. No row has been
    // landed on yet, which leaves the ground as the place to return to.
    ASSERT_GT(stepUntil([&] { return MiniGame::lives() == 3; }), 0);
    EXPECT_TRUE(game->isOnGround());
    EXPECT_FALSE(game->isJumping());
    EXPECT_EQ(game->getRole()->getPosition(), game->getGround()->getPosition());
    EXPECT_NE(game->getRole()->getActionByTag(CloudGame::kTagReviveBlink), nullptr);

    // With the ground gone, nothing is restored and every frame below the screen costs a life.
    game->getGround()->setPositionY(-1000);
    tap(320, 300);
    clearRow(row(game, 0));
    step();
    // Once far below the screen, the ground is dropped and its getter gives null, so later code
    // must test it before use.
    EXPECT_EQ(game->getGround(), nullptr);
    ASSERT_GT(stepUntil([&] { return MiniGame::lives() == 2; }), 0);
    step();
    EXPECT_EQ(MiniGame::lives(), 1);
    step();
    EXPECT_EQ(MiniGame::lives(), 0);
    EXPECT_EQ(game->getState(), MiniGame::kStateOver);
}

TEST_F(CloudTest, ARowBelowTheScreenGoesAboveTheHighestWithFreshClouds) {
    CloudGame* game = start();
    tap(320, 300);
    tap(320, 300);
    // Both rows are below the screen at once, which shows the order: row 4 goes 300 above row 11
    // with the opposite direction, and is then itself the highest when row 2 follows a frame
    // later.
    CloudPlatform *a = row(game, 2), *b = row(game, 4);
    a->setPositionY(-100);
    b->setPositionY(-100);
    CloudPlatform* top = row(game, 11);
    const bool topLeft = top->isMovingLeft();
    step();
    // One a frame, the later in the list first.
    EXPECT_EQ(a->getPositionY(), -100);
    EXPECT_EQ(b->getPositionY(), top->getPositionY() + 300);
    EXPECT_EQ(b->isMovingLeft(), !topLeft);
    // Lined up from 0, then one frame of drift (further clouds may already have come round).
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR(b->getClouds().at(c)->getPositionX(),
                    c * b->getGap() + (b->isMovingLeft() ? -1 : 1) * b->getSpeed() / 60.0f, 1e-3);
    step();
    EXPECT_EQ(a->getPositionY(), b->getPositionY() + 300);
    EXPECT_EQ(a->isMovingLeft(), !b->isMovingLeft());
}

TEST_F(CloudTest, BackgroundTilesWrapUpward) {
    CloudGame* game = start();
    tap(320, 300);
    tap(320, 300);
    // At -569 the tile is just past -568, where its centre is half a window below the bottom edge,
    // so the next frame puts it above the other tile.
    game->getBackground(0)->setPositionY(-569);
    step();
    EXPECT_EQ(game->getBackground(0)->getPositionY(), game->getBackground(1)->getPositionY() + 1135);
}

TEST_F(CloudTest, TheLastFallEndsTheRunWithoutABlinkAndTheRowsDriftOn) {
    CloudGame* game = start();
    tap(320, 300);
    tap(320, 300);
    clearRow(row(game, 0));
    ASSERT_GT(stepUntil([&] { return game->getState() == MiniGame::kStateOver; }), 0);
    const unsigned hit = playsOf("sfx_hit").at(0);
    // With no life left there is neither a blink nor a wing animation, unlike after a revive.
    EXPECT_EQ(game->getRole()->getNumberOfRunningActions(), 0u);
    // Both positions are taken before the wait: afterwards the figure must be where it was, while
    // the clouds must have moved.
    const float y = game->getRole()->getPositionY();
    const float cloudX = row(game, 3)->getClouds().at(0)->getPositionX();
    ASSERT_GT(stepUntil([&] { return !playsOf("sfx_swooshing").empty(); }), 0);
    EXPECT_EQ(playsOf("sfx_swooshing").at(0) - hit, 53u);
    EXPECT_EQ(game->getRole()->getPositionY(), y);
    EXPECT_NE(row(game, 3)->getClouds().at(0)->getPositionX(), cloudX);
    EXPECT_EQ(Global::GetInstance()->m_pGameLayer, game);
}

}  // namespace
