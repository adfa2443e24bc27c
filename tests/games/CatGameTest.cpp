// The cat on its lamps, driven frame by frame in the headless director.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Global.h"
#include "core/Slots.h"
#include "core/ValueSystem.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionInterval.h"
#include "games/CatGame.h"
#include "games/GameCatalogue.h"
#include "tests/games/PlayTestSupport.h"

using namespace pm;

namespace {

// Drives the cat game frame by frame and compares positions, speeds, sounds and lives with values
// worked out by hand. Most tests begin in the air through startJumping, which lifts the lamps out
// of reach, then bring one lamp back with hangAtFeetNextFrame so that a catch falls on a chosen
// frame. That helper and the flight test repeat the game's own motion: kGravity comes off the
// vertical speed once a frame, and the height then changes by a sixtieth of the new speed. Role 0
// gives one life, role 1 two and role 2 four, so the role picks how many falls a test can watch.
constexpr float kGravity = 36.666668f;

class CatTest : public gametest::PlayTest {
protected:
    CatGame* start(int role = 0) {
        CatGame* game = startGame<CatGame>(kGameCat, role);
        // A non-fatal check, because gtest's ASSERT macros return void and cannot be used in a
        // function that returns a value. A caller may therefore still receive null.
        EXPECT_NE(game, nullptr);
        return game;
    }

    // Started and in the air, every lamp hung far out of reach.
    CatGame* startJumping(int role = 0) {
        // Two taps are needed, as the first one just starts the play and the second jumps. The
        // lamps are raised in between, so the jump cannot end in an unplanned catch.
        CatGame* game = start(role);
        tap(320, 300);
        for (const auto& light : game->getLights())
            light.pLight->setPositionY(light.pLight->getPositionY() + 5000);
        tap(320, 300);
        return game;
    }

    // Hangs `light` upright with its catch point where the airborne figure's feet will be after
    // the next frame's move, shifted by `offset`.
    static void hangAtFeetNextFrame(CatGame* game, Sprite* light, Vec2 offset = Vec2()) {
        // The figure must be airborne and a direct child of the game here. While it hangs on a
        // lamp its position is in the lamp's own coordinates, and the sums below would mix two
        // systems.
        Sprite* role = game->getRole();
        const float nextY = role->getPositionY() + (game->getSpeedY() - kGravity) / 60;
        // Distance from the lamp's anchor down to its catch point, which lies 14 points under the
        // sprite's bottom edge. It holds for an upright lamp, hence the rotation of 0.
        const float reach = light->getContentSize().height * light->getAnchorPoint().y + 14;
        light->setRotation(0);
        light->setPosition(role->getPositionX() + 2 + offset.x,
                           nextY - role->getContentSize().height * 0.5f + reach + offset.y);
    }

    static Sprite* lamp(CatGame* game, int i) { return game->getLights().at(i).pLight; }
};

TEST_F(CatTest, LayoutHasFourTilesABoxAndEightLampsInARow) {
    CatGame* game = start();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->getBackgrounds().size(), 4u);
    // Tiles stand 639 apart, centred on 320: 320 - 639 = -319 and 320 + 639 = 959.
    const float xs[] = {-958, -319, 320, 959};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(game->getBackgrounds().at(i)->getPositionX(), xs[i]);
        EXPECT_EQ(game->getBackgrounds().at(i)->getPositionY(), 568);
    }
    EXPECT_EQ(game->getHoldX(), 100);
    EXPECT_EQ(game->getBox()->getPosition(), Vec2(96, 568));
    // The figure stands 4 right of the box's centre and 50 above it, which puts it exactly at the
    // hold x of 100.
    EXPECT_EQ(game->getRole()->getPosition(), Vec2(100, 618));
    EXPECT_EQ(game->getRole()->getLocalZOrder(), 2);
    EXPECT_TRUE(game->isOnBox());
    EXPECT_NE(childShowing(game, "cat_role1_icon.png"), nullptr);

    ASSERT_EQ(game->getLights().size(), 8u);
    EXPECT_EQ(lamp(game, 0)->getPositionX(), 560);
    EXPECT_EQ(lamp(game, 0)->getRotation(), 0);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const auto& light = game->getLights().at(i);
        if (i > 0) {
            // With 420 between neighbours and the first at 560, the last lamp hangs at 560 + 7 *
            // 420 = 3500.
            EXPECT_EQ(light.pLight->getPositionX(), lamp(game, i - 1)->getPositionX() + 420);
        }
        EXPECT_GE(light.pLight->getPositionY(), 448 + 908);
        EXPECT_LE(light.pLight->getPositionY(), 688 + 908);
        EXPECT_GE(std::fabs(light.speed), 18);
        EXPECT_LE(std::fabs(light.speed), 22);
        EXPECT_LE(std::fabs(light.pLight->getRotation()), 9);
        EXPECT_FALSE(CatGame::isCaught(light.pLight));
        EXPECT_TRUE(light.pLight->getChildByTag(CatGame::kTagLightBeam)->isVisible());
    }
}

TEST_F(CatTest, FirstTouchOnlyStartsAndLampsHangStillBeforeIt) {
    CatGame* game = start();
    std::vector<float> rotations;
    for (const auto& light : game->getLights())
        rotations.push_back(light.pLight->getRotation());
    // A second of frames without a touch must leave each lamp's rotation exactly as it was laid
    // out.
    step(60);
    for (size_t i = 0; i < rotations.size(); ++i)
        EXPECT_EQ(lamp(game, static_cast<int>(i))->getRotation(), rotations[i]);

    tap(320, 300);
    step();
    EXPECT_EQ(game->getState(), MiniGame::kStatePlaying);
    EXPECT_TRUE(playsOf("sfx_wing").empty());
    EXPECT_FALSE(game->isJumping());
    EXPECT_TRUE(game->isOnBox());
    EXPECT_NE(lamp(game, 1)->getRotation(), rotations[1]);

    tap(320, 300);
    EXPECT_TRUE(game->isJumping());
    EXPECT_FALSE(game->isOnBox());
    EXPECT_EQ(game->getSpeedX(), 400);
    EXPECT_EQ(game->getSpeedY(), 1000);
    EXPECT_TRUE(showsFrame(game->getRole(), "cat_role1_jump.png"));
    // The jump sets speeds and the picture at once, but the figure does not move until the next
    // frame.
    EXPECT_EQ(game->getRole()->getPosition(), Vec2(100, 618));
    step();
    ASSERT_EQ(playsOf("sfx_wing").size(), 1u);
    EXPECT_FLOAT_EQ(gainOf("sfx_wing"), 0.8f);
}

TEST_F(CatTest, TheAirborneFigureKeepsItsScreenXWhileTheWorldScrollsAndTouchesDoNothing) {
    CatGame* game = startJumping();
    const float boxX = game->getBox()->getPositionX();
    // A model of the flight, compared exactly, so the order counts: gravity first, then the move.
    // Frame 1 gives 1000 - 36.67 = 963.33 and 618 + 963.33 / 60 = 634.06; moving first would give
    // 634.67.
    float speed = 1000, y = 618;
    for (int i = 1; i <= 20; ++i) {
        // Taps on frames 3, 6 and so on up to 18 must not disturb the speed, and the single wing
        // sound checked after the loop shows that none of them jumped.
        if (i % 3 == 0) tap(320, 300);
        step();
        speed -= kGravity;
        y += speed / 60;
        ASSERT_EQ(game->getSpeedY(), speed) << i;
        ASSERT_EQ(game->getRole()->getPositionY(), y) << i;
        EXPECT_EQ(game->getRole()->getPositionX(), 100);
    }
    EXPECT_EQ(playsOf("sfx_wing").size(), 1u);
    // The horizontal speed moves the world instead of the figure: 20 frames at 400 / 60 shift the
    // box left by about 133.3. The tolerance absorbs the rounding of 20 separate additions.
    EXPECT_NEAR(game->getBox()->getPositionX(), boxX - 20 * 400.0f / 60, 1e-3);
    // Tilted nose up while rising, within the limit.
    EXPECT_LT(game->getRole()->getRotation(), 0);
    EXPECT_GE(game->getRole()->getRotation(), -30);
}

TEST_F(CatTest, ACatchHangsTheFigureOnTheLampScoresAndHoldsFourSeconds) {
    struct Case {
        const char* what;
        int framesBefore;
        Vec2 offset;
        bool caught;
    };
    // The speed passes zero after about 27 frames, so 0 frames before the catch means rising and
    // 40 means falling, at 1000 - 40 * 36.67 = -467. The last two cases bracket the catch
    // distance: 85 points still catches, 87 misses.
    const Case cases[] = {
        {"rising", 0, {0, 0}, true},
        {"falling", 40, {0, 0}, true},
        {"85 points off", 40, {85, 0}, true},
        {"87 points off", 40, {0, -87}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CatGame* game = startJumping();
        step(c.framesBefore);
        Sprite* light = lamp(game, 2);
        hangAtFeetNextFrame(game, light, c.offset);
        step();
        EXPECT_EQ(game->isJumping(), !c.caught);
        EXPECT_EQ(game->getRole()->getParent() == light, c.caught);
        EXPECT_EQ(CatGame::isCaught(light), c.caught);
        EXPECT_EQ(MiniGame::score(), c.caught ? 1 : 0);
        EXPECT_EQ(playsOf("sfx_point").size(), c.caught ? 1u : 0u);
        if (c.caught) {
            EXPECT_EQ(game->getLightTime(), 4.0f);
            EXPECT_EQ(game->getScoreLabel()->getString(), "1");
            EXPECT_FLOAT_EQ(gainOf("sfx_point"), 0.2f);
            // The figure slides to the lamp's bottom in 0.2 s.
            step(13);
            // This position is relative to the lamp, now the figure's parent. The 13 steps cover
            // the 12 frames of the slide plus one.
            EXPECT_EQ(game->getRole()->getPosition(), Vec2(light->getContentSize().width * 0.5f - 5, 106));
        }
        // Score and sounds are expected per case, so the fixture is rebuilt between cases. Ending
        // on SetUp leaves gtest's own final TearDown something to tear down.
        TearDown();
        SetUp();
    }
}

TEST_F(CatTest, ACaughtLampCannotBeCaughtAgainUntilRecycled) {
    CatGame* game = startJumping();
    Sprite* light = lamp(game, 2);
    hangAtFeetNextFrame(game, light);
    step();
    ASSERT_EQ(game->getRole()->getParent(), light);
    step(20);

    // Off it again, and it swings straight back under the feet: no catch.
    tap(320, 300);
    // Called after the tap, once the figure has left the lamp, so the helper reads a position in
    // the game's coordinates.
    hangAtFeetNextFrame(game, light);
    step();
    EXPECT_TRUE(game->isJumping());
    EXPECT_EQ(MiniGame::score(), 1);

    // Once it has gone off the left and come back on the right, it can be caught again.
    const float before = lamp(game, 0)->getPositionX();
    // Far enough left for the next frame to recycle the lamp, which clears its caught mark and
    // puts it beyond the first lamp.
    light->setPositionX(-1000);
    step();
    EXPECT_FALSE(CatGame::isCaught(light));
    EXPECT_GT(light->getPositionX(), before);
    hangAtFeetNextFrame(game, light);
    step();
    EXPECT_EQ(game->getRole()->getParent(), light);
    EXPECT_EQ(MiniGame::score(), 2);
}

TEST_F(CatTest, TheShockDropsTheFigureStraightDownAndRevivesItOnTheLampWithSixSeconds) {
    CatGame* game = startJumping(1);
    Sprite* light = lamp(game, 2);
    hangAtFeetNextFrame(game, light);
    step();
    ASSERT_EQ(game->getRole()->getParent(), light);

    // The lamp flickers from one second left and shocks below zero.
    const int flicker = stepUntil([&] { return light->getNumberOfRunningActions() > 0; });
    // The hold of 4 s reaches its last second after 3 s, or 180 frames, and drops below zero just
    // after 240. The margin of one frame allows for rounding in the summed frame times.
    EXPECT_NEAR(flicker, 181, 1);
    EXPECT_TRUE(playsOf("sfx_electric").empty());
    const int shock = stepUntil([&] { return !playsOf("sfx_electric").empty(); });
    EXPECT_NEAR(flicker + shock, 241, 1);
    EXPECT_TRUE(game->isJumping());
    // Without horizontal speed the world stands still, so the lamp is still in place for the
    // revival; the unchanged x of lamp and box below confirms it.
    EXPECT_EQ(game->getSpeedX(), 0);
    EXPECT_EQ(game->getRole()->getParent(), game);
    // The shock's two frames run beside the figure's own animation.
    EXPECT_EQ(game->getRole()->getNumberOfRunningActions(), 2u);
    const Vec2 shockedAt = game->getRole()->getPosition();
    const float lightX = light->getPositionX(), boxX = game->getBox()->getPositionX();

    // Falling from rest, nothing scrolls.
    const int fall = stepUntil([&] { return MiniGame::lives() == 1; });
    ASSERT_GT(fall, 0);
    EXPECT_EQ(light->getPositionX(), lightX);
    EXPECT_EQ(game->getBox()->getPositionX(), boxX);
    EXPECT_EQ(playsOf("sfx_hit").size(), 1u);
    EXPECT_FALSE(game->getLifeIcons().at(1)->isVisible());

    // Back on the lamp that shocked it, lit again, without a point.
    EXPECT_EQ(game->getRole()->getParent(), light);
    // A revived figure sits 10 left of the lamp's middle, where a catch puts it 5 left, and it
    // gets 6 s instead of 4.
    EXPECT_EQ(game->getRole()->getPosition(), Vec2(light->getContentSize().width * 0.5f - 10, 106));
    EXPECT_NE(game->getRole()->getPosition(), shockedAt);
    EXPECT_FALSE(game->isJumping());
    EXPECT_EQ(game->getLightTime(), 6.0f);
    EXPECT_TRUE(CatGame::isCaught(light));
    EXPECT_TRUE(showsFrame(light, "cat_lighton.png"));
    EXPECT_EQ(MiniGame::score(), 1);
    EXPECT_EQ(game->getState(), MiniGame::kStatePlaying);

    // Touches are ignored for 1.5 s.
    ASSERT_TRUE(game->isTouchBlocked());
    tap(320, 300);
    EXPECT_FALSE(game->isJumping());
    const int blocked = stepUntil([&] { return !game->isTouchBlocked(); });
    EXPECT_NEAR(blocked, 90, 1);
    tap(320, 300);
    EXPECT_TRUE(game->isJumping());
    // One sound for the opening jump and one for this jump; the tap during the block made none.
    EXPECT_EQ(playsOf("sfx_wing").size(), 2u);
}

TEST_F(CatTest, AFallWithNoLampReachedGoesBackOnTheBox) {
    CatGame* game = startJumping(1);
    ASSERT_GT(stepUntil([&] { return MiniGame::lives() == 1; }), 0);
    EXPECT_TRUE(game->isOnBox());
    EXPECT_FALSE(game->isJumping());
    EXPECT_EQ(game->getRole()->getParent(), game);
    EXPECT_EQ(game->getRole()->getLocalZOrder(), 0);
    // The box scrolled left during the jump, so the figure is placed relative to where the box is
    // now, not at the hold x.
    EXPECT_EQ(game->getRole()->getPosition(), Vec2(game->getBox()->getPositionX() + 4, 618));
    EXPECT_TRUE(game->isTouchBlocked());

    // The box eases back until the figure stands at the hold x again.
    step(400);
    // Both ease back together and keep their 4 points of distance: 96 + 4 = 100.
    EXPECT_NEAR(game->getRole()->getPositionX(), 100, 0.5);
    EXPECT_NEAR(game->getBox()->getPositionX(), 96, 0.5);
}

TEST_F(CatTest, WithTheBoxGoneAndNoLampReachedEveryFrameCostsALife) {
    CatGame* game = startJumping(2);
    // Far off the left, the box is dropped for good on the next frame and the pointer becomes
    // null. With no lamp caught either, the figure has nowhere to revive and stays fallen, so the
    // three lives left go in three frames.
    game->getBox()->setPositionX(-2000);
    step();
    EXPECT_EQ(game->getBox(), nullptr);
    const int first = stepUntil([&] { return MiniGame::lives() == 3; });
    ASSERT_GT(first, 0);
    for (int left = 2; left >= 0; --left) {
        step();
        EXPECT_EQ(MiniGame::lives(), left);
    }
    EXPECT_EQ(game->getState(), MiniGame::kStateOver);
    EXPECT_EQ(playsOf("sfx_hit").size(), 4u);
    EXPECT_FALSE(game->isTouchBlocked());
}

TEST_F(CatTest, TheLastFallEndsTheRunWithoutABlinkAndHandsOver) {
    CatGame* game = startJumping();
    // Role 0 has a single life, so the first fall is also the last.
    ASSERT_GT(stepUntil([&] { return game->getState() == MiniGame::kStateOver; }), 0);
    const unsigned hit = playsOf("sfx_hit").at(0);
    // Frozen: neither its animation nor a blink runs on the figure.
    EXPECT_EQ(game->getRole()->getNumberOfRunningActions(), 0u);
    const float y = game->getRole()->getPositionY();
    ASSERT_GT(stepUntil([&] { return !playsOf("sfx_swooshing").empty(); }), 0);
    EXPECT_EQ(playsOf("sfx_swooshing").at(0) - hit, 53u);
    // The height read at the end of the run must survive the frames up to the swoosh, which shows
    // that the fall has stopped.
    EXPECT_EQ(game->getRole()->getPositionY(), y);
    EXPECT_EQ(Global::GetInstance()->m_pGameLayer, game);

    backKey();
    step(60);
    EXPECT_EQ(MiniGame::runningGame(), nullptr);
}

TEST_F(CatTest, ARecycledLampGoesRightOfTheRightmostAndKeepsItsSwing) {
    CatGame* game = startJumping();
    Sprite* light = lamp(game, 1);
    hangAtFeetNextFrame(game, light);
    step();
    ASSERT_TRUE(CatGame::isCaught(light));
    // Darkened by hand so that the checks on the lit picture and the beam prove that recycling
    // lights the lamp again.
    game->lightOffCB(light);  // dark, as after a flicker
    // Takes the figure off the lamp before the lamp is moved, and sets the world scrolling.
    game->onTouchBegan(nullptr, nullptr);

    // Two lamps off the left in the same frame: only the later one in the list moves.
    lamp(game, 0)->setPositionX(-900);
    light->setPositionX(-900);
    // The rightmost hangs low: the new one may be at most 30 points higher.
    lamp(game, 7)->setPositionY(1000);
    // Both are read before the step because recycling draws a new rotation but leaves the speed to
    // its normal swing update, which uses the old rotation. A rotation of 3, for example, takes 3
    // * 8 / 60 = 0.4 off the speed.
    const float speed = game->getLights().at(1).speed;
    const float rotation = light->getRotation();
    step();
    // Read after the step, so this frame's scroll is already in it and the gap is exactly 420.
    const float rightX = lamp(game, 7)->getPositionX();
    EXPECT_LT(lamp(game, 0)->getPositionX(), -900);
    EXPECT_EQ(light->getPositionX(), rightX + 420);
    // The height limit applies here: 1000 + 30.
    EXPECT_EQ(light->getPositionY(), 1030);
    EXPECT_LE(std::fabs(light->getRotation()), 9);
    EXPECT_EQ(light->getRotation(), std::round(light->getRotation()));
    EXPECT_EQ(game->getLights().at(1).speed, speed - rotation * 8 / 60);
    EXPECT_FALSE(CatGame::isCaught(light));
    EXPECT_TRUE(showsFrame(light, "cat_lighton.png"));
    EXPECT_TRUE(light->getChildByTag(CatGame::kTagLightBeam)->isVisible());

    // The next frame takes the other one.
    step();
    EXPECT_GT(lamp(game, 0)->getPositionX(), rightX);
}

TEST_F(CatTest, BackgroundTilesWrapBehindTheRightmostButNeverFromBelowZero) {
    CatGame* game = start();
    tap(320, 300);
    const float xs[] = {-1700, -1000, -900, -800};
    for (int i = 0; i < 4; ++i)
        game->getBackgrounds().at(i)->setPositionX(xs[i]);
    step();  // on the box at the hold x: nothing scrolls
    // The rightmost tile is at -800, and a plain wrap would give -800 + 639 = -161. The base is
    // held at zero or more, so the tile lands at 0 + 639. The one at -1000 is not far enough left
    // to wrap.
    EXPECT_EQ(game->getBackgrounds().at(0)->getPositionX(), 639);
    EXPECT_EQ(game->getBackgrounds().at(1)->getPositionX(), -1000);
}

}  // namespace
