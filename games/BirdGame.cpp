/*
 * Runs a flapping game in which the bird stays near one x while pairs of pipes scroll towards it.
 * Each touch sets m_speedY, and update then works in a fixed order: pipes, bird, ground, pipe
 * hits, score, so the checks see this frame's positions. Once the run is over the scenery and
 * pipes stop, but the bird still falls and is checked against the ground.
 */
#include "games/BirdGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Global.h"
#include "core/Utility.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInterval.h"
#include "games/GameCatalogue.h"
#include "games/Scenery.h"
#include "games/WorldDump.h"

using namespace pm;

namespace {

// Every amount is per frame at 60 frames a second; the elapsed time is ignored on purpose. The
// rules of flight are the class's own (BirdGame.h), where a planning player reads them too.
constexpr float kBackgroundSpeed = 0.33333334f;
constexpr float kTiltUp = -30.0f;
constexpr float kTiltMax = 90.0f;
constexpr float kTiltFollow = 10.0f * MiniGame::kFrameStep;
constexpr float kGroundDrop = 326;
// BirdBot plans for exactly this many pairs and does not flap during play with any other number,
// so its kPairs must change along with this.
constexpr int kPipeCount = 3;
constexpr float kFirstPipeLead = 710;
constexpr float kPipeHalfGap = 100;
constexpr float kScoreLead = 18;
constexpr PassCounter kPasses(ScrollAxis::X);

// A pair that has gone off the left comes back one spacing beyond the rightmost.
constexpr Recycler kPipes(ScrollAxis::X, BirdGame::kPipeRecycleX, BirdGame::kPipeSpacing);

constexpr int kZBackground = -1;
// The ground is drawn in front of both pipes and bird, so it covers whatever reaches below its
// top.
constexpr int kZPipes = 1;
constexpr int kZFlyingRole = 2;
constexpr int kZGround = 3;

}  // namespace

BirdGame::BirdGame() : MiniGame(tFrameSettings(kGameBird).icon(40, 56)) {}

bool BirdGame::init() {
    if (!initFrame()) return false;
    const float w = m_winSize.width, h = m_winSize.height;
    m_groundY = 0.5f * h - kGroundDrop;

    const std::string background = GameCatalogue::backgroundName(kGameBird, Utility::randomInt(0, 2));
    genStrip(ScrollAxis::X, background, Vec2(0.5f * w, 0.5f * h), kZBackground, {2.0f, false}, m_pBackground1,
             m_pBackground2);

    genStrip(ScrollAxis::X, "bird_ground.png", Vec2(0.5f * w, m_groundY + 3), kZGround,
             {1, false, Vec2(0.5f, 1)}, m_pGround1, m_pGround2);

    chooseRole();
    m_pRole = genRoleOrEmpty(0);
    m_pRole->setPosition(0.3f * w, 0.5f * h);
    addChild(m_pRole);
    m_pRole->runAction(Global::GetInstance()->genShakeAction());

    initHud();
    genPipes();
    m_state = kStateReady;
    return true;
}

int BirdGame::randomGapY() const {
    const float h = m_winSize.height;
    // A pair's y is the centre of its gap. The lowest centre is 326 - 133 = 193 above the ground
    // line, which leaves 93 below a half gap of 100.
    return Utility::randomInt(static_cast<int>(0.5f * h - 133), static_cast<int>(0.5f * h + 266));
}

void BirdGame::genPipes() {
    const tPipeRow row{"bird_pipe.png", ScrollAxis::X, kPipeCount, m_winSize.width + kFirstPipeLead,
                       kPipeSpacing,    kPipeHalfGap,  true};
    Scenery::genPipeRow(row, this, kZPipes, m_pipes, [this] { return static_cast<float>(randomGapY()); });
}

bool BirdGame::onTouchBegan(Touch*, Event*) {
    if (m_state == kStateOver) return true;

    // Replaces the speed rather than adding to it, so a flap lifts the same however fast the bird
    // was falling. The touch that starts the run flaps too.
    m_speedY = kFlapSpeed;
    Utility::playSFX("sfx_wing", false, 0.8f, 1.0f);

    if (m_state == kStateReady) {
        // The bobbing figure gives way to one that flaps faster.
        m_pRole->stopActionByTag(kTagReadyShake);
        // Read before the old figure is removed, since m_pRole must not be used between the
        // removal and the new figure.
        const Vec2 at = m_pRole->getPosition();
        m_pRole->removeFromParentAndCleanup(true);
        m_pRole = genRoleOrEmpty(0.06f);
        m_pRole->setPosition(at);
        addChild(m_pRole, kZFlyingRole);
        startPlaying();
    }
    return true;
}

void BirdGame::dieSoundCB(float) {
    Utility::playSFX("sfx_die", false, 0.8f, 1.0f);
}

void BirdGame::update(float) {
    if (m_state != kStateOver) {
        windowStrip(ScrollAxis::X).scroll(m_pGround1, m_pGround2, kScrollSpeed);
        windowStrip(ScrollAxis::X).scroll(m_pBackground1, m_pBackground2, kBackgroundSpeed);
    }
    if (m_state == kStateReady) return;

    if (m_state == kStatePlaying) movePipes();
    moveBird();
    checkGround();
    checkPipes();
    checkScore();
}

void BirdGame::movePipes() {
    const Recycler::tRecycled passed = kPipes.scroll(m_pipes, kScrollSpeed);
    if (!passed) return;
    passed.node->setPositionY(static_cast<float>(randomGapY()));
    passed.node->setTag(kPipeFresh);
}

void BirdGame::moveBird() {
    // Speed changes before height, and BirdBot works out its flights in the same order; swapping
    // the two here would put its plans off.
    m_speedY -= kGravity;
    m_pRole->setPositionY(m_pRole->getPositionY() + m_speedY);

    // The nose stays up until the bird falls at 3 a frame, then dips with the square of the speed:
    // 10 a frame gives 50 - 30 = 20 degrees, and about 15.5 reaches the limit of 90. Each frame
    // closes a sixth of the remaining angle.
    const float target = m_speedY > -3 ? kTiltUp : std::min(m_speedY * m_speedY * 0.5f - 30, kTiltMax);
    const float rotation = m_pRole->getRotation();
    m_pRole->setRotation(rotation + (target - rotation) * kTiltFollow);

    tickInvincible();
}

void BirdGame::checkGround() {
    const float half = m_pRole->getContentSize().width * 0.5f;
    if (m_pRole->getPositionY() - half > m_groundY) return;
    // Two points into the ground, so the bird still counts as touching next frame unless it has
    // risen by more than that.
    m_pRole->setPositionY(m_groundY + half - 2);
    m_pRole->runAction(RotateTo::create(0.3f, 110));
    die();
}

void BirdGame::checkPipes() {
    const Vec2 bird = m_pRole->getPosition();
    for (Node* pair : m_pipes) {
        if (std::fabs(bird.x - pair->getPositionX()) >= kHitReachX) continue;
        // Only the first pair within reach counts, hit or not.
        if (std::fabs(bird.y - pair->getPositionY()) > kHitReachY) {
            // True only when this hit takes the last life, so it has to be asked before die
            // changes anything.
            if (m_state != kStateOver && lives() <= 1 && m_invincibleTime <= 0) {
                scheduleOnce(schedule_selector(BirdGame::dieSoundCB), 0.3f);
            }
            die();
        }
        return;
    }
}

void BirdGame::checkScore() {
    // The line lies 18 points ahead of the bird, so a pair reaches it just before its centre is
    // level with the bird.
    scorePasses(kPasses.count(m_pipes, m_pRole->getPositionX() + kScoreLead), "sfx_point", 0.2f);
}

void BirdGame::dumpWorld(WorldWriter& world) const {
    world.number("groundY", m_groundY);
    world.number("speedY", m_speedY);
    world.node("background1", m_pBackground1);
    world.node("background2", m_pBackground2);
    world.node("ground1", m_pGround1);
    world.node("ground2", m_pGround2);
    world.nodes("pipes", m_pipes);
}
