// The batter driven frame by frame in the headless director.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Global.h"
#include "core/Slots.h"
#include "core/ValueSystem.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "games/BaseballGame.h"
#include "games/GameCatalogue.h"
#include "tests/games/PlayTestSupport.h"

using namespace pm;

namespace {

using Ball = BaseballGame::tBaseball;

class BaseballTest : public gametest::PlayTest {
protected:
    BaseballGame* start(int role = 0) {
        auto* game = startGame<BaseballGame>(kGameBaseball, role);
        EXPECT_NE(game, nullptr);
        return game;
    }

    // Starts the run without a throw in flight yet.
    BaseballGame* play(int role = 0) {
        BaseballGame* game = start(role);
        tap(320, 300);
        step();
        return game;
    }

    // Where the swing is judged.
    static Vec2 hitPoint(BaseballGame* game) { return game->getRole()->getPosition() + Vec2(20, -10); }

    // A ball or bomb of our own at (x, y), moving as given.
    // Returns its index: the list is rebuilt every frame, so keep no reference into it.
    static size_t add(BaseballGame* game, bool bomb, float x, float y, float speedX = 0, float speedY = 0,
                      float spin = 1000) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(bomb ? "baseball_bomb.png" : "baseball_ball.png");
        sprite->setPosition(x, y);
        if (bomb) sprite->setTag(BaseballGame::kTagBomb);
        game->addChild(sprite);
        game->balls().push_back({sprite, speedX, speedY, spin, false});
        return game->balls().size() - 1;
    }

    static int missLabels(BaseballGame* game) {
        int count = 0;
        for (Node* child : game->getChildren())
            count += showsFrame(child, "baseball_miss.png") ? 1 : 0;
        return count;
    }
};

TEST_F(BaseballTest, ReadyWaitsForeverAndTheFirstTouchOnlyStarts) {
    BaseballGame* game = start(0);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getGroundY(), 348);
    EXPECT_EQ(game->getRole()->getPosition(), Vec2(105, 442));
    EXPECT_EQ(game->getTarget(), Vec2(55, 358));
    EXPECT_EQ(game->getLifeIcons().size(), 1u);

    step(600);
    EXPECT_EQ(game->getState(), MiniGame::kStateReady);
    EXPECT_TRUE(game->getBalls().empty());
    EXPECT_EQ(MiniGame::lives(), 1);

    tap(320, 300);
    step();
    EXPECT_EQ(game->getState(), MiniGame::kStatePlaying);
    EXPECT_FALSE(game->isSwinging());
    EXPECT_TRUE(playsOf("sfx_swing").empty());
}

TEST_F(BaseballTest, ThrowsComeEvery1_4SecondsAimedAtTheTarget) {
    BaseballGame* game = play();
    const unsigned started = frame();
    std::vector<unsigned> throws;
    Ball first{};
    Vec2 firstAt;
    for (int i = 0; i < 400 && throws.size() < 3; ++i) {
        step();
        for (Ball& ball : game->balls()) {
            if (ball.hit) continue;
            if (throws.empty()) {
                first = ball;
                firstAt = ball.pBall->getPosition();
            }
            throws.push_back(frame());
            ball.hit = true;  // taken as struck, so that it leaves without a miss
        }
    }
    ASSERT_EQ(throws.size(), 3u);
    // 1.4 s of 1/60 steps, counted from the touch's frame.
    EXPECT_NEAR(static_cast<int>(throws[0] - started), 84, 1);
    EXPECT_EQ(throws[1] - throws[0], throws[0] - started + 1);
    EXPECT_EQ(throws[2] - throws[1], throws[1] - throws[0]);
    EXPECT_EQ(MiniGame::lives(), 1);

    // A fresh throw: just beyond the right edge, at rest vertically, fast enough to reach the target.
    const Ball& ball = first;
    EXPECT_EQ(firstAt.x, 670);
    const float y0 = firstAt.y;
    EXPECT_GE(y0, 348 + 220);
    EXPECT_LE(y0, 348 + 540);
    EXPECT_EQ(y0, std::floor(y0));
    EXPECT_EQ(ball.speedY, 0);
    const float fall = std::sqrt(2 * (y0 - 358) / 1200);
    EXPECT_NEAR(ball.speedX, (670 - 55) / fall, 1e-3f);
    EXPECT_GE(ball.spin, 800);
    EXPECT_LE(ball.spin, 2000);
}

TEST_F(BaseballTest, TheSwingIsJudgedATenthOfASecondAfterTheTouchByDistanceAlone) {
    BaseballGame* game = play();
    const Vec2 p = hitPoint(game);
    // High above the bat, but straight over it: it counts.
    add(game, false, p.x, 1000);
    tap(320, 300);
    const unsigned touched = frame() + 1;
    ASSERT_EQ(playsOf("sfx_swing").size(), 1u);
    EXPECT_EQ(playsOf("sfx_swing")[0], touched);
    EXPECT_TRUE(game->isSwinging());
    step(6);
    EXPECT_EQ(MiniGame::score(), 0);
    step();
    EXPECT_EQ(MiniGame::score(), 1);
    EXPECT_EQ(playsOf("sfx_crack"), std::vector<unsigned>{touched + 6});
}

TEST_F(BaseballTest, StrikeReachAndHowTheBallFliesOff) {
    struct Case {
        bool bomb;
        float dx;  // from the hit point
        float dy;
        const char* sound;   // nullptr: not struck
        float keepX, keepY;  // speed factors
    };
    const Case cases[] = {
        {false, 0, 0, "sfx_crack", -2, -1.5f},   {false, -23.5f, 300, "sfx_crack", -2, -1.5f},
        {false, 24, 1, "sfx_bunt", 0.5f, -1},    {false, -30, -1, "sfx_bunt", -2, 0.5f},
        {false, 47.5f, 0, "sfx_bunt", -2, 0.5f}, {false, 48, 0, nullptr, 1, 1},
        {true, 71.5f, 400, "sfx_explo", 1, 1},   {true, -72, 0, nullptr, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bomb ? "bomb" : "ball") << " dx " << c.dx << " dy " << c.dy);
        BaseballGame* game = play();
        const Vec2 p = hitPoint(game);
        add(game, c.bomb, p.x + c.dx, p.y + c.dy, 300, -200);
        game->swingSch(0);
        const Ball& ball = game->getBalls().front();
        const bool struck = c.sound != nullptr;
        EXPECT_EQ(playsOf(c.sound ? c.sound : "sfx_crack").size(), struck ? 1u : 0u);
        EXPECT_EQ(MiniGame::score(), struck && !c.bomb ? 1 : 0);
        EXPECT_EQ(ball.hit, struck && !c.bomb);
        EXPECT_EQ(ball.speedX, 300 * c.keepX);
        EXPECT_EQ(ball.speedY, -200 * c.keepY);
        EXPECT_EQ(game->isBombHit(), c.bomb && struck);
        EXPECT_EQ(ball.pBall->isVisible(), !(c.bomb && struck));
        // A struck ball is not judged again.
        game->swingSch(0);
        EXPECT_EQ(MiniGame::score(), struck && !c.bomb ? 1 : 0);
        TearDown();
        SetUp();
    }
}

TEST_F(BaseballTest, TouchesDuringASwingAndAfterABombDoNothing) {
    BaseballGame* game = play();
    tap(320, 300);
    step(20);
    tap(320, 300);
    step(8);
    EXPECT_EQ(playsOf("sfx_swing").size(), 1u);
    step(3);  // 0.5 s after the touch the bat is ready again
    EXPECT_FALSE(game->isSwinging());
    tap(320, 300);
    step();
    EXPECT_EQ(playsOf("sfx_swing").size(), 2u);

    step(40);
    const Vec2 p = hitPoint(game);
    add(game, true, p.x, 900);
    tap(320, 300);
    step(10);
    ASSERT_TRUE(game->isBombHit());
    step(40);
    tap(320, 300);
    step();
    EXPECT_EQ(playsOf("sfx_swing").size(), 3u);
    EXPECT_EQ(game->getState(), MiniGame::kStatePlaying);
}

TEST_F(BaseballTest, AStruckBombEndsTheRun1_16SecondsLaterWhateverTheLives) {
    BaseballGame* game = play(2);
    ASSERT_EQ(MiniGame::lives(), 4);
    const Vec2 p = hitPoint(game);
    add(game, true, p.x, 900);
    // A ball in flight when the bomb goes keeps flying and still costs its life.
    add(game, false, 300, 700, 600, 0);
    tap(320, 300);
    step(7);
    ASSERT_TRUE(game->isBombHit());
    const unsigned blast = playsOf("sfx_explo").at(0);
    EXPECT_TRUE(showsFrame(game->getRole(), "baseball_role3_explo.png"));
    ASSERT_NE(childShowing(game, "effect_bomb.png"), nullptr);

    int over = -1;
    for (int i = 1; i <= 120 && over < 0; ++i) {
        step();
        if (game->getState() == MiniGame::kStateOver) over = i;
        // No throw follows the bomb.
        EXPECT_LE(game->getBalls().size(), 2u);
    }
    ASSERT_GT(over, 0);
    // 0.3 + 0.08 + 0.18 + 0.6 s, its clock starting on the frame after the blast.
    EXPECT_EQ(frame() - blast, 71u);
    EXPECT_EQ(MiniGame::lives(), 0);
    EXPECT_EQ(Global::GetInstance()->m_pGameLayer, game);
    EXPECT_FALSE(game->getScoreLabel()->isVisible());
    for (Node* child : game->getChildren())
        EXPECT_EQ(dynamic_cast<LayerColor*>(child), nullptr);
    EXPECT_EQ(playsOf("sfx_hit").size(), 0u);
}

TEST_F(BaseballTest, AMissDuringTheBombsFlashEndsTheRunFirst) {
    BaseballGame* game = play(0);
    const Vec2 p = hitPoint(game);
    add(game, true, p.x, 900);
    add(game, false, 0, 700, 1800, 0);  // leaves at once, the miss lands 0.6 s later
    tap(320, 300);
    step(7);
    ASSERT_TRUE(game->isBombHit());
    step(40);
    ASSERT_EQ(game->getState(), MiniGame::kStateOver);
    EXPECT_EQ(MiniGame::lives(), 0);
    const float shownX = game->getBalls().front().pBall->getPositionX();
    step(60);  // the flash's end finds the run over
    EXPECT_EQ(game->getState(), MiniGame::kStateOver);
    EXPECT_EQ(MiniGame::lives(), 0);
    EXPECT_EQ(game->getBalls().front().pBall->getPositionX(), shownX);
}

TEST_F(BaseballTest, BallsLeavingTogetherEachGoOnceAndEachMissCostsItsLife) {
    BaseballGame* game = play(2);
    add(game, false, -29, 700, 120, 0);                                  // a miss
    add(game, false, 500, 900, 0, 0);                                    // stays
    add(game, false, -29, 800, 120, 0);                                  // a miss
    add(game, true, -29, 600, 120, 0);                                   // a passing bomb costs nothing
    game->balls().at(add(game, false, 669.5f, 700, -60, 0)).hit = true;  // struck, flying off
    Sprite* stays = game->getBalls().at(1).pBall;
    step();
    ASSERT_EQ(game->getBalls().size(), 1u);
    EXPECT_EQ(game->getBalls().front().pBall, stays);
    EXPECT_EQ(missLabels(game), 2);
    EXPECT_EQ(MiniGame::lives(), 4);
    step(37);
    EXPECT_EQ(MiniGame::lives(), 2);
    EXPECT_FALSE(game->getLifeIcons().at(2)->isVisible());
    EXPECT_TRUE(game->getLifeIcons().at(1)->isVisible());
    EXPECT_EQ(missLabels(game), 0);
    // No sound, no blink: a miss only costs the life.
    EXPECT_TRUE(playsOf("sfx_hit").empty());
    EXPECT_EQ(game->getState(), MiniGame::kStatePlaying);
}

TEST_F(BaseballTest, TheLastMissHandsOverAtOnce) {
    BaseballGame* game = play(0);
    add(game, false, -29, 700, 120, 0);
    step(38);
    EXPECT_EQ(game->getState(), MiniGame::kStateOver);
    EXPECT_EQ(Global::GetInstance()->m_pGameLayer, game);
    EXPECT_EQ(playsOf("sfx_swooshing").size(), 1u);
    EXPECT_EQ(game->getPosition(), Vec2(0, 0));  // no shake
    EXPECT_EQ(activity.adsShown, 1);

    // Nothing moves once the run is over.
    Sprite* ball = game->getBalls().at(add(game, false, 300, 700, 600, 0)).pBall;
    step(30);
    EXPECT_EQ(ball->getPositionX(), 300);
}

TEST_F(BaseballTest, TheGroundBounceKeepsTwoThirdsOfTheFallAndHalfTheSpin) {
    BaseballGame* game = play();
    const float ground = game->getGroundY();
    add(game, false, 400, ground + 5, 0, -600, 1200);
    step();
    const Ball& ball = game->getBalls().back();
    const float fall = -600 - 20.000002f;
    EXPECT_EQ(ball.speedY, -2 * fall / 3);
    EXPECT_EQ(ball.spin, 600);
    EXPECT_EQ(playsOf("sfx_grass").size(), 1u);
    EXPECT_GT(ball.pBall->getPositionY(), ground + 5);
}

}  // namespace
