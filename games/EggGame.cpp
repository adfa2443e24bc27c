/*
 * Runs a dodging game in which pipe pairs fall and the player drags a figure through their gaps.
 * init builds the scene and leaves it ready; update scrolls the background until the run is over
 * and, while playing, moves the pairs, judges the hit and then scores, so both checks see this
 * frame's positions. Touches move the figure between updates. The pairs are reused: one that
 * leaves below gets a new gap and falls again.
 */
#include "games/EggGame.h"

#include <cmath>

#include "core/Global.h"
#include "core/Utility.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "games/GameCatalogue.h"
#include "games/Scenery.h"
#include "games/WorldDump.h"

using namespace pm;

namespace {

// Every amount is per frame at 60 frames a second; the elapsed time is ignored on purpose.
constexpr float kBackgroundSpeed = 0.33333334f;
constexpr float kRoleDrop = 300;
constexpr float kIconScale = 0.4f;
constexpr int kPipeCount = 9;
constexpr float kGapSpread = 240;  // gap centres within this of the window's middle
constexpr float kFirstPipeLead = 200;
constexpr float kPipeSpacing = 396;
constexpr float kPipeRecycleY = -50;
// A pair that has gone below comes back one spacing above the topmost.
constexpr Recycler kPipes(ScrollAxis::Y, kPipeRecycleY, kPipeSpacing);
constexpr float kPipeHalfGap = 56.6f;
constexpr float kScoreLead = 18;
constexpr PassCounter kPasses(ScrollAxis::Y);
constexpr float kDragTop = 10;  // above the window's top edge
constexpr float kDragBottom = -8;
// Role 0 cracks and sinks; the others jump away.
constexpr float kCrackScale = 0.2f;
constexpr float kCrackGrowTime = 0.2f;
constexpr float kCrackGrownScale = 1.2f;
constexpr float kSinkTime = 2.0f;
constexpr float kSinkBy = -24;
constexpr float kDeathJumpTime = 0.9f;
constexpr float kDeathJumpBack = 300;

constexpr int kZBackground = -1;
constexpr int kZPipes = 1;
constexpr int kZRole = 2;

}  // namespace

EggGame::EggGame() : MiniGame(tFrameSettings(kGameEgg).icon(48, 60)) {}

bool EggGame::init() {
    if (!initFrame()) return false;
    const float w = m_winSize.width, h = m_winSize.height;

    genStrip(ScrollAxis::Y, "egg_bg.png", Vec2(0.5f * w, 0.5f * h), kZBackground, {2.0f, false},
             m_pBackground1, m_pBackground2);

    chooseRole();
    m_pRole = genRoleOrEmpty(0);
    m_pRole->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_pRole->setPosition(0.5f * w, 0.5f * h - kRoleDrop);
    addChild(m_pRole, kZRole);

    initHud();
    genPipes();
    m_state = kStateReady;
    return true;
}

Sprite* EggGame::genRoleIcon() {
    // There is no icon frame: a still copy of the figure stands in.
    Sprite* icon = Global::GetInstance()->genRole(0, false);
    if (!icon) return nullptr;
    icon->stopAllActions();
    icon->setScale(kIconScale);
    return icon;
}

// The bounds follow the window's width, so m_winSize must be set first: a window 640 wide draws
// between 80 and 560.
int EggGame::randomGapX() const {
    const float w = m_winSize.width;
    return Utility::randomInt(static_cast<int>(0.5f * w - kGapSpread),
                              static_cast<int>(0.5f * w + kGapSpread));
}

void EggGame::genPipes() {
    const tPipeRow row{"egg_pipe.png", ScrollAxis::Y, kPipeCount, m_winSize.height + kFirstPipeLead,
                       kPipeSpacing,   kPipeHalfGap,  false};
    Scenery::genPipeRow(row, this, kZPipes, m_pipes, [this] { return static_cast<float>(randomGapX()); });
}

// Adds the finger's movement instead of jumping to the finger, so the drag can start anywhere in
// the window. Movement beyond a height bound is dropped, and dragging back moves the egg at once.
void EggGame::onTouchMoved(Touch* touch, Event*) {
    if (m_state != kStatePlaying || !touch) return;
    m_pRole->setPosition(m_pRole->getPosition() + (touch->getLocation() - touch->getPreviousLocation()));
    // Only the height is bounded: the egg may leave the window sideways.
    const float top = m_winSize.height + kDragTop;
    if (m_pRole->getPositionY() > top) {
        m_pRole->setPositionY(top);
    } else if (m_pRole->getPositionY() < kDragBottom) {
        m_pRole->setPositionY(kDragBottom);
    }
}

void EggGame::survive() {
    // The qualified call is needed: this class overrides hitBlink() with an empty body, so a plain
    // call would do nothing.
    MiniGame::hitBlink();
    MiniGame::survive();
}

void EggGame::deathMotion() {
    if (Global::GetInstance()->m_roleIndex == 0) {
        m_pRole->setSpriteFrame("egg_die.png");
        setSpriteFilter(m_pRole, false);
        // Set at once, before the actions run, so the cracked egg grows from 0.2 to 1.2 and only
        // then sinks.
        m_pRole->setScale(kCrackScale);
        m_pRole->runAction(Sequence::createWithTwoActions(
            EaseSineOut::create(ScaleTo::create(kCrackGrowTime, kCrackGrownScale)),
            MoveBy::create(kSinkTime, Vec2(0, kSinkBy))));
        return;
    }
    jumpOff(kDeathJumpTime, m_pRole->getPositionX() - kDeathJumpBack);
}

void EggGame::scrollBackground() {
    windowStrip(ScrollAxis::Y).scroll(m_pBackground1, m_pBackground2, kBackgroundSpeed);
}

void EggGame::update(float) {
    if (m_state != kStateOver) scrollBackground();
    if (m_state != kStatePlaying) return;

    tickInvincible();
    movePipes();
    checkHit();
    checkScore();
}

// At most one pair is recycled a frame, since the step is far smaller than the spacing: 396 /
// 3.6667 makes one about every 108 frames. The recycler sets the height; the new gap and the tag
// are set here, as the reused node still has its old ones.
void EggGame::movePipes() {
    const Recycler::tRecycled passed = kPipes.scroll(m_pipes, kFallSpeed);
    if (!passed) return;
    passed.node->setPositionX(static_cast<float>(randomGapX()));
    passed.node->setTag(kPipeFresh);
}

// With the egg at (320, 200), a pair at height 300 is within reach (100 < 104); a gap at x 330 is
// 10 off and calls die(), one at x 328 passes.
void EggGame::checkHit() {
    const Vec2 egg = m_pRole->getPosition();
    for (Node* pair : m_pipes) {
        if (std::fabs(egg.y - pair->getPositionY()) >= kHitReachY) continue;
        // Only the first pair within reach counts, hit or not.
        if (std::fabs(egg.x - pair->getPositionX()) > kHitToleranceX) die();
        // Pairs stand 396 apart and the reach spans 208, so two are not within reach together. A
        // spacing under 208 would leave the second one unjudged here.
        return;
    }
}

void EggGame::checkScore() {
    // The line lies 18 above the egg's centre, well inside the reach of 104, so a pair is counted
    // while checkHit() still judges it.
    scorePasses(kPasses.count(m_pipes, m_pRole->getPositionY() + kScoreLead), "sfx_point", 0.2f);
}

void EggGame::dumpWorld(WorldWriter& world) const {
    world.node("background1", m_pBackground1);
    world.node("background2", m_pBackground2);
    world.nodes("pipes", m_pipes);
}
