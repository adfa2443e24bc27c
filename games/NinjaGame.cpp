/*
 * Runs a jumping game in which the figure keeps its x while ground, background and obstacles slide
 * left past it. A touch only sets the vertical speed; update then moves obstacles, moves the
 * figure and tests for hits and passes, in that order, leaving lives, score and state to the base
 * class. NinjaBot replays the same constants and order of steps, so a change here has to be
 * matched there.
 */
#include "games/NinjaGame.h"

#include <cmath>

#include "core/Global.h"
#include "core/Utility.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInterval.h"
#include "games/GameCatalogue.h"
#include "games/Scenery.h"
#include "games/WorldDump.h"

using namespace pm;

namespace {

// Every amount is per frame at 60 frames a second; the elapsed time is ignored on purpose.
constexpr float kBackgroundSpeed = 0.33333334f;
constexpr float kGroundDrop = 326;
constexpr float kGroundArtLift = 6;
// With kStripBottom at -6 and kStripHeight at 30, this lift makes the deadly strip run from 3
// below the ground line to 27 above it, so standing feet are inside it.
constexpr float kPipeLift = 3;
constexpr float kFirstPipeLead = 600;
constexpr Recycler kPipes(ScrollAxis::X, NinjaGame::kPipeRecycleX, NinjaGame::kPipeSpacing);
// A row scores once the figure is this far past its origin.
constexpr float kScoreLag = 179;
constexpr PassCounter kPasses(ScrollAxis::X, kScoreLag);
constexpr float kDeathJumpTime = 0.8f;

constexpr int kZBackground = -1;
constexpr int kZPipes = 1;
constexpr int kZGround = 3;

}  // namespace

NinjaGame::NinjaGame() : MiniGame(tFrameSettings(kGameNinja).icon(50, 66)) {}

bool NinjaGame::init() {
    if (!initFrame()) return false;
    const float w = m_winSize.width, h = m_winSize.height;
    m_groundY = 0.5f * h - kGroundDrop;

    const std::string background = GameCatalogue::backgroundName(kGameNinja, Utility::randomInt(0, 1));
    genStrip(ScrollAxis::X, background, Vec2(0.5f * w, 0.5f * h), kZBackground, {2.0f, true}, m_pBackground1,
             m_pBackground2);

    genStrip(ScrollAxis::X, "ninja_ground.png", Vec2(0.5f * w, m_groundY + kGroundArtLift), kZGround,
             {1, false, Vec2(0.5f, 1)}, m_pGround1, m_pGround2);

    chooseRole();
    m_pRole = genRoleOrEmpty(0.06f);
    // Anchored at the bottom edge, the figure's position is its feet, so the ground and strip
    // tests need no height correction.
    m_pRole->setAnchorPoint(Vec2(0.5f, 0));
    m_pRole->setPosition(0.3f * w, m_groundY);
    addChild(m_pRole);

    initHud();
    genPipes();
    m_state = kStateReady;
    return true;
}

void NinjaGame::genPipes() {
    for (int i = 0; i < 3; ++i) {
        Node* obstacle = Node::create();
        const float x = m_pipes.empty() ? m_winSize.width + kFirstPipeLead
                                        : m_pipes.back()->getPositionX() + kPipeSpacing;
        obstacle->setPosition(x, m_groundY + kPipeLift);
        addChild(obstacle, kZPipes);

        Sprite* art = spriteOrEmpty("ninja_obstacle.png");
        art->setAnchorPoint(Vec2(0.5f, 0));
        art->setPosition(0, 0);
        setSpriteFilter(art, true);
        obstacle->addChild(art);

        m_pipes.pushBack(obstacle);
    }
}

bool NinjaGame::onTouchBegan(Touch*, Event*) {
    if (m_state == kStateOver) return true;
    // Only from the ground; the touch that starts the run does not jump.
    if (m_pRole->getPositionY() <= m_groundY && m_state == kStatePlaying) {
        // Set, not added, because the speed has kept falling while the figure stood. The feet are
        // above the strip's top from frame 2 to frame 63 of the jump and land on frame 65. The
        // strip needs (350 + 2 * 20) / 6.67, about 58.5 frames, to pass under all three foot
        // points, so only a few frames of timing are spare; scroll, gravity, kick and strip width
        // depend on each other.
        m_speedY = kJumpSpeed;
        Utility::playSFX("sfx_wing", false, 0.8f, 1.0f);
    }
    // Must follow the jump test: called first, it would set the playing state and the starting
    // touch would jump too.
    startPlaying();
    return true;
}

void NinjaGame::deathMotion() {
    jumpOff(kDeathJumpTime);
}

void NinjaGame::update(float) {
    if (m_state != kStateOver) {
        windowStrip(ScrollAxis::X).scroll(m_pGround1, m_pGround2, kScrollSpeed);
        windowStrip(ScrollAxis::X).scroll(m_pBackground1, m_pBackground2, kBackgroundSpeed);
    }
    if (m_state != kStatePlaying) return;

    movePipes();
    moveRole();
    checkHit();
    checkScore();
}

void NinjaGame::movePipes() {
    const Recycler::tRecycled passed = kPipes.scroll(m_pipes, kScrollSpeed);
    if (!passed) return;
    passed.node->setPositionY(m_groundY + kPipeLift);
    // Without a fresh tag the obstacle would come round still marked as scored and give no more
    // points.
    passed.node->setTag(kPipeFresh);
}

void NinjaGame::moveRole() {
    m_speedY -= kGravity;
    m_pRole->setPositionY(m_pRole->getPositionY() + m_speedY);
    tickInvincible();
    // The speed keeps falling while the figure stands; the next jump sets it afresh.
    if (m_pRole->getPositionY() <= m_groundY) m_pRole->setPositionY(m_groundY);
}

void NinjaGame::checkHit() {
    const Vec2 feet = m_pRole->getPosition();
    for (Node* obstacle : m_pipes) {
        const Vec2 at = obstacle->getPosition();
        // The outer foot points touch the strip up to 175 + 20 = 195 from the origin, so a reach
        // of 200 misses no contact, and with 1280 between obstacles no two are in reach together.
        if (std::fabs(feet.x - at.x) >= kHitReachX) continue;
        // Only the first obstacle within reach is tested.
        const Rect strip(at.x + kStripLeft, at.y + kStripBottom, kStripWidth, kStripHeight);
        for (float dx : {-kFootSpread, 0.0f, kFootSpread}) {
            if (strip.containsPoint(Vec2(feet.x + dx, feet.y))) {
                die();
                break;
            }
        }
        return;
    }
}

void NinjaGame::checkScore() {
    scorePasses(kPasses.count(m_pipes, m_pRole->getPositionX()), "sfx_point", 0.2f);
}

void NinjaGame::dumpWorld(WorldWriter& world) const {
    world.number("groundY", m_groundY);
    world.number("speedY", m_speedY);
    world.node("background1", m_pBackground1);
    world.node("background2", m_pBackground2);
    world.node("ground1", m_pGround1);
    world.node("ground2", m_pGround2);
    world.nodes("pipes", m_pipes);
}
