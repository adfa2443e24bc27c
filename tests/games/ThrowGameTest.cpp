// The basket drop driven frame by frame in the headless director.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/Slots.h"
#include "core/ValueSystem.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "games/GameRecorder.h"
#include "games/ThrowGame.h"
#include "tests/games/GameTestSupport.h"

using namespace pm;

namespace {

constexpr float kGravity = 66.666672f;

class ThrowTest : public gametest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game/12.plist");
        AnimationCache::getInstance()->addAnimationsWithFile("game/12_anim.plist");
    }

    // A run with its first basket in and the waiting figure settled in the pipe.
    ThrowGame* start(int role = 0) {
        ValueSystem::GetInstance()->setSecureData(kSlotRoleFirst + 11, role);
        // A fresh game each time: the one a table row left runs its last frame first, so it
        // must be gone before the new one resets the slots.
        Director::getInstance()->replaceScene(Scene::create());
        step();
        Director::getInstance()->replaceScene(ThrowGame::createScene());
        step();
        auto* game = dynamic_cast<ThrowGame*>(MiniGame::runningGame());
        EXPECT_NE(game, nullptr);
        if (!game) return nullptr;
        tap(320, 100);
        step(20);
        return game;
    }

    static int plays(const std::string& name) {
        int n = 0;
        for (const auto& record : GameRecorder::sounds()) {
            if (record.name == name) ++n;
        }
        return n;
    }
};

TEST_F(ThrowTest, TheFirstTouchOnlyStartsAndTheFirstBasketIsSlow) {
    Director::getInstance()->replaceScene(ThrowGame::createScene());
    step();
    auto* game = dynamic_cast<ThrowGame*>(MiniGame::runningGame());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getRole(), nullptr);
    EXPECT_EQ(game->getReady()->getLocalZOrder(), 20);
    step(30);
    EXPECT_EQ(game->getBasket(), nullptr);

    tap(320, 100);
    EXPECT_EQ(game->getState(), MiniGame::kStatePlaying);
    EXPECT_EQ(game->getRole(), nullptr);
    EXPECT_EQ(plays("sfx_launch"), 0);

    step();
    ASSERT_NE(game->getBasket(), nullptr);
    ASSERT_NE(game->getRole(), nullptr);
    EXPECT_EQ(game->getBasket()->getPosition(), Vec2(640 + 256, 268));
    EXPECT_EQ(game->getBasket()->getLocalZOrder(), 2);
    EXPECT_TRUE(std::set<int>({300, 350, 400}).count(game->getBasket()->getTag()));
    EXPECT_EQ(game->getBasketCount(), 1);
    EXPECT_GE(game->getSlowPeriod(), 2);
    EXPECT_LE(game->getSlowPeriod(), 4);
    // The figure enters from above the window into the pipe.
    EXPECT_EQ(game->getRole()->getTag(), ThrowGame::kTagRoleWaiting);
    EXPECT_EQ(game->getRole()->getLocalZOrder(), 3);
    step(20);
    EXPECT_NEAR(game->getRole()->getPositionY(), 568 + 160, 1e-3);
    EXPECT_EQ(game->getRole()->getPositionX(), 320);
}

TEST_F(ThrowTest, EverySecondToFourthBasketIsSlow) {
    ThrowGame* game = start();
    ASSERT_NE(game, nullptr);
    std::vector<int> speeds;
    std::vector<int> periods;
    for (int basket = 0; basket < 300; ++basket) {
        ASSERT_NE(game->getBasket(), nullptr);
        speeds.push_back(game->getBasket()->getTag());
        periods.push_back(game->getSlowPeriod());
        // The basket leaves carrying the figure: no life is lost and a new one comes next frame.
        game->getRole()->setTag(ThrowGame::kTagRoleCaught);
        game->getBasket()->setPositionX(-127);
        step(2);
    }
    EXPECT_EQ(MiniGame::lives(), 1);
    std::set<int> slowSeen;
    size_t lastSlow = 0;
    EXPECT_NE(speeds[0], 500);
    for (size_t i = 1; i < speeds.size(); ++i) {
        if (speeds[i] == 500) continue;
        slowSeen.insert(speeds[i]);
        // The period drawn at the last slow basket is the distance to this one.
        EXPECT_EQ(static_cast<int>(i - lastSlow), periods[lastSlow]) << i;
        lastSlow = i;
    }
    EXPECT_EQ(slowSeen, std::set<int>({300, 350, 400}));
}

TEST_F(ThrowTest, TheLandingWindowsBoundsAreExclusive) {
    struct Case {
        float y;   // where the fall would take the figure this frame
        float dx;  // figure x less basket x
        bool caught;
    };
    const float rim = 268;
    const Case cases[] = {
        {rim - 1, 0, true},      {rim - 63.5f, 0, true}, {rim - 64, 0, false},     {rim, 0, false},
        {rim - 10, 63.5f, true}, {rim - 10, 64, false},  {rim - 10, -63.5f, true}, {rim - 10, -64, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << ", " << c.dx);
        ThrowGame* game = start();
        ASSERT_NE(game, nullptr);
        Sprite* role = game->getRole();
        Sprite* basket = game->getBasket();
        basket->setTag(0);  // holds still
        basket->setPositionX(role->getPositionX() - c.dx);
        tap(320, 100);
        ASSERT_EQ(role->getTag(), ThrowGame::kTagRoleFalling);
        // The first frame of the fall moves by one frame of gravity.
        const float drop = (0 - kGravity) / 60;
        float y = c.y - drop;
        for (int i = 0; i < 8 && y + drop != c.y; ++i)
            y = std::nextafter(y, y + drop < c.y ? 1e9f : -1e9f);
        ASSERT_EQ(y + drop, c.y);
        role->setPositionY(y);
        step();
        EXPECT_EQ(role->getTag(), c.caught ? ThrowGame::kTagRoleCaught : ThrowGame::kTagRoleFalling);
        EXPECT_EQ(role->getPositionY(), c.caught ? rim : c.y);
        EXPECT_EQ(MiniGame::score(), c.caught ? 1 : 0);
        EXPECT_EQ(plays("sfx_point"), c.caught ? 1 : 0);
    }
}

TEST_F(ThrowTest, ACaughtFigureRidesAwayAndIsReplacedWithTheNextBasket) {
    ThrowGame* game = start();
    ASSERT_NE(game, nullptr);
    Sprite* basket = game->getBasket();
    basket->setPositionX(320);
    basket->setTag(0);
    tap(320, 100);
    // 460 points above the rim at 4000 a second squared: caught within 30 frames.
    for (int i = 0; i < 30 && game->getRole()->getTag() != ThrowGame::kTagRoleCaught; ++i)
        step();
    ASSERT_EQ(game->getRole()->getTag(), ThrowGame::kTagRoleCaught);
    const float offset = game->getRole()->getPositionX() - basket->getPositionX();
    basket->setTag(300);
    step(10);
    EXPECT_FLOAT_EQ(basket->getPositionX(), 320 - 50);
    EXPECT_FLOAT_EQ(game->getRole()->getPositionX() - basket->getPositionX(), offset);
    // Touches while it rides do nothing.
    tap(320, 100);
    EXPECT_EQ(plays("sfx_launch"), 1);

    basket->setPositionX(-127);
    step();
    EXPECT_EQ(game->getBasket(), nullptr);
    EXPECT_EQ(MiniGame::lives(), 1);
    step();
    // A new figure, entering from above the window.
    EXPECT_EQ(game->getRole()->getTag(), ThrowGame::kTagRoleWaiting);
    EXPECT_GT(game->getRole()->getPositionY(), 568 + 160);
    EXPECT_EQ(game->getRole()->getPositionX(), 320);
}

TEST_F(ThrowTest, OneBasketCostsAtMostOneLife) {
    ThrowGame* game = start(2);
    ASSERT_NE(game, nullptr);
    // A figure dropped far from the basket falls past the bottom.
    game->getBasket()->setPositionX(900);
    tap(320, 100);
    tap(320, 100);  // a touch while it falls does nothing
    EXPECT_EQ(plays("sfx_launch"), 1);
    for (int i = 0; i < 60 && MiniGame::lives() == 4; ++i)
        step();
    EXPECT_EQ(MiniGame::lives(), 3);
    EXPECT_LT(game->getRole()->getPositionY(), -64);
    EXPECT_TRUE(game->getMissed());
    // Then the basket leaves empty: the same basket, no second life.
    game->getBasket()->setPositionX(-127);
    step();
    EXPECT_EQ(MiniGame::lives(), 3);
    EXPECT_EQ(plays("sfx_hit"), 1);

    // A figure never released: the basket leaving costs a life, and the figure keeps waiting.
    step();
    Sprite* waiting = game->getRole();
    EXPECT_FALSE(game->getMissed());
    step(20);
    game->getBasket()->setPositionX(-127);
    step();
    EXPECT_EQ(MiniGame::lives(), 2);
    step();
    EXPECT_EQ(game->getRole(), waiting);
    EXPECT_EQ(game->getRole()->getTag(), ThrowGame::kTagRoleWaiting);
}

TEST_F(ThrowTest, ATouchDuringTheEntranceReleasesAtOnce) {
    Director::getInstance()->replaceScene(ThrowGame::createScene());
    step();
    auto* game = dynamic_cast<ThrowGame*>(MiniGame::runningGame());
    ASSERT_NE(game, nullptr);
    tap(320, 100);
    step(3);
    tap(320, 100);
    EXPECT_EQ(game->getRole()->getTag(), ThrowGame::kTagRoleFalling);
    step(5);
    // The fall speed builds while the entrance move still places the figure.
    EXPECT_FLOAT_EQ(game->getSpeedY(), -5 * kGravity);
}

TEST_F(ThrowTest, TheLastLifeJumpsOffAndHandsOver) {
    ThrowGame* game = start();
    ASSERT_NE(game, nullptr);
    game->getBasket()->setPositionX(-127);
    step();
    EXPECT_EQ(game->getState(), MiniGame::kStateOver);
    EXPECT_EQ(MiniGame::lives(), 0);
    ASSERT_NE(childShowing(game, "throw_miss.png"), nullptr);
    EXPECT_EQ(childShowing(game, "throw_miss.png")->getLocalZOrder(), 10);
    step(50);
    EXPECT_NEAR(game->getRole()->getPositionX(), 8, 1e-3);
    EXPECT_NEAR(game->getRole()->getPositionY(), -120, 1e-3);
    // The miss label is gone after its 0.6 s; nothing moves any more.
    EXPECT_EQ(childShowing(game, "throw_miss.png"), nullptr);
    EXPECT_EQ(game->getBasket(), nullptr);
}

TEST_F(ThrowTest, ShipGroupsDriftAndComeBackBehindTheLastOne) {
    ThrowGame* game = start();
    ASSERT_NE(game, nullptr);
    const auto& fleets = game->getFleets();
    ASSERT_EQ(fleets.size(), 2u);
    for (Node* group : fleets) {
        EXPECT_EQ(group->getChildrenCount(), 6u);
        EXPECT_GE(group->getTag(), 300);
        EXPECT_LE(group->getTag(), 800);
        EXPECT_GE(group->getPositionY(), 568 + 120);
        EXPECT_LE(group->getPositionY(), 568 + 320);
    }
    EXPECT_GE(fleets.at(1)->getPositionX() - fleets.at(0)->getPositionX(), 640 + 128 - 1);

    Node* first = fleets.at(0);
    Node* second = fleets.at(1);
    const float x = first->getPositionX();
    step();
    EXPECT_FLOAT_EQ(first->getPositionX(), x - first->getTag() / 60.0f);

    first->setPositionX(-127);
    step();
    const float after = second->getPositionX();
    EXPECT_GE(first->getPositionX(), after + 640 + 128);
    EXPECT_LE(first->getPositionX(), after + 640 + 2048);
}

}  // namespace
