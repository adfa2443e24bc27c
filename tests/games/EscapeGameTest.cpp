// The square arena driven frame by frame in the headless director.

#include <gtest/gtest.h>

#include <cmath>

#include "core/Slots.h"
#include "core/ValueSystem.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "games/EscapeGame.h"
#include "tests/games/GameTestSupport.h"

using namespace pm;

namespace {

class EscapeTest : public gametest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game/4.plist");
        AnimationCache::getInstance()->addAnimationsWithFile("game/4_anim.plist");
    }

    EscapeGame* start(int role = 0) {
        ValueSystem::GetInstance()->setSecureData(kSlotRoleFirst + 3, role);
        // A fresh game each time: the one a table row left runs its last frame first, so it
        // must be gone before the new one resets the slots.
        Director::getInstance()->replaceScene(Scene::create());
        step();
        Director::getInstance()->replaceScene(EscapeGame::createScene());
        step();
        auto* game = dynamic_cast<EscapeGame*>(MiniGame::runningGame());
        EXPECT_NE(game, nullptr);
        return game;
    }

    // Parks every square still in a corner of the outer box, clear of a figure near the centre.
    static void parkSquares(EscapeGame* game) {
        const Vec2 c = game->getCenter();
        const float reach = 300 - 32;
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (int i = 0; i < 4; ++i) {
            EscapeGame::tSquare& square = game->squares()[i];
            square.velocity = Vec2();
            square.pSprite->setPosition(c.x + corners[i][0] * reach, c.y + corners[i][1] * reach);
        }
    }
};

TEST_F(EscapeTest, SquaresStartAtTheInnerCornersOnTheirSlopes) {
    EscapeGame* game = start();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getCenter(), Vec2(320, 488));
    EXPECT_EQ(game->getRole()->getPosition(), Vec2(320, 488));
    EXPECT_EQ(game->getRole()->getLocalZOrder(), 3);
    EXPECT_FLOAT_EQ(game->getScoreTime(), 2.0f);

    // The square art is 64 wide, so b = 52 and the corners are 198 from the centre.
    const Vec2 starts[] = {{122, 290}, {122, 686}, {518, 686}, {518, 290}};
    const Vec2 velocities[] = {{120, -200}, {-120, -200}, {-120, 200}, {120, 200}};
    ASSERT_EQ(game->getSquares().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const EscapeGame::tSquare& square = game->getSquares()[i];
        EXPECT_EQ(square.pSprite->getPosition(), starts[i]);
        EXPECT_FLOAT_EQ(square.velocity.x, velocities[i].x);
        EXPECT_FLOAT_EQ(square.velocity.y, velocities[i].y);
        EXPECT_EQ(square.pFlash->getParent(), square.pSprite);
        EXPECT_EQ(square.pFlash->getOpacity(), 0);
    }
    // The arena frames are drawn over the play.
    EXPECT_EQ(childShowing(game, "escape_outer.png")->getLocalZOrder(), 10);
    EXPECT_EQ(childShowing(game, "escape_inner.png")->getLocalZOrder(), 10);

    // Nothing moves before the first touch.
    step(120);
    EXPECT_EQ(game->getSquares()[0].pSprite->getPosition(), starts[0]);
    EXPECT_EQ(MiniGame::score(), 0);
}

TEST_F(EscapeTest, TheFigureIsSafeWithin200PointsOfTheCentre) {
    struct Case {
        float dx, dy;
        bool hit;
    };
    const Case cases[] = {
        {0, 0, false},    {200, 0, false},    {-200, 0, false},  {0, 200, false},
        {0, -200, false}, {200, -200, false}, {201, 0, true},    {-201, 0, true},
        {0, 201, true},   {0, -201, true},    {200.5f, 0, true}, {-150, 230, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        EscapeGame* game = start();
        tap(320, 100);
        parkSquares(game);
        game->getRole()->setPosition(game->getCenter() + Vec2(c.dx, c.dy));
        step();
        EXPECT_EQ(game->getState(), c.hit ? MiniGame::kStateOver : MiniGame::kStatePlaying);
    }
}

TEST_F(EscapeTest, AFigureLeftOutsideLosesALifeEachTimeItsImmunityEnds) {
    EscapeGame* game = start(2);
    tap(320, 100);
    parkSquares(game);
    game->getRole()->setPosition(game->getCenter() + Vec2(0, 260));
    std::vector<int> losses;
    int lives = MiniGame::lives();
    for (int i = 1; i <= 300 && game->getState() != MiniGame::kStateOver; ++i) {
        step();
        if (MiniGame::lives() != lives) {
            lives = MiniGame::lives();
            losses.push_back(i);
        }
    }
    ASSERT_EQ(losses.size(), 4u);
    EXPECT_EQ(losses[0], 1);
    for (size_t i = 1; i < losses.size(); ++i)
        EXPECT_EQ(losses[i] - losses[i - 1], 61);
}

TEST_F(EscapeTest, ASquarePastTheWallIsPutOnItAndSentBackTheSameFrame) {
    struct Case {
        const char* name;
        Vec2 offset;    // from the centre, just inside the walls it is about to cross
        Vec2 velocity;  // points per second
        Vec2 wall;      // where it must end, from the centre (NAN: free on that axis)
    };
    const float in = 268 - 1;
    const Case cases[] = {
        {"left", {-in, 0}, {-300, 500}, {-268, NAN}},
        {"right", {in, 0}, {300, 500}, {268, NAN}},
        {"bottom", {0, -in}, {300, -500}, {NAN, -268}},
        {"top", {0, in}, {-300, 500}, {NAN, 268}},
        {"top right corner", {in, in}, {300, 500}, {268, 268}},
        {"bottom left corner", {-in, -in}, {-300, -500}, {-268, -268}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EscapeGame* game = start();
        tap(320, 100);
        parkSquares(game);
        game->getRole()->setPosition(game->getCenter() + Vec2(-150, 150));
        EscapeGame::tSquare& square = game->squares()[1];
        square.velocity = c.velocity;
        square.pSprite->setPosition(game->getCenter() + c.offset);
        step();

        const Vec2 at = square.pSprite->getPosition() - game->getCenter();
        const Vec2 v = square.velocity;
        if (!std::isnan(c.wall.x)) {
            EXPECT_EQ(at.x, c.wall.x);
            EXPECT_EQ(v.x > 0, c.velocity.x < 0);
        } else {
            EXPECT_NEAR(at.x, c.offset.x + c.velocity.x / 60, 1e-3);
            EXPECT_EQ(v.x > 0, c.velocity.x > 0);
        }
        if (!std::isnan(c.wall.y)) {
            EXPECT_EQ(at.y, c.wall.y);
            EXPECT_EQ(v.y > 0, c.velocity.y < 0);
        } else {
            EXPECT_NEAR(at.y, c.offset.y + c.velocity.y / 60, 1e-3);
            EXPECT_EQ(v.y > 0, c.velocity.y > 0);
        }
        // The slope holds; the speed is a whole number drawn from 280 to 580.
        EXPECT_NEAR(std::fabs(v.y / v.x), 500.0f / 300, 1e-4);
        const float speed = v.length();
        EXPECT_GE(speed, 280 - 1e-3);
        EXPECT_LE(speed, 580 + 1e-3);
        EXPECT_NEAR(speed, std::round(speed), 1e-3);
        EXPECT_GT(square.pFlash->getOpacity(), 0);
        step(10);
        EXPECT_EQ(square.pFlash->getOpacity(), 0);
        EXPECT_EQ(game->getState(), MiniGame::kStatePlaying);
    }
}

TEST_F(EscapeTest, ASquareOverTheFigureCostsALife) {
    EscapeGame* game = start(1);
    tap(320, 100);
    parkSquares(game);
    const Vec2 role = game->getRole()->getPosition();
    // Edges touching: the square's box ends where the figure's begins.
    game->squares()[2].pSprite->setPosition(role + Vec2(57, 0));
    step();
    EXPECT_EQ(MiniGame::lives(), 1);
    EXPECT_FLOAT_EQ(game->getInvincibleTime(), 1.0f);

    // Within the second of immunity another square costs nothing.
    game->squares()[3].pSprite->setPosition(role);
    step();
    EXPECT_EQ(MiniGame::lives(), 1);
}

TEST_F(EscapeTest, ThePointsComeWithTimeAloneFromFrame121) {
    EscapeGame* game = start();
    tap(320, 100);
    parkSquares(game);
    step(120);
    EXPECT_EQ(MiniGame::score(), 0);
    step();
    EXPECT_EQ(MiniGame::score(), 1);
    EXPECT_EQ(game->getScoreLabel()->getString(), "1");
    step(120);
    EXPECT_EQ(MiniGame::score(), 1);
    step();
    EXPECT_EQ(MiniGame::score(), 2);
}

TEST_F(EscapeTest, TheDragIsRelativeAndTheStarsDriftAgainstIt) {
    EscapeGame* game = start();
    const Vec2 role = game->getRole()->getPosition();
    const Vec2 star = game->getStar()->getPosition();

    // The first touch starts the run; the figure does not jump to the finger but follows it.
    down(100, 100);
    EXPECT_EQ(game->getState(), MiniGame::kStatePlaying);
    EXPECT_EQ(game->getRole()->getPosition(), role);
    parkSquares(game);
    move(130, 120);
    move(140, 80);
    EXPECT_FLOAT_EQ(game->getRole()->getPositionX(), role.x + 40);
    EXPECT_FLOAT_EQ(game->getRole()->getPositionY(), role.y - 20);
    EXPECT_FLOAT_EQ(game->getStar()->getPositionX(), star.x - 4);
    EXPECT_FLOAT_EQ(game->getStar()->getPositionY(), star.y + 2);
    up(140, 80);
    EXPECT_FLOAT_EQ(game->getRole()->getPositionX(), role.x + 40);

    // A new touch drags from wherever the figure is.
    down(600, 1000);
    move(590, 1000);
    EXPECT_FLOAT_EQ(game->getRole()->getPositionX(), role.x + 30);
    EXPECT_FLOAT_EQ(game->getRole()->getPositionY(), role.y - 20);
}

}  // namespace
