/*
 * Steps physics worlds by hand and checks the motion, contact reports and lifetimes of the bodies
 * in them. Box and addBall() set up a floor, optional walls and balls, and the tests then call
 * step() frame by frame and read the bodies or count listener calls. One step stands for 1/60 s,
 * and the expected numbers below build on that. The last test goes through the Director and a
 * PhysicsScene instead, to check that nodes and bodies follow each other. Bodies come from
 * factories that auto-release them, so the fixture empties the pool after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/2d/Node.h"
#include "engine/base/Director.h"
#include "engine/base/Ref.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using pm::EventListenerPhysicsContact;
using pm::EventListenerPhysicsContactWithBodies;
using pm::PhysicsBody;
using pm::PhysicsContact;
using pm::PhysicsMaterial;
using pm::PhysicsWorld;
using pm::Vec2;

constexpr float kPi = 3.14159265f;
// Shared by the balls in these tests, so a ball touching the floor at y = 0 has its centre at y =
// 80.
constexpr float kRadius = 80;

// A floor along y = 0 and, on request, the open chain of walls left, top and right of a 640 x 1136 box.
struct Box {
    explicit Box(PhysicsWorld& world, float floorRestitution = 0.9f, bool walls = false) {
        floor = PhysicsBody::createEdgeSegment(Vec2(0, 0), Vec2(640, 0),
                                               PhysicsMaterial(1, floorRestitution, 0.1f));
        // Contacts are reported only if both bodies have a fitting test mask, so floor, wall and
        // balls all get every bit set.
        floor->setContactTestBitmask(0xFFFFFFFF);
        world.addBody(floor);
        if (walls) {
            // The chain starts and ends at the two ends of the floor segment and leaves the bottom
            // side open. The floor thus stays a body of its own, which listeners can tell from the
            // walls.
            const Vec2 points[4] = {Vec2(0, 0), Vec2(0, 1136), Vec2(640, 1136), Vec2(640, 0)};
            wall = PhysicsBody::createEdgeChain(points, 4, PhysicsMaterial(1, 0.9f, 0.1f));
            wall->setContactTestBitmask(0xFFFFFFFF);
            world.addBody(wall);
        }
    }
    // Plain pointers without a reference of their own: they are good for as long as the world or
    // the pool keeps the bodies. wall stays null unless walls were asked for.
    PhysicsBody* floor = nullptr;
    PhysicsBody* wall = nullptr;
};

// Returns a pointer without passing on a reference. A test that uses the ball after it has left
// the world must hold it in a RefPtr.
PhysicsBody* addBall(PhysicsWorld& world, const Vec2& at, float restitution = 0.9f) {
    PhysicsBody* ball = PhysicsBody::createCircle(kRadius, PhysicsMaterial(1, restitution, 0.1f));
    ball->setContactTestBitmask(0xFFFFFFFF);
    ball->setPosition(at);
    world.addBody(ball);
    return ball;
}

class PhysicsTest : public ::testing::Test {
protected:
    void TearDown() override {
        pm::Director::destroyInstance();
        // Most cases run no frame, so their auto-released bodies wait in the pool.
        pm::AutoreleasePool::getInstance()->clear();
    }
};

// The restitutions of the two bodies are multiplied. A bounce scales the speed by that product e,
// and height goes with the square of speed, so the rebound reaches e * e of the drop. For 0.9 and
// 0.9, e is 0.81 and the ball climbs back to about 0.656 * 600 = 394.
TEST_F(PhysicsTest, BounceHeightFollowsTheCombinedRestitution) {
    struct Case {
        float ball, floor;
    };
    // The first pair rules out other ways of combining: minimum, maximum and average would all
    // give 0.9 instead of 0.81.
    const Case cases[] = {{0.9f, 0.9f}, {0.5f, 1.0f}, {1.0f, 0.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "ball " << c.ball << ", floor " << c.floor);
        PhysicsWorld world;
        world.setGravity(Vec2(0, -3000));
        Box box(world, c.floor);
        const float drop = 600;
        PhysicsBody* ball = addBall(world, Vec2(320, kRadius + drop), c.ball);

        // Fall, bounce once, and record the highest point of the rebound.
        bool bounced = false;
        float apex = 0;
        for (int frame = 0; frame < 600; ++frame) {
            world.step();
            float vy = ball->getVelocity().y;
            if (!bounced && vy > 0) bounced = true;
            if (bounced) {
                apex = std::max(apex, ball->getPosition().y - kRadius);
                // Falling again means the top has been passed; going on would mix in later
                // bounces.
                if (vy < 0) break;
            }
        }
        ASSERT_TRUE(bounced);
        const float e = c.ball * c.floor;
        // Allows 3 % of the expected ratio plus a fixed 0.005, which for 0.656 comes to about
        // 0.025 either way.
        EXPECT_NEAR(apex / drop, e * e, 0.03f * e * e + 0.005f);
    }
}

TEST_F(PhysicsTest, MassImpulseAndVelocity) {
    PhysicsWorld world;
    world.setGravity(Vec2::ZERO);
    PhysicsBody* ball = addBall(world, Vec2(100, 100));
    EXPECT_NEAR(ball->getMass(), kPi * kRadius * kRadius, 1.0f);  // density 1
    ball->setVelocity(Vec2(30, -40));
    EXPECT_EQ(ball->getVelocity(), Vec2(30, -40));
    ball->setVelocity(Vec2::ZERO);
    // An impulse changes velocity by impulse / mass, so scaling it by the mass gives 800 whatever
    // the ball weighs.
    ball->applyImpulse(Vec2(0, 800 * ball->getMass()));
    EXPECT_NEAR(ball->getVelocity().y, 800, 0.01f);
    world.step();
    // One step moves the ball by 800 / 60 = 13.33, from 100 to 113.33.
    EXPECT_NEAR(ball->getPosition().y, 100 + 800.0f / 60, 0.01f);
}

TEST_F(PhysicsTest, LinearDampingLosesThatFractionPerSecond) {
    PhysicsWorld world;
    world.setGravity(Vec2::ZERO);
    PhysicsBody* ball = addBall(world, Vec2(0, 0));
    ball->setLinearDamping(0.01f);
    ball->setVelocity(Vec2(1000, 0));
    for (int frame = 0; frame < 60; ++frame)
        world.step();
    // A damping of 0.01 takes 1 % off in a whole second: 1000 becomes 990 after 60 steps. Taken
    // off at every step, it would leave only about 547.
    EXPECT_NEAR(ball->getVelocity().x, 990, 0.5f);
}

TEST_F(PhysicsTest, AngularVelocityLimitIsInRadiansPerSecond) {
    PhysicsWorld world;
    world.setGravity(Vec2::ZERO);
    PhysicsBody* ball = addBall(world, Vec2(0, 0));
    ball->setAngularVelocityLimit(12);
    ball->setAngularVelocity(40);
    world.step();
    EXPECT_FLOAT_EQ(ball->getAngularVelocity(), 12);
    ball->setAngularVelocity(-40);
    world.step();
    // The limit applies to the size of the spin and keeps its sign, so -40 becomes -12.
    EXPECT_FLOAT_EQ(ball->getAngularVelocity(), -12);
    // One second at the limit turns the body 12 radians (shown clockwise on the node).
    for (int frame = 0; frame < 60; ++frame)
        world.step();
    // 12 radians are about 687.5 degrees, so the rotation is not wrapped at 360. The two steps
    // before this second turned the ball by equal amounts in opposite directions and cancel out.
    EXPECT_NEAR(ball->getRotation(), 12 * 180 / kPi, 0.5f);
}

TEST_F(PhysicsTest, ContactBeginFiresOncePerNewContact) {
    PhysicsWorld world;
    world.setGravity(Vec2(0, -3000));
    Box box(world);
    PhysicsBody* ball = addBall(world, Vec2(320, 400));
    auto* listener = EventListenerPhysicsContactWithBodies::create(box.floor, ball);
    int begins = 0, separations = 0;
    listener->onContactBegin = [&](PhysicsContact& contact) {
        PhysicsBody* a = contact.getShapeA()->getBody();
        PhysicsBody* b = contact.getShapeB()->getBody();
        // Either body may come as shape A, so a handler must not rely on the order.
        EXPECT_TRUE((a == box.floor && b == ball) || (a == ball && b == box.floor));
        ++begins;
        return true;
    };
    listener->onContactSeparate = [&](PhysicsContact&) { ++separations; };
    world.addContactListener(listener);

    // Every bounce is a new contact: count the turns from falling to rising.
    int bounces = 0;
    float lastVy = 0;
    for (int frame = 0; frame < 240; ++frame) {
        world.step();
        float vy = ball->getVelocity().y;
        // lastVy starts at 0, so the first frame cannot count as a bounce.
        if (lastVy < 0 && vy > 0) ++bounces;
        lastVy = vy;
    }
    EXPECT_GE(bounces, 3);
    EXPECT_EQ(begins, bounces);
    // The loop may end while the ball is touching the floor; that last contact has begun but not
    // separated, so the counts may differ by one.
    EXPECT_GE(separations, begins - 1);
    EXPECT_LE(separations, begins);
}

TEST_F(PhysicsTest, ARestingBodyIsOneContact) {
    PhysicsWorld world;
    world.setGravity(Vec2(0, -3000));
    // With a restitution of 0 on both sides the ball stays down after its first landing, so a
    // second begin could only come from a contact being reported anew.
    Box box(world, 0.0f);
    PhysicsBody* ball = addBall(world, Vec2(320, kRadius + 50), 0.0f);
    ball->setVelocity(Vec2(100, 0));  // rolling along the floor keeps the same contact
    int begins = 0;
    auto* listener = EventListenerPhysicsContactWithBodies::create(box.floor, ball);
    // The comma expression counts the call and then returns true.
    listener->onContactBegin = [&](PhysicsContact&) { return ++begins, true; };
    world.addContactListener(listener);
    for (int frame = 0; frame < 120; ++frame)
        world.step();
    EXPECT_EQ(begins, 1);
    EXPECT_NEAR(ball->getPosition().y, kRadius, 2.0f);
}

TEST_F(PhysicsTest, WallsOfTheChainDoNotTriggerThePairListener) {
    PhysicsWorld world;
    world.setGravity(Vec2::ZERO);
    Box box(world, 0.9f, true);
    PhysicsBody* ball = addBall(world, Vec2(320, 600));
    // At 1500 units a second the ball covers 25 units in a step and can be that deep in a wall
    // before it is pushed back, hence the margin of 30 in the bounds below.
    ball->setVelocity(Vec2(-1500, 900));  // into the left wall, then the top
    int pairBegins = 0, anyBegins = 0;
    // Bound to the floor and the ball, so hits on the wall body must reach only the general
    // listener.
    auto* pair = EventListenerPhysicsContactWithBodies::create(box.floor, ball);
    pair->onContactBegin = [&](PhysicsContact&) { return ++pairBegins, true; };
    auto* any = EventListenerPhysicsContact::create();
    any->onContactBegin = [&](PhysicsContact&) { return ++anyBegins, true; };
    world.addContactListener(pair);
    world.addContactListener(any);
    float minX = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (int frame = 0; frame < 120; ++frame) {
        world.step();
        minX = std::min(minX, ball->getPosition().x);
        maxX = std::max(maxX, ball->getPosition().x);
        maxY = std::max(maxY, ball->getPosition().y);
    }
    EXPECT_GE(anyBegins, 3);  // left wall, top, right wall
    EXPECT_EQ(pairBegins, 0);
    // Bounced off the walls rather than passing through (a step may sink in by its travel).
    EXPECT_GT(minX, kRadius - 30);
    EXPECT_LT(maxX, 640 - kRadius + 30);
    EXPECT_LT(maxY, 1136 - kRadius + 30);
}

TEST_F(PhysicsTest, ContactTestMasksChooseWhatIsReported) {
    struct Case {
        uint32_t ballTest, floorTest;
        bool reported;
    };
    // The middle case shows that one side is enough to silence a contact: the floor's mask is
    // full, but the ball's is 0.
    const Case cases[] = {{0xFFFFFFFF, 0xFFFFFFFF, true}, {0, 0xFFFFFFFF, false}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ballTest << " / " << c.floorTest);
        PhysicsWorld world;
        world.setGravity(Vec2(0, -3000));
        Box box(world);
        box.floor->setContactTestBitmask(c.floorTest);
        PhysicsBody* ball = addBall(world, Vec2(320, 300));
        // Replaces the full mask that addBall() has set; it has to happen before the first step.
        ball->setContactTestBitmask(c.ballTest);
        int begins = 0;
        auto* listener = EventListenerPhysicsContact::create();
        listener->onContactBegin = [&](PhysicsContact&) { return ++begins, true; };
        world.addContactListener(listener);
        float lowest = 1e9f;
        for (int frame = 0; frame < 60; ++frame) {
            world.step();
            lowest = std::min(lowest, ball->getPosition().y);
        }
        EXPECT_EQ(begins > 0, c.reported);
        // The masks decide only about reporting. The ball is still stopped by the floor, which it
        // reaches from y = 300 after about 0.4 s, well within the 60 frames.
        EXPECT_GT(lowest, kRadius - 30);  // collides either way
    }
}

TEST_F(PhysicsTest, ABodyRemovedFromItsOwnContactCallBackLeavesSafely) {
    PhysicsWorld world;
    world.setGravity(Vec2(0, -3000));
    Box box(world);
    PhysicsBody* ball = addBall(world, Vec2(320, 300));
    // The world gives up the ball when it is removed, and the checks after the loop still read it.
    pm::RefPtr<PhysicsBody> keep(ball);
    auto* listener = EventListenerPhysicsContactWithBodies::create(box.floor, ball);
    int begins = 0;
    listener->onContactBegin = [&](PhysicsContact&) {
        ++begins;
        // Called in the middle of a step, while the world is still working on this very contact,
        // so the removal has to be put off.
        ball->removeFromWorld();
        EXPECT_EQ(ball->getWorld(), &world);  // taken out once the step ends
        return true;
    };
    world.addContactListener(listener);
    for (int frame = 0; frame < 60; ++frame)
        world.step();
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ball->getWorld(), nullptr);
    EXPECT_EQ(world.getAllBodies().size(), 1u);  // the floor
    // Out of the world it no longer falls.
    float y = ball->getPosition().y;
    world.step();
    EXPECT_EQ(ball->getPosition().y, y);
}

TEST_F(PhysicsTest, NonFiniteValuesAreRefusedRatherThanAborting) {
    PhysicsWorld world;
    PhysicsBody* ball = addBall(world, Vec2(10, 20));
    const float nan = std::nanf("");
    // Each bad value goes in through a different setter. One of them let through would spread into
    // position or velocity at the next step, which the two checks at the end would show.
    ball->setPosition(Vec2(nan, 0));
    ball->setVelocity(Vec2(0, INFINITY));
    ball->applyImpulse(Vec2(nan, nan));
    ball->setAngularVelocity(nan);
    world.step();
    EXPECT_TRUE(std::isfinite(ball->getPosition().x));
    EXPECT_TRUE(std::isfinite(ball->getVelocity().y));
}

TEST_F(PhysicsTest, ABodyKeptByTheGameOutlivesItsWorld) {
    pm::RefPtr<PhysicsBody> kept;
    {
        PhysicsWorld world;
        // Takes a second reference, so the body survives when the world goes out of scope at the
        // closing brace.
        kept = addBall(world, Vec2(0, 0));
        world.step();
    }
    // The world must clear this pointer as it goes, or the calls below would reach into a
    // destroyed object.
    EXPECT_EQ(kept->getWorld(), nullptr);
    kept->removeFromWorld();  // nothing to leave
    kept->applyImpulse(Vec2(0, 10));
}

TEST_F(PhysicsTest, NodesFollowTheirBodiesInARunningPhysicsScene) {
    pm::Director* director = pm::Director::getInstance();
    pm::PhysicsScene* scene = pm::PhysicsScene::create();
    director->runWithScene(scene);
    PhysicsWorld* world = scene->getPhysicsWorld();
    world->setGravity(Vec2(0, -600));

    pm::Node* layer = pm::Node::create();
    scene->addChild(layer);
    // The lookup starts from a child of the scene and finds the world of the scene above it, even
    // before the scene has entered.
    EXPECT_EQ(PhysicsWorld::forNode(layer), world);

    pm::Node* role = pm::Node::create();
    PhysicsBody* body = PhysicsBody::createCircle(kRadius, PhysicsMaterial(1, 0.9f, 0.1f));
    world->addBody(body, role);  // attached before the node is on stage: it waits
    role->setPosition(Vec2(320, 568));
    layer->addChild(role);
    EXPECT_EQ(world->getBody(role), body);

    // The scene enters on the first frame; the world moves positions before it adds gravity.
    for (int i = 0; i < 3; ++i)
        director->mainLoop(1.0f / 60);
    // The first step only builds up speed and the next one moves the body, so a single frame would
    // not show the fall yet.
    EXPECT_LT(role->getPositionY(), 568);  // falling under gravity
    EXPECT_NEAR(role->getPositionX(), 320, 0.001f);
    EXPECT_NEAR(body->getPosition().y, role->getPositionY(), 0.001f);

    // Moved by hand, the node carries its body (velocity kept).
    role->setPosition(Vec2(100, 900));
    director->mainLoop(1.0f / 60);
    EXPECT_NEAR(body->getPosition().x, 100, 0.001f);
    // Gravity adds 600 / 60 = 10 units a second per step. After these few frames the kept velocity
    // moves the body by less than one unit a frame, so it stays just below 900.
    EXPECT_LT(body->getPosition().y, 900);
    EXPECT_GT(body->getPosition().y, 880);

    // Spin shows as clockwise degrees on the node.
    body->setAngularVelocity(-kPi);  // clockwise, half a turn a second
    for (int i = 0; i < 30; ++i)
        director->mainLoop(1.0f / 60);
    // 30 frames are half a second, and half of a half turn is 90 degrees. Bodies count
    // counter-clockwise as positive and nodes clockwise, so the sign flips.
    EXPECT_NEAR(role->getRotation(), 90, 0.5f);

    // A node taken off the stage takes its body out of the world.
    role->retain();
    // The parent's reference goes here; the retain above keeps the node valid for the lookup that
    // follows.
    role->removeFromParent();
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(world->getBody(role), nullptr);
    EXPECT_TRUE(world->getAllBodies().empty());
    role->release();
}

}  // namespace
