/*
 * Runs a game in which a touch lets a figure fall towards a basket crossing below. Each update
 * counts as one sixtieth of a second, whatever time really passed, and moves the ships, then the
 * basket, then the falling figure, so a catch is judged against the basket's place in that same
 * frame. Node tags hold working state: the figure's phase, and the speed of a basket or ship
 * group. A new basket brings a fresh figure through charge and clears m_missed, which until then
 * blocks further hits.
 */
#include "games/ThrowGame.h"

#include <cmath>

#include "core/Global.h"
#include "core/Utility.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "games/GameCatalogue.h"
#include "games/Scenery.h"
#include "games/WorldDump.h"

using namespace pm;

const float ThrowGame::kSlowBasketSpeeds[3] = {300, 350, 400};

namespace {

constexpr float kBasketDrop = 300;  // the rim below the window's middle
constexpr int kBasketSpeed = 500;   // points a second, most baskets
constexpr float kBasketStartLead = 256;
constexpr float kGoneX = -128;  // baskets and ship groups
constexpr float kPipeRise = 95;
constexpr float kWaitRise = 160;
constexpr float kEntranceTime = 0.3f;
constexpr float kEntranceRate = 2;
constexpr int kShipsPerGroup = 6;
constexpr float kMissRise = 40;
constexpr float kMissTime = 0.6f;

// Ships are added at the default z of 0, between the two backgrounds, and a caught figure at 3 is
// drawn over its basket at 2.
constexpr int kZBackground = -1;
constexpr int kZFront = 1;
constexpr int kZBasket = 2;
constexpr int kZPipeCover = 2;
constexpr int kZRole = 3;
constexpr int kZPipe = 4;
constexpr int kZMiss = 10;
constexpr int kZReady = 20;

constexpr float kDeathJumpTime = 0.8f;
}  // namespace

ThrowGame::ThrowGame() : MiniGame(tFrameSettings(kGameThrow).icon(50, 66)) {}

bool ThrowGame::init() {
    if (!initFrame()) return false;
    const float w = m_winSize.width, h = m_winSize.height;
    m_basketY = 0.5f * h - kBasketDrop;

    m_pBackground = spriteOrEmpty("throw_bg.png");
    m_pBackground->setScale(2.0f);
    setSpriteFilter(m_pBackground, true);
    m_pBackground->setPosition(0.5f * w, 0.5f * h);
    addChild(m_pBackground, kZBackground);

    m_pBackgroundFront = spriteOrEmpty("throw_bg1.png");
    m_pBackgroundFront->setScale(2.0f);
    m_pBackgroundFront->setAnchorPoint(Vec2(0.5f, 0));
    setSpriteFilter(m_pBackgroundFront, true);
    m_pBackgroundFront->setPosition(0.5f * w, 0);
    addChild(m_pBackgroundFront, kZFront);

    // The figure waits between the pipe and its cover.
    Sprite* pipe = spriteOrEmpty("throw_pipe.png");
    pipe->setAnchorPoint(Vec2(0.5f, 0));
    pipe->setPosition(0.5f * w, 0.5f * h + kPipeRise);
    addChild(pipe, kZPipe);
    Sprite* cover = spriteOrEmpty("throw_pipecover.png");
    cover->setAnchorPoint(Vec2(0.5f, 0));
    cover->setPosition(pipe->getPosition());
    addChild(cover, kZPipeCover);

    chooseRole();
    initHud();
    if (m_pReady) m_pReady->setLocalZOrder(kZReady);

    genShips();
    m_state = kStateReady;
    return true;
}

void ThrowGame::genShips() {
    Node* previous = nullptr;
    for (int i = 0; i < 2; ++i) {
        Node* group = Node::create();
        addChild(group);
        for (int s = 0; s < kShipsPerGroup; ++s)
            group->addChild(spriteOrEmpty("throw_ship.png"));
        resetShip(group, previous);
        m_fleets.pushBack(group);
        previous = group;
    }
}

// Deals a group anew. The tag becomes its speed, and each ship shows on a draw of 61 to 100, about
// two times in five, so a group can come out empty. Without `previous` it starts 128 to 600 points
// beyond the right edge; with it, a window's width plus 128 to 2048 beyond that group.
void ThrowGame::resetShip(Node* group, Node* previous) {
    const float w = m_winSize.width, h = m_winSize.height;
    group->setTag(Utility::randomInt(300, 800));
    for (Node* ship : group->getChildren())
        ship->setVisible(false);
    for (Node* ship : group->getChildren()) {
        if (Utility::randomInt(0, 100) <= 60) continue;
        // The draws go in this order: x, then y.
        const int dx = Utility::randomInt(-128, 128);
        // Separate statements, because C++ leaves open the order in which a call's arguments are
        // evaluated.
        const int dy = Utility::randomInt(-128, 128);
        ship->setPosition(static_cast<float>(dx), static_cast<float>(dy));
        ship->setVisible(true);
    }
    const float x = previous ? previous->getPositionX() + w + Utility::randomInt(128, 2048)
                             : w + Utility::randomInt(128, 600);
    const float y = 0.5f * h + Utility::randomInt(120, 320);
    group->setPosition(x, y);
}

// A figure still waiting is kept when a basket has left empty; a caught or fallen one is removed
// and replaced by one that enters from 64 points above the window.
void ThrowGame::charge() {
    if (m_pRole && m_pRole->getTag() == kTagRoleWaiting) return;
    const float w = m_winSize.width, h = m_winSize.height;
    if (m_pRole) m_pRole->removeFromParentAndCleanup(true);
    m_pRole = genRoleOrEmpty(0.06f);
    m_pRole->setAnchorPoint(Vec2(0.5f, 0));
    m_pRole->setPosition(0.5f * w, h + 64);
    m_pRole->setTag(kTagRoleWaiting);
    addChild(m_pRole, kZRole);
    m_pRole->runAction(
        EaseOut::create(MoveTo::create(kEntranceTime, Vec2(0.5f * w, 0.5f * h + kWaitRise)), kEntranceRate));
    m_speedY = 0;
}

bool ThrowGame::onTouchBegan(Touch*, Event*) {
    if (m_state == kStateOver) return true;
    // The touch that starts the run is used up here and drops nothing.
    if (startPlaying()) return true;
    if (m_pRole && m_pRole->getTag() == kTagRoleWaiting) {
        Utility::playSFX("sfx_launch", false, 0.8f, 1.0f);
        m_pRole->setTag(kTagRoleFalling);
        m_speedY = 0;
    }
    return true;
}

void ThrowGame::moveShips() {
    // Each fleet sails at its own speed; one gone off the left is placed beyond the rightmost.
    for (Node* group : m_fleets)
        group->setPositionX(group->getPositionX() - group->getTag() / 60.0f);
    if (const Recycler::tRecycled passed = Recycler::find(m_fleets, ScrollAxis::X, kGoneX))
        resetShip(passed.node, passed.farthest);
}

void ThrowGame::newBasket() {
    m_pBasket = spriteOrEmpty("throw_busket.png");
    m_pBasket->setAnchorPoint(Vec2(0.5f, 1));
    m_pBasket->setPosition(m_winSize.width + kBasketStartLead, m_basketY);
    m_missed = false;
    int speed = kBasketSpeed;
    // Both counters start at 0, so the first basket is a slow one. The count then restarts, and a
    // period of 3 gives two baskets at 500 before the next slow one.
    if (m_basketCount == m_slowPeriod) {
        m_basketCount = 0;
        m_slowPeriod = Utility::randomInt(2, 4);
        speed = static_cast<int>(kSlowBasketSpeeds[Utility::randomInt(0, 2)]);
    }
    m_pBasket->setTag(speed);
    addChild(m_pBasket, kZBasket);
    charge();
    ++m_basketCount;
}

void ThrowGame::moveBasket() {
    // A speed of 500 gives 8.33 points a frame. In a window 640 wide the basket goes from 896 to
    // below -128 in 123 moves, about two seconds.
    const float dx = m_pBasket->getTag() / 60.0f;
    m_pBasket->setPositionX(m_pBasket->getPositionX() - dx);
    const bool caught = m_pRole && m_pRole->getTag() == kTagRoleCaught;
    // The caught figure takes the same step and so keeps its offset from the basket.
    if (caught) m_pRole->setPositionX(m_pRole->getPositionX() - dx);
    if (m_pBasket->getPositionX() < kGoneX) {
        m_pBasket->removeFromParentAndCleanup(true);
        m_pBasket = nullptr;
        if (!caught) die();
    }
}

// The speed changes before the move, so frame k falls 1.11 times k points. The feet wait 160 + 300
// = 460 points above the rim; from rest they are 451 down after 28 frames, 483 after 29 and 517
// after 30. Two frames therefore land inside the 64-point window, and the fall can't jump over it.
void ThrowGame::fall() {
    m_speedY -= kGravity;
    float y = m_pRole->getPositionY() + m_speedY / 60;
    if (m_basketY - kCatchDepth < y && y < m_basketY &&
        std::fabs(m_pBasket->getPositionX() - m_pRole->getPositionX()) < kCatchReach) {
        y = m_basketY;
        m_pRole->setTag(kTagRoleCaught);
        addPoint();
        Utility::playSFX("sfx_point", false, 0.2f, 1.0f);
    }
    m_pRole->setPositionY(y);
    if (y < kLostY) die();
}

void ThrowGame::update(float) {
    if (m_state != kStatePlaying) return;
    moveShips();
    // The first playing frame finds no basket and makes one; a new basket moves only from the next
    // frame on.
    if (!m_pBasket) {
        newBasket();
    } else {
        moveBasket();
    }
    // moveBasket may have just cleared m_pBasket, which fall reads without a check.
    if (m_pBasket && m_pRole && m_pRole->getTag() == kTagRoleFalling) fall();
}

// m_missed stays set until newBasket clears it, so a figure below kLostY, which reaches die in
// every frame, and then the basket leaving cost one life together.
bool ThrowGame::canBeHit() const {
    return m_state != kStateOver && !m_missed;
}

bool ThrowGame::hit() {
    m_missed = true;
    const bool last = MiniGame::hit();
    Sprite* miss = spriteOrEmpty("throw_miss.png");
    miss->setPosition(0.5f * m_winSize.width, 0.5f * m_winSize.height - 32);
    addChild(miss, kZMiss);
    miss->runAction(Sequence::create(
        Spawn::create(FadeOut::create(kMissTime), MoveBy::create(kMissTime, Vec2(0, kMissRise)), nullptr),
        CallFuncN::create([this](Node* node) { missOverCB(node); }), nullptr));
    return last;
}

void ThrowGame::missOverCB(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

void ThrowGame::deathMotion() {
    jumpOff(kDeathJumpTime);
}

void ThrowGame::dumpWorld(WorldWriter& world) const {
    world.integer("basketCount", m_basketCount);
    world.integer("slowPeriod", m_slowPeriod);
    world.number("speedY", m_speedY);
    world.number("basketY", m_basketY);
    world.node("basket", m_pBasket);
    // A basket's speed, like a ship group's, is held in its tag.
    world.integer("basketSpeed", m_pBasket ? m_pBasket->getTag() : 0);
    world.node("background", m_pBackground);
    world.node("backgroundFront", m_pBackgroundFront);
    world.flag("missed", m_missed);
    world.list("fleets", m_fleets, [](WorldWriter& w, const Node* group) {
        w.object("position", [group](WorldWriter& p) {
            p.number("x", group->getPositionX());
            p.number("y", group->getPositionY());
        });
        w.integer("speed", group->getTag());
        // Hidden ships may keep places from an earlier deal, so they are left out. Ship positions
        // are written in the layer's space, not relative to their group.
        pm::Vector<Node*> shown;
        for (Node* ship : group->getChildren()) {
            if (ship->isVisible()) shown.pushBack(ship);
        }
        w.nodes("ships", shown);
    });
    world.integer("roleTag", m_pRole ? m_pRole->getTag() : 0);
}
