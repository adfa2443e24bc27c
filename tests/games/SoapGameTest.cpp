// The bubble on its physics scene, driven frame by frame in the headless director.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Global.h"
#include "core/Slots.h"
#include "core/ValueSystem.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Sprite.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "games/GameCatalogue.h"
#include "games/SoapGame.h"
#include "tests/games/PlayTestSupport.h"

using namespace pm;

namespace {

constexpr float kStepGravity = 3000.0f / 60;  // speed gained in one frame's fall

// The figure and its physics body are separate objects: bubble() reads the position from the
// figure, velocity() reads the speed from the body. place() therefore sets both, so that a test
// never starts from two positions that disagree.
class SoapTest : public gametest::PlayTest {
protected:
    SoapGame* start(int role = 0) {
        auto* game = startGame<SoapGame>(kGameSoap, role);
        EXPECT_NE(game, nullptr);
        return game;
    }

    // Started and launched; the bubble is then put at `at` at rest.
    SoapGame* launched(int role, const Vec2& at = Vec2(320, 700)) {
        SoapGame* game = start(role);
        // The tap only launches and scores nothing. The step lets the launch take effect before
        // place() overwrites it; the launch has by then played one sfx_wing, which later counts
        // must include.
        tap(10, 10);
        step();
        place(game, at);
        return game;
    }

    static void place(SoapGame* game, const Vec2& at, const Vec2& velocity = Vec2::ZERO) {
        game->getRole()->setPosition(at);
        game->getBubble()->setPosition(at);
        game->getBubble()->setVelocity(velocity);
    }

    static Vec2 bubble(SoapGame* game) { return game->getRole()->getPosition(); }
    static Vec2 velocity(SoapGame* game) { return game->getBubble()->getVelocity(); }
};

TEST_F(SoapTest, TheSceneOwnsTheWorldAndTheBubbleWaitsAtTheCentre) {
    SoapGame* game = start();
    ASSERT_NE(game, nullptr);
    EXPECT_NE(dynamic_cast<PhysicsScene*>(game->getParent()), nullptr);
    PhysicsWorld* world = game->getPhysicsWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->getGravity(), Vec2(0, -3000));
    EXPECT_EQ(game->getGroundY(), 348);
    EXPECT_EQ(game->getTouchRadius(), 80);
    ASSERT_NE(game->getBubble(), nullptr);
    ASSERT_NE(game->getFloor(), nullptr);
    ASSERT_NE(game->getWalls(), nullptr);
    EXPECT_EQ(game->getWalls()->getShapes().size(), 3u);
    EXPECT_NE(childShowing(game->getRole(), "soap_bubble.png"), nullptr);

    // However long it waits, it is shown at the centre.
    step(900);
    EXPECT_EQ(game->getState(), MiniGame::kStateReady);
    EXPECT_EQ(bubble(game), Vec2(320, 568));
    EXPECT_EQ(velocity(game), Vec2::ZERO);
    EXPECT_EQ(MiniGame::lives(), 1);
}

TEST_F(SoapTest, TheFirstTouchAnywhereLaunchesStraightUpAndScoresNothing) {
    SoapGame* game = start();
    // The long wait shows that no fall is stored up for the launch: the speed after one step is
    // 800 - 50 = 750. The tap far to the right gives no sideways push either.
    step(600);
    tap(600, 1000);
    step();
    EXPECT_EQ(game->getState(), MiniGame::kStatePlaying);
    EXPECT_EQ(MiniGame::score(), 0);
    EXPECT_EQ(playsOf("sfx_wing").size(), 1u);
    EXPECT_EQ(velocity(game).x, 0);
    EXPECT_NEAR(velocity(game).y, 800 - kStepGravity, 0.5f);
    EXPECT_EQ(bubble(game).x, 320);
    EXPECT_GT(bubble(game).y, 568);
}

// A kick keeps a quarter of the old velocity, adds 40 times the horizontal offset away from the
// finger, and always adds upward speed. For the tap at (-20, -30), x becomes 25 + 800 = 825 and y
// becomes -100 + 60 + 1800 - 50 = 1710. The vertical offset counts by size, so tapping above the
// centre also sends the bubble up.
TEST_F(SoapTest, ATapCountsStrictlyWithinTheRadiusAndKicksAwayFromTheFinger) {
    struct Case {
        Vec2 offset;  // of the tap from the bubble's centre
        bool kick;
    };
    // The diagonal offset is about 80.04 long, just outside the radius although both its parts are
    // well below 80.
    const Case cases[] = {
        {{80, 0}, false}, {{0, -80}, false}, {{-56.6f, 56.6f}, false}, {{79, 0}, true},
        {{0, 79}, true},  {{-79, 0}, true},  {{-20, -30}, true},       {{0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << ", " << c.offset.y);
        SoapGame* game = launched(0);
        const Vec2 before(100, -400);
        game->getBubble()->setVelocity(before);
        const Vec2 centre = bubble(game);
        tap(centre.x + c.offset.x, centre.y + c.offset.y);
        step();
        EXPECT_EQ(MiniGame::score(), c.kick ? 1 : 0);
        // One sound belongs to the launch, so a kick makes two.
        EXPECT_EQ(playsOf("sfx_wing").size(), c.kick ? 2u : 1u);
        const Vec2 v = velocity(game);
        if (c.kick) {
            EXPECT_NEAR(v.x, before.x / 4 - c.offset.x * 40, 1);
            EXPECT_NEAR(v.y, before.y / 4 + std::fabs(c.offset.y) * 2 + 1800 - kStepGravity, 1);
            EXPECT_TRUE(showsFrame(game->getRole(), "soap_role1_hit.png"));
            EXPECT_EQ(game->getRole()->getActionByTag(kTagRoleAnimation), nullptr);
        } else {
            EXPECT_NEAR(v.x, before.x, 1);
            // A miss leaves the velocity to gravity alone: -400 - 50 = -450.
            EXPECT_NEAR(v.y, before.y - kStepGravity, 1);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(SoapTest, EveryTapOnTheBubbleScoresAndTheFigureLooksItselfASecondAfter) {
    SoapGame* game = launched(0);
    for (int i = 0; i < 3; ++i) {
        // The centre is read anew for each tap because every kick moves the bubble. A tap straight
        // below it gives no sideways speed.
        tap(bubble(game).x, bubble(game).y - 10);
        step();
    }
    EXPECT_EQ(MiniGame::score(), 3);
    // The step in the loop's last round counts too, so the hit picture is checked 57 frames after
    // the last tap and the return of the animation at 61, on either side of one second.
    step(56);
    EXPECT_TRUE(showsFrame(game->getRole(), "soap_role1_hit.png"));
    step(4);
    EXPECT_NE(game->getRole()->getActionByTag(kTagRoleAnimation), nullptr);
    EXPECT_FALSE(showsFrame(game->getRole(), "soap_role1_hit.png"));
}

TEST_F(SoapTest, WallsAndTopNeverCostALifeAndBounceTheBubbleBack) {
    struct Case {
        Vec2 at, velocity;
        const char* what;
    };
    const Case cases[] = {
        {{100, 700}, {-1500, 0}, "left wall"},
        {{540, 700}, {1500, 0}, "right wall"},
        {{320, 1040}, {0, 1500}, "top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoapGame* game = launched(0);
        place(game, c.at, c.velocity);
        step(6);
        EXPECT_EQ(MiniGame::lives(), 1);
        EXPECT_EQ(game->getState(), MiniGame::kStatePlaying);
        // Sent back the way it came.
        const Vec2 v = velocity(game);
        // A negative dot product means the speed along the original direction has reversed.
        // Gravity cannot fake this: six frames take 300 off the upward 1500, and for the side
        // walls the vertical part is multiplied by zero.
        EXPECT_LT(c.velocity.x * v.x + c.velocity.y * v.y, 0);
        TearDown();
        SetUp();
    }
}

TEST_F(SoapTest, EachNewFloorContactCostsALifeAndRestingCostsNoMore) {
    SoapGame* game = launched(2);
    ASSERT_EQ(MiniGame::lives(), 4);
    // Dropped from low down: the bounces shrink until it lies on the floor.
    place(game, Vec2(320, 200));
    int contacts = 0;
    int lastLives = MiniGame::lives();
    // Twenty frames of free fall cover about 167 units, so a drop from 200 leaves time for one
    // contact. The count is compared after each step to tie the sound and the blink to the very
    // frame that costs the life.
    for (int i = 0; i < 20; ++i) {
        step();
        if (MiniGame::lives() < lastLives) {
            ++contacts;
            EXPECT_EQ(playsOf("sfx_hit").size(), static_cast<size_t>(contacts));
            EXPECT_NE(game->getRole()->getActionByTag(SoapGame::kTagHurtBlink), nullptr);
            lastLives = MiniGame::lives();
        }
    }
    ASSERT_EQ(contacts, 1);
    // Icons count from zero, so going from four lives to three hides icon 3 and leaves icon 2.
    EXPECT_FALSE(game->getLifeIcons().at(3)->isVisible());
    EXPECT_TRUE(game->getLifeIcons().at(2)->isVisible());

    // A second contact after leaving the floor costs the next one.
    place(game, Vec2(320, 200));
    step(20);
    EXPECT_EQ(MiniGame::lives(), 2);

    // Lying on the floor and rolling along it is one contact, however long.
    place(game, Vec2(200, 80.5f), Vec2(150, 0));
    // At 150 a second the bubble rolls at most 300 in these two seconds, from x 200 to 500, so it
    // meets no side wall on the way.
    step(120);
    EXPECT_EQ(MiniGame::lives(), 1);
    EXPECT_EQ(game->getState(), MiniGame::kStatePlaying);
    EXPECT_TRUE(game->getRole()->isVisible());
}

TEST_F(SoapTest, TheLastFloorContactDropsTheBubbleAndFlashesWithoutAShake) {
    SoapGame* game = launched(0);
    place(game, Vec2(320, 120), Vec2(0, -600));
    int frames = 0;
    // The limit of 30 frames keeps a missed contact from looping forever; the assertion after the
    // loop then reports it.
    while (game->getState() != MiniGame::kStateOver && frames < 30) {
        step();
        ++frames;
    }
    ASSERT_EQ(game->getState(), MiniGame::kStateOver);
    const unsigned hit = playsOf("sfx_hit").at(0);
    // The body is gone once the run is over, so from here on only the figure may be read;
    // velocity() would go through a null pointer.
    EXPECT_EQ(game->getBubble(), nullptr);
    EXPECT_EQ(activity.adsShown, 1);
    const Vec2 at = bubble(game);
    step(19);
    EXPECT_NEAR(bubble(game).y, at.y - 200, 1e-3);
    EXPECT_EQ(bubble(game).x, at.x);
    // The layer itself has not moved, which is how a shake would show.
    EXPECT_EQ(game->getPosition(), Vec2(0, 0));

    step(40);
    EXPECT_EQ(Global::GetInstance()->m_pGameLayer, game);
    EXPECT_EQ(playsOf("sfx_swooshing").at(0) - hit, 53u);
    // By now, 59 frames after the end of the run, no colour layer is left among the game's
    // children.
    for (Node* child : game->getChildren())
        EXPECT_EQ(dynamic_cast<LayerColor*>(child), nullptr);
    EXPECT_EQ(playsOf("sfx_hit").size(), 1u);
}

TEST_F(SoapTest, ABubbleOutOfBoundsComesBackToTheCentre) {
    struct Case {
        Vec2 at;
        bool rescued;
    };
    // The limits lie 100 outside the sides and 300 outside top and bottom: -100 and 740 across,
    // -300 and 1436 in height. The last case is just inside and must not be brought back.
    const Case cases[] = {
        {{-101, 700}, true}, {{741, 700}, true},  {{320, 1437}, true},
        {{320, -301}, true}, {{-99, 700}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        SoapGame* game = launched(0);
        // Without gravity and at rest, the body does not fall away from the tested position during
        // the step.
        game->getBubble()->setGravityEnable(false);
        place(game, c.at);
        step();
        EXPECT_EQ(bubble(game) == Vec2(320, 568), c.rescued);
        TearDown();
        SetUp();
    }
}

TEST_F(SoapTest, SpinIsLimitedAndDampingTakesAboutOnePercentASecond) {
    SoapGame* game = launched(0);
    PhysicsBody* body = game->getBubble();
    body->setAngularVelocity(40);
    step();
    EXPECT_LE(std::fabs(body->getAngularVelocity()), 12.0f + 1e-4f);

    // With gravity off and a path from x 200 to about 300, clear of the walls, damping is all that
    // changes the speed: 100 falls to about 99 in 60 frames.
    body->setGravityEnable(false);
    place(game, Vec2(200, 700), Vec2(100, 0));
    step(60);
    EXPECT_NEAR(velocity(game).x, 99, 0.05f);
}

TEST_F(SoapTest, GroundStripsScrollAndWrapAfterTheRunToo) {
    SoapGame* game = start();
    Sprite* first = game->getGround(0);
    Sprite* second = game->getGround(1);
    EXPECT_EQ(first->getPosition(), Vec2(320, 351));
    EXPECT_EQ(second->getPosition(), Vec2(960, 351));
    const float x0 = first->getPositionX();
    // The run has not been started, so this also shows the strips scrolling while the game waits,
    // at 80 a second.
    step(60);
    EXPECT_NEAR(first->getPositionX(), x0 - 80, 1e-2);
    step(420);  // past -320: the first strip jumps behind the second
    // The difference is checked, not a position, because both strips keep moving. It is -640
    // before the jump and +640 after it.
    EXPECT_NEAR(first->getPositionX() - second->getPositionX(), 640, 1e-2);
}

}  // namespace
