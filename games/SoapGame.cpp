/*
 * Keeps a bubble aloft by taps: a tap inside it kicks it upward and scores, and meeting the floor
 * costs a life. init makes the scenery and HUD, while the figure and the bodies wait for onEnter,
 * when the scene's physics world can be reached; until then m_pRole is null. From the first touch
 * on, the physics world drives the figure, and update steps in only to bring back one that has
 * strayed. Kicks are impulses multiplied by the body's mass, so their constants act as changes of
 * speed.
 */
#include "games/SoapGame.h"

#include <cmath>
#include <cstdio>

#include "core/Global.h"
#include "core/Slots.h"
#include "core/Utility.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "games/GameCatalogue.h"
#include "games/WorldDump.h"

using namespace pm;

namespace {

// Physics amounts are per second, in the world's own units; the scenery moves per frame.
constexpr Vec2 kGravity{0, -3000};
constexpr PhysicsMaterial kMaterial{1.0f, 0.9f, 0.1f};
constexpr uint32_t kAllBits = 0xFFFFFFFFu;
constexpr float kEdgeBorder = 1;
constexpr float kBubbleRadius = 80;
constexpr float kSpinLimit = 12;   // radians per second
constexpr float kDamping = 0.01f;  // of the speed, per second
constexpr float kLaunchSpeed = 800;
constexpr float kKickRise = 1800;  // plus twice the vertical offset
constexpr float kHitLook = 1.0f;   // seconds on the hit frame
constexpr float kGroundDrop = 220;
constexpr float kGroundSpeed = 1.3333334f;  // points per frame
constexpr float kOutX = 100;
// Larger than kDropAtEnd, so a figure dropping out of the window at the end is not brought back to
// the centre by update.
constexpr float kOutY = 300;
constexpr float kDropAtEnd = 200;
constexpr float kGain = 0.8f;

constexpr int kZBackground = 0;
constexpr int kZBubble = 1;  // within the figure
constexpr int kZGround = 3;

// The format must take a string and then an int. The stored index starts at 0 but frame names
// count from 1: name "fox" with index 0 gives "fox_role1_hit.png" for the hit format.
std::string roleFrame(const char* format) {
    const Global* global = Global::GetInstance();
    char name[128];
    std::snprintf(name, sizeof name, format, global->m_roleName.c_str(), global->m_roleIndex + 1);
    return name;
}

}  // namespace

SoapGame::SoapGame() : MiniGame(tFrameSettings(kGameSoap).icon(40, 56)) {}

bool SoapGame::init() {
    if (!initFrame()) return false;
    const float w = m_winSize.width, h = m_winSize.height;
    // For a window 1280 high this is 640 - 220 = 420.
    m_groundY = h * 50 / 100 - kGroundDrop;

    m_pBackground = genPicture(GameCatalogue::backgroundName(kGameSoap, 0), Vec2(w * 50 / 100, h * 50 / 100),
                               kZBackground, {2.0f, false});

    // These pieces are only drawn; the floor that costs lives is a body along the bottom of the
    // visible area, made in buildWorld.
    m_pGround1 = spriteOrEmpty("soap_ground.png");
    m_pGround2 = spriteOrEmpty("soap_ground.png");
    m_pGround1->setPosition(w * 50 / 100, m_groundY + 3);
    // One window width to the right, the distance scrollGround keeps when a piece wraps.
    m_pGround2->setPosition(w * 50 / 100 + w, m_groundY + 3);
    for (Sprite* piece : {m_pGround1, m_pGround2}) {
        piece->setAnchorPoint(Vec2(0.5f, 1));
        setSpriteFilter(piece, false);
        addChild(piece, kZGround);
    }

    // The figure waits for the physics world of the scene, in onEnter.
    chooseRole();
    initHud();
    m_state = kStateReady;
    return true;
}

void SoapGame::onEnter() {
    Layer::onEnter();
    // A layer that enters again keeps the world it built.
    if (m_pRole) return;
    PhysicsWorld* world = getPhysicsWorld();
    // Without a world m_pRole stays null, so the next time the layer enters it tries again.
    if (!world) return;
    buildWorld(world);
}

// Needs a world, and must run once: it sets m_pRole, which onEnter tests before calling it.
void SoapGame::buildWorld(PhysicsWorld* world) {
    const float x = m_visibleOrigin.x, y = m_visibleOrigin.y;
    const float w = m_visibleSize.width, h = m_visibleSize.height;
    world->setGravity(kGravity);

    // Left, top and right sides: the floor is a body of its own, so that only it costs lives.
    const Vec2 sides[] = {Vec2(x, y), Vec2(x, y + h), Vec2(x + w, y + h), Vec2(x + w, y)};
    // Four points left open give three edges; the missing fourth side is the floor segment below.
    PhysicsBody* walls = PhysicsBody::createEdgeChain(sides, 4, kMaterial, kEdgeBorder);
    walls->setContactTestBitmask(kAllBits);
    m_pWalls = Node::create();
    addChild(m_pWalls);
    world->addBody(walls, m_pWalls);

    PhysicsBody* floor = PhysicsBody::createEdgeSegment(Vec2(x, y), Vec2(x + w, y), kMaterial, kEdgeBorder);
    floor->setContactTestBitmask(kAllBits);
    m_pFloor = Node::create();
    addChild(m_pFloor);
    world->addBody(floor, m_pFloor);

    m_pRole = Global::GetInstance()->genRole(0, false);
    // An empty sprite keeps the game playable without the figure's picture, since the body's size
    // comes from kBubbleRadius and not from the sprite.
    if (!m_pRole) m_pRole = Sprite::create();
    Sprite* bubble = spriteOrEmpty("soap_bubble.png");
    const Size figure = m_pRole->getContentSize();
    // A child's position is measured from its parent's lower left corner, so half the content size
    // centres the bubble on the figure.
    bubble->setPosition(figure.width / 2, figure.height / 2);
    m_pRole->addChild(bubble, kZBubble);
    // The same radius as the physics circle, so the area that takes taps is the area that
    // collides.
    m_touchRadius = kBubbleRadius;

    PhysicsBody* body = PhysicsBody::createCircle(kBubbleRadius, kMaterial);
    body->setAngularVelocityLimit(kSpinLimit);
    body->setLinearDamping(kDamping);
    m_pRole->setPosition(m_winSize.width * 50 / 100, m_winSize.height * 50 / 100);
    body->setContactTestBitmask(kAllBits);
    // Held at the centre until the first touch: speed gathered from gravity meanwhile would show as
    // a bubble sinking further below the centre every frame, and at last jumping through the floor.
    body->setGravityEnable(m_state != kStateReady);
    addChild(m_pRole);
    world->addBody(body, m_pRole);

    // Made for the floor and the bubble alone, which is why onContactBegin does not ask which
    // bodies met.
    auto* listener = EventListenerPhysicsContactWithBodies::create(floor, body);
    listener->onContactBegin = [this](PhysicsContact& contact) { return onContactBegin(contact); };
    world->addContactListener(listener, this);
}

// Looked up on each call, so no stored pointer can go stale once deathMotion removes the body. The
// result is null without a world, and callers have to check it.
PhysicsBody* SoapGame::getBubble() const {
    PhysicsWorld* world = getPhysicsWorld();
    return world ? world->getBody(m_pRole) : nullptr;
}

PhysicsBody* SoapGame::getFloor() const {
    PhysicsWorld* world = getPhysicsWorld();
    return world ? world->getBody(m_pFloor) : nullptr;
}

PhysicsBody* SoapGame::getWalls() const {
    PhysicsWorld* world = getPhysicsWorld();
    return world ? world->getBody(m_pWalls) : nullptr;
}

bool SoapGame::onTouchBegan(Touch* touch, Event*) {
    if (m_state == kStateOver) return true;
    PhysicsBody* body = getBubble();
    if (m_state == kStateReady) {
        startPlaying();
        Utility::playSFX("sfx_wing", false, kGain, 1.0f);
        if (body) {
            body->setGravityEnable(true);
            // Cleared first so the launch speed is exactly kLaunchSpeed. Against a gravity of
            // 3000, a speed of 800 carries the bubble up for about 0.27 seconds and 107 units.
            body->setVelocity(Vec2::ZERO);
            body->applyImpulse(Vec2(0, kLaunchSpeed * body->getMass()));
        }
        // The launching touch ends here: it need not land on the bubble, and it scores nothing.
        return true;
    }
    if (!touch || !body) return true;

    const Vec2 at = touch->getLocation();
    const Vec2 centre = m_pRole->getPosition();
    // Squared lengths spare a square root. The rim itself misses: a tap 48 across and 64 down is
    // exactly 80 away and does nothing.
    if ((at - centre).lengthSquared() >= m_touchRadius * m_touchRadius) return true;

    Utility::playSFX("sfx_wing", false, kGain, 1.0f);
    const float mass = body->getMass();
    // The old speed is cut before the impulse is added; the other way round the kick would be cut
    // too.
    body->setVelocity(body->getVelocity() * kKeepSpeed);
    // The sideways push grows with the tap's distance from the centre and changes direction with
    // its side. The upward part takes the absolute offset, so a tap 30 above or 30 below both give
    // 30 * 2 + 1800 = 1860.
    body->applyImpulse(
        Vec2((centre.x - at.x) * kKickSide * mass, (std::fabs(at.y - centre.y) * 2 + kKickRise) * mass));
    // The running loop would soon replace the hit frame, so it stops first; hitOverSch starts it
    // again.
    m_pRole->stopActionByTag(kTagRoleAnimation);
    if (SpriteFrame* frame =
            SpriteFrameCache::getInstance()->getSpriteFrameByName(roleFrame("%s_role%d_hit.png"))) {
        m_pRole->setSpriteFrame(frame);
    }
    addPoint();
    scheduleOnce(schedule_selector(SoapGame::hitOverSch), kHitLook);
    return true;
}

// Ends the hit look. The still frame is set before the loop is requested, so the figure does not
// keep its hit frame when no animation is available.
void SoapGame::hitOverSch(float) {
    if (!m_pRole) return;
    if (SpriteFrame* frame =
            SpriteFrameCache::getInstance()->getSpriteFrameByName(roleFrame("%s_role%d_0.png"))) {
        m_pRole->setSpriteFrame(frame);
    }
    if (Animate* animate = Global::GetInstance()->genRoleAnimate(0, false)) {
        Action* loop = RepeatForever::create(animate);
        // The tag lets the next kick find this loop and stop it.
        loop->setTag(kTagRoleAnimation);
        m_pRole->runAction(loop);
    }
}

bool SoapGame::onContactBegin(PhysicsContact&) {
    // Contacts before the run starts or after it is over cost nothing.
    if (m_state == kStatePlaying) die();
    return true;
}

void SoapGame::survive() {
    // A blink stopped halfway may leave the figure hidden, so it is shown again and the old blink
    // removed before a new one starts.
    m_pRole->setVisible(true);
    m_pRole->stopActionByTag(kTagHurtBlink);
    Action* blink = Blink::create(0.6f, 6);
    blink->setTag(kTagHurtBlink);
    m_pRole->runAction(blink);
}

void SoapGame::deathMotion() {
    // The body goes first; otherwise the simulation would go on moving the figure against the drop
    // below.
    if (PhysicsBody* body = getBubble()) body->removeFromWorld();
    m_pRole->runAction(MoveBy::create(0.3f, Vec2(0, -kDropAtEnd)));
}

void SoapGame::update(float) {
    const float w = m_winSize.width, h = m_winSize.height;
    const Vec2 centre(w * 50 / 100, h * 50 / 100);
    if (m_pRole) {
        // Pins the figure to the centre until the first touch.
        if (m_state == kStateReady) m_pRole->setPosition(centre);
        const Vec2 at = m_pRole->getPosition();
        // In a window 720 wide, a figure at x 821 is past the margin of 100 and returns to 360.
        // Only its position is reset here, not its velocity.
        if (at.x < -kOutX || at.x > w + kOutX || at.y < -kOutY || at.y > h + kOutY)
            m_pRole->setPosition(centre);
    }
    // Outside any state check, so the ground moves before and after the run as well.
    scrollGround();
}

void SoapGame::scrollGround() {
    const float w = m_winSize.width;
    m_pGround1->setPositionX(m_pGround1->getPositionX() - kGroundSpeed);
    m_pGround2->setPositionX(m_pGround2->getPositionX() - kGroundSpeed);
    // Both pieces move before this test, so they stay one width apart. At width 720, a piece
    // reaching -361.33 while the other is at 358.67 goes to 1078.67.
    if (m_pGround1->getPositionX() < -(w * 50 / 100)) {
        m_pGround1->setPositionX(m_pGround2->getPositionX() + w);
    } else if (m_pGround2->getPositionX() < -(w * 50 / 100)) {
        m_pGround2->setPositionX(m_pGround1->getPositionX() + w);
    }
}

void SoapGame::dumpWorld(WorldWriter& world) const {
    world.number("groundY", m_groundY);
    world.number("touchRadius", m_touchRadius);
    world.node("background", m_pBackground);
    world.node("ground1", m_pGround1);
    world.node("ground2", m_pGround2);
    PhysicsBody* body = getBubble();
    // Tells a missing body from one at rest, as both are written with zero velocities.
    world.flag("simulated", body != nullptr);
    world.object("velocity", [body](WorldWriter& w) {
        const Vec2 v = body ? body->getVelocity() : Vec2::ZERO;
        w.number("x", v.x);
        w.number("y", v.y);
    });
    world.number("angularVelocity", body ? body->getAngularVelocity() : 0.0f);
}
