/*
 * Runs a hold-to-rise game: the figure keeps its x, climbs while a touch is held and sinks
 * otherwise, and has to pass the gaps of pipe pairs sliding left. The touch handlers only record
 * the hold; update reads it each playing frame to change the speed, then limits the position, and
 * only then tests pipes and passes, so those tests see the corrected position. Ground and
 * background scroll until the run is over, while the pipes wait for the first touch.
 */
#include "games/PantsGame.h"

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

// Motion is per frame at 60 frames a second; the speed itself is in points a second.
constexpr float kBackgroundSpeed = 0.33333334f;
constexpr float kTiltUp = -30.0f;
constexpr float kTiltDown = 20.0f;
constexpr float kTiltSpeedScale = 500;
constexpr float kGroundDrop = 400;
constexpr int kPipeCount = 3;
constexpr float kFirstPipeLead = 1000;
constexpr Recycler kPipes(ScrollAxis::X, PantsGame::kPipeRecycleX, PantsGame::kPipeSpacing);
constexpr float kPipeHalfGap = 120;
constexpr float kScoreLead = 8;
constexpr PassCounter kPasses(ScrollAxis::X);
constexpr float kDeathJumpTime = 0.9f;

constexpr int kZBackground = -1;
constexpr int kZPipes = 1;
constexpr int kZRole = 2;
constexpr int kZGround = 3;

}  // namespace

PantsGame::PantsGame() : MiniGame(tFrameSettings(kGamePant).icon(50, 66)) {}

bool PantsGame::init() {
    if (!initFrame()) return false;
    const float w = m_winSize.width, h = m_winSize.height;

    const std::string background = GameCatalogue::backgroundName(kGamePant, Utility::randomInt(0, 2));
    genStrip(ScrollAxis::X, background, Vec2(0.5f * w, 0.5f * h), kZBackground, {2.0f, true}, m_pBackground1,
             m_pBackground2);

    m_groundY = 0.5f * h - kGroundDrop;
    // The strip hangs from its top edge, 3 points above the line where the figure is stopped, and
    // its z puts it in front of both pipes and figure.
    genStrip(ScrollAxis::X, "pant_ground.png", Vec2(0.5f * w, m_groundY + 3), kZGround,
             {1, false, Vec2(0.5f, 1)}, m_pGround1, m_pGround2);

    chooseRole();
    m_pRole = genRoleOrEmpty(0.06f);
    m_pRole->setPosition(0.3f * w, 0.5f * h);
    addChild(m_pRole, kZRole);

    initHud();
    genPipes();
    m_state = kStateReady;
    return true;
}

int PantsGame::randomGapY() const {
    const float h = m_winSize.height;
    // The result is the height of a gap's centre, in whole points. For a window 1136 high it lies
    // between 428 and 828, while the ground line is at 168; with a half gap of 120 the opening's
    // lower edge stays at least 140 above the ground.
    return Utility::randomInt(static_cast<int>(0.5f * h - 140), static_cast<int>(0.5f * h + 260));
}

void PantsGame::genPipes() {
    const tPipeRow row{"pant_pipe.png", ScrollAxis::X, kPipeCount, m_winSize.width + kFirstPipeLead,
                       kPipeSpacing,    kPipeHalfGap,  true};
    // New pairs draw their height from the same range as recycled ones.
    Scenery::genPipeRow(row, this, kZPipes, m_pipes, [this] { return static_cast<float>(randomGapY()); });
}

bool PantsGame::onTouchBegan(Touch* touch, Event*) {
    startPlaying();
    // Recorded for the starting touch as well, so the figure begins to rise with the touch that
    // starts the run.
    m_pTouch.press(touch);
    return true;
}

void PantsGame::onTouchEnded(Touch* touch, Event*) {
    m_pTouch.release(touch);
}

void PantsGame::onTouchCancelled(Touch* touch, Event*) {
    // A cancelled touch has to end the hold too, or the figure would go on rising with no finger
    // down.
    m_pTouch.release(touch);
}

void PantsGame::deathMotion() {
    // Half the figure's width in from the visible edge, so it comes down just inside the screen.
    jumpOff(kDeathJumpTime, m_visibleOrigin.x + m_pRole->getContentSize().width * 0.5f);
}

void PantsGame::update(float) {
    if (m_state != kStateOver) {
        windowStrip(ScrollAxis::X).scroll(m_pGround1, m_pGround2, kScrollSpeed);
        windowStrip(ScrollAxis::X).scroll(m_pBackground1, m_pBackground2, kBackgroundSpeed);
    }
    if (m_state != kStatePlaying) return;

    movePipes();
    tickInvincible();
    moveRole();
    checkBounds();
    checkPipes();
    checkScore();
}

void PantsGame::movePipes() {
    const Recycler::tRecycled passed = kPipes.scroll(m_pipes, kScrollSpeed);
    if (!passed) return;
    passed.node->setPositionY(static_cast<float>(randomGapY()));
    passed.node->setTag(kPipeFresh);
}

void PantsGame::moveRole() {
    if (m_pTouch.isHeld()) {
        // Thrust is added whole each frame, while the speed is in points a second: 300 moves the
        // figure 5 points a frame. A push against the current motion, or from rest, uses
        // kThrustReverse. PantsBot predicts the resting height from the same rule.
        m_speedY += m_speedY > 0 ? kThrust : kThrustReverse;
    } else {
        m_speedY -= m_speedY < 0 ? kThrust : kThrustReverse;
    }
    m_pRole->setPositionY(m_pRole->getPositionY() + m_speedY * kFrameStep);

    // The faster it moves, the faster it turns.
    const float target = m_speedY >= 0 ? kTiltUp : kTiltDown;
    const float rotation = m_pRole->getRotation();
    // Each frame closes a share of the remaining angle. At speed 250 the share is 0.5 / 60, so
    // from 20 degrees towards -30 the figure turns by about -0.42; at speed 0 it does not turn.
    m_pRole->setRotation(rotation + (target - rotation) * std::fabs(m_speedY / kTiltSpeedScale) * kFrameStep);
}

void PantsGame::checkBounds() {
    const float ceiling = m_winSize.height + kCeilingLead;
    // Only the position is held; the upward speed stays and must be worked off before the figure
    // sinks.
    if (m_pRole->getPositionY() > ceiling) m_pRole->setPositionY(ceiling);

    const float half = m_pRole->getContentSize().height * 0.5f;
    if (m_pRole->getPositionY() - half > m_groundY) return;
    m_pRole->setPositionY(m_groundY + half);
    // Reached on every frame spent touching the ground. die ignores calls during immunity or after
    // the end, so lying there does not cost a life each frame.
    die();
}

void PantsGame::checkPipes() {
    const Vec2 role = m_pRole->getPosition();
    for (Node* pair : m_pipes) {
        if (std::fabs(role.x - pair->getPositionX()) >= kHitReachX) continue;
        // Only the first pair within reach counts, hit or not.
        if (std::fabs(role.y - pair->getPositionY()) > kHitReachY) die();
        return;
    }
}

void PantsGame::checkScore() {
    // Measuring from 8 points ahead of the figure makes each pair score that much sooner.
    scorePasses(kPasses.count(m_pipes, m_pRole->getPositionX() + kScoreLead), "sfx_through", 0.06f);
}

void PantsGame::dumpWorld(WorldWriter& world) const {
    world.number("groundY", m_groundY);
    world.node("background1", m_pBackground1);
    world.node("background2", m_pBackground2);
    world.node("ground1", m_pGround1);
    world.node("ground2", m_pGround2);
    // Whether a finger holds the figure up.
    world.flag("touch", m_pTouch.isHeld());
    world.number("speedY", m_speedY);
    world.nodes("pipes", m_pipes);
}
