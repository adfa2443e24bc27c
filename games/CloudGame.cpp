/*
 * Runs an endless climb in which the figure jumps from one row of drifting clouds to the next
 * while the scenery slides down beneath it. The first touch starts play; a later one gives the
 * figure its upward speed and picks the target row. From then on update() moves the figure frame
 * by frame, lands it on the target or loses a life, and turns the upper part of a rise into
 * scrolling, which also recycles the rows. A row drifts its clouds in its own scheduled update,
 * and the game reads their positions to decide on landing, footing and revival. On landing the
 * target becomes the current row, which is also where a lost figure returns.
 */
#include "games/CloudGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Global.h"
#include "core/Utility.h"
#include "engine/2d/Animation.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "games/GameCatalogue.h"
#include "games/Scenery.h"
#include "games/WorldDump.h"

using namespace pm;

namespace {

// The game's amounts are per frame at 60 frames a second; only the rows use the real frame time.
constexpr float kRowSpacing = 300;
constexpr float kGroundDrop = 280;  // ground line below the window centre
constexpr float kFallOut = -180;    // below this the figure is lost
constexpr float kGroundGone = -200;
constexpr float kRowGone = -80;
// A row that has gone below comes back one spacing above the top one.
constexpr Recycler kRows(ScrollAxis::Y, kRowGone, kRowSpacing);
constexpr float kCloudWrap = 200;  // a cloud this far off screen comes round again

constexpr int kRowCount = 12;
constexpr int kCloudCount = 8;
constexpr int kZBackground = -1;
constexpr int kZGround = 1;
constexpr int kZRows = 1;
constexpr int kZRole = 2;

float pct(float size, float p) {
    return size * p / 100;
}

}  // namespace

// ---- CloudPlatform ----

CloudPlatform* CloudPlatform::create() {
    return pm::makeAutoreleased<CloudPlatform>(&CloudPlatform::init);
}

// The gap is drawn here because init() already needs it to line up the clouds.
CloudPlatform::CloudPlatform() {
    drawSpacing();
}

bool CloudPlatform::init() {
    if (!Node::init()) return false;
    for (int i = 0; i < kCloudCount; ++i) {
        Sprite* cloud = spriteOrEmpty("cloud_cloud.png");
        addChild(cloud);
        m_clouds.pushBack(cloud);
    }
    lineUp();
    scheduleUpdate();
    return true;
}

void CloudPlatform::drawSpacing() {
    m_gap = Utility::randomInt(210, 430);
    m_speed = Utility::randomInt(220, 320);
}

void CloudPlatform::lineUp() {
    for (size_t i = 0; i < m_clouds.size(); ++i)
        m_clouds.at(i)->setPosition(static_cast<float>(i) * m_gap, 0);
}

void CloudPlatform::resetClouds() {
    drawSpacing();
    lineUp();
}

// All clouds move before any wraps, so a wrapped one is placed against neighbours of the same
// frame and the gap stays even. Moving right with a gap of 300 on a 640 wide window, the clouds
// lined up from 900 to 2100 are past 840 and go round in turn to about -300, -600 and so on to
// -1500.
void CloudPlatform::update(float dt) {
    float step = m_speed * dt;
    if (m_movingLeft) step = -step;
    for (Sprite* cloud : m_clouds)
        cloud->setPositionX(cloud->getPositionX() + step);

    const float w = Director::getInstance()->getWinSize().width;
    for (Sprite* cloud : m_clouds) {
        if (!m_movingLeft && cloud->getPositionX() > w + kCloudWrap) {
            cloud->setPositionX(getLeftMostCloud()->getPositionX() - m_gap);
        } else if (m_movingLeft && cloud->getPositionX() < -kCloudWrap) {
            cloud->setPositionX(getRightMostCloud()->getPositionX() + m_gap);
        }
    }
}

// The row sits at x = 0, so cloud x and point.x compare directly. A cloud carries 110 points of
// width and the gap is at least about 210, so there is always a hole to fall through between
// neighbours.
bool CloudPlatform::isCollideOn(const Vec2& point) const {
    const float dy = point.y - getPositionY();
    if (dy < CloudGame::kLandBelow || dy >= CloudGame::kLandAbove) return false;
    for (Sprite* cloud : m_clouds) {
        if (point.x > cloud->getPositionX() - CloudGame::kCloudHalf &&
            point.x < cloud->getPositionX() + CloudGame::kCloudHalf)
            return true;
    }
    return false;
}

Sprite* CloudPlatform::getFirstCloud() const {
    const float w = Director::getInstance()->getWinSize().width;
    const float entry = m_movingLeft ? w : 0;
    Sprite* best = nullptr;
    // Starting at half the width rules out clouds in the far half. On a 640 wide window with the
    // row moving left, a cloud at 620 is skipped as too near the edge, and one at 600 (distance
    // 40) beats one at 400 (distance 240).
    float bestDistance = pct(w, 50);
    for (Sprite* cloud : m_clouds) {
        const float x = cloud->getPositionX();
        if (x <= CloudGame::kEdge || x >= w - CloudGame::kEdge) continue;
        const float distance = std::fabs(x - entry);
        if (distance < bestDistance) {
            best = cloud;
            bestDistance = distance;
        }
    }
    return best;
}

// Needs at least one cloud, since front() is read before the loop; init() adds them all.
Sprite* CloudPlatform::getLeftMostCloud() const {
    Sprite* best = m_clouds.front();
    for (Sprite* cloud : m_clouds) {
        if (cloud->getPositionX() < best->getPositionX()) best = cloud;
    }
    return best;
}

Sprite* CloudPlatform::getRightMostCloud() const {
    Sprite* best = m_clouds.front();
    for (Sprite* cloud : m_clouds) {
        if (cloud->getPositionX() > best->getPositionX()) best = cloud;
    }
    return best;
}

// ---- CloudGame ----

CloudGame::CloudGame() : MiniGame(tFrameSettings(kGameCloud).icon(40, 56).iconBelowTop(38)) {}

bool CloudGame::init() {
    if (!initFrame()) return false;
    const float w = m_winSize.width, h = m_winSize.height;

    genStrip(ScrollAxis::Y, "cloud_bg.png", Vec2(pct(w, 50), pct(h, 50)), kZBackground, {2.0f, false},
             m_pBackground1, m_pBackground2);

    // A fixed screen line: it does not sink with the ground sprite, so the height at which a rise
    // starts to scroll stays the same for the whole climb.
    m_groundY = pct(h, 50) - kGroundDrop;
    m_pGround = spriteOrEmpty("cloud_ground.png");
    // Anchored at its top edge, so the sprite's position is the surface the figure stands on;
    // survive() relies on this.
    m_pGround->setAnchorPoint(Vec2(0.5f, 1));
    m_pGround->setPosition(pct(w, 50), m_groundY);
    addChild(m_pGround, kZGround);

    chooseRole();
    m_pRole = genRoleOrEmpty(0);
    // Anchored at the feet, so the figure's position can be tested against a row's line as it is.
    m_pRole->setAnchorPoint(Vec2(0.5f, 0));
    m_pRole->setPosition(pct(w, 50), m_groundY);
    addChild(m_pRole, kZRole);

    initHud();
    genPlatforms();
    m_state = kStateReady;
    return true;
}

// Needs m_groundY. Only the lowest row's direction is random; the others alternate, and
// scrollWorld() keeps that up when a row is recycled.
void CloudGame::genPlatforms() {
    for (int i = 0; i < kRowCount; ++i) {
        CloudPlatform* row = CloudPlatform::create();
        if (!row) continue;
        if (m_platforms.empty()) {
            row->setPosition(0, m_groundY + kRowSpacing);
            row->setMovingLeft(Utility::randomInt(0, 1) == 0);
        } else {
            CloudPlatform* below = m_platforms.back();
            row->setPosition(0, below->getPositionY() + kRowSpacing);
            row->setMovingLeft(!below->isMovingLeft());
        }
        addChild(row, kZRows);
        m_platforms.pushBack(row);
    }
}

// The tag keeps a single loop running: the old one is stopped first, even if no animation of the
// new name is found. Role index 0 with "jump" gives the game key followed by "1jump"; an empty
// suffix names the standing animation.
void CloudGame::playRoleAnimation(const char* suffix) {
    m_pRole->stopActionByTag(kTagRoleAnimation);
    char name[64];
    std::snprintf(name, sizeof name, "%s%d%s", getSettings().key, Global::GetInstance()->m_roleIndex + 1,
                  suffix);
    Animation* animation = AnimationCache::getInstance()->getAnimation(name);
    if (!animation) return;
    Action* loop = RepeatForever::create(Animate::create(animation));
    loop->setTag(kTagRoleAnimation);
    m_pRole->runAction(loop);
}

void CloudGame::reviveAnim() {
    m_pRole->stopActionByTag(kTagReviveBlink);
    Action* blink = Blink::create(0.6f, 6);
    blink->setTag(kTagReviveBlink);
    m_pRole->runAction(blink);
    playRoleAnimation("");
}

bool CloudGame::onTouchBegan(Touch*, Event*) {
    if (m_state == kStateOver) return true;
    if (m_state == kStateReady) {
        // Read before startPlaying(), so it tells whether the prompt was there when the touch
        // came.
        const bool prompted = m_pReady != nullptr;
        startPlaying();
        if (prompted) {
            m_pArrow = spriteOrEmpty("cloud_arrow.png");
            m_pArrow->setAnchorPoint(Vec2(0.5f, 0));
            m_pArrow->setPosition(m_pRole->getPositionX(),
                                  m_pRole->getPositionY() + m_pRole->getContentSize().height + 16);
            addChild(m_pArrow, kZRole);
        }
        return true;
    }
    // The flag is also set when the figure drops off its row, so it cannot kick off again in
    // mid-air.
    if (m_jumping) return true;

    if (m_pArrow) {
        m_pArrow->removeFromParentAndCleanup(true);
        m_pArrow = nullptr;
    }
    Utility::playSFX("sfx_wing", false, 0.8f, 1.0f);
    m_speedY = kJumpSpeed;
    m_pRole->setVisible(true);
    playRoleAnimation("jump");
    m_onGround = false;
    m_jumping = true;
    chooseNextPlatform();
    return true;
}

// Before the first landing there is no current row and the first one made is the target. Later it
// is the nearest row above: with rows 300 apart, rises of 300 and 600 leave only the first, as 600
// is not below kReach.
void CloudGame::chooseNextPlatform() {
    if (!m_pCurPlatform) {
        m_pNextPlatform = m_platforms.empty() ? nullptr : m_platforms.front();
        return;
    }
    CloudPlatform* best = nullptr;
    float bestRise = kReach;
    for (CloudPlatform* row : m_platforms) {
        const float rise = row->getPositionY() - m_pCurPlatform->getPositionY();
        if (rise > 0 && rise < bestRise) {
            best = row;
            bestRise = rise;
        }
    }
    if (best) m_pNextPlatform = best;
}

void CloudGame::update(float) {
    if (m_state != kStatePlaying) return;

    // Tested first, so a lost figure is neither moved nor lost again while it waits. The test
    // repeats every frame until the row has a suitable cloud.
    if (m_revivePending) {
        if (Sprite* cloud = m_pCurPlatform ? m_pCurPlatform->getFirstCloud() : nullptr) {
            m_pRole->setPosition(cloud->getPositionX(), m_pCurPlatform->getPositionY());
            reviveAnim();
            m_revivePending = false;
        }
    } else if (m_onGround) {
    } else if (m_jumping) {
        moveAirborne();
    } else {
        moveStanding();
    }
}

void CloudGame::moveAirborne() {
    m_speedY -= kGravity;
    float scroll = 0;
    if (m_speedY > 0 && m_pRole->getPositionY() > m_groundY + kScrollAbove) {
        // The figure holds its screen height while the rows sink by the same amount, so its rise
        // relative to them is unchanged.
        scroll = m_speedY / 60;
    } else if (m_pNextPlatform && m_speedY < 0 && m_pNextPlatform->isCollideOn(m_pRole->getPosition())) {
        // Snaps the feet to the line, as the catch may come a few points off it. Only the target
        // row is tested, so a missed jump falls past the row it left.
        m_pRole->setPositionY(m_pNextPlatform->getPositionY());
        m_pCurPlatform = m_pNextPlatform;
        m_pNextPlatform = nullptr;
        m_jumping = false;
        addPoint();
        Utility::playSFX("sfx_point", false, 0.2f, 1.0f);
        playRoleAnimation("");
    } else {
        m_pRole->setPositionY(m_pRole->getPositionY() + m_speedY / 60);
    }
    scrollWorld(scroll);
    if (m_pRole->getPositionY() < kFallOut) die();
}

void CloudGame::scrollWorld(float scroll) {
    windowStrip(ScrollAxis::Y).scroll(m_pBackground1, m_pBackground2, scroll);

    if (m_pGround) {
        m_pGround->setPositionY(m_pGround->getPositionY() - scroll);
        if (m_pGround->getPositionY() < kGroundGone) {
            // The pointer is cleared with the sprite because survive() uses it to tell whether the
            // ground can still be returned to.
            m_pGround->removeFromParentAndCleanup(true);
            m_pGround = nullptr;
        }
    }

    const Recycler::tRecycled passed = kRows.scroll(m_platforms, scroll);
    if (!passed) return;
    auto* row = static_cast<CloudPlatform*>(passed.node);
    row->resetClouds();
    // The recycled row goes on top, so it takes the direction opposite to the row that was
    // farthest up.
    row->setMovingLeft(!static_cast<CloudPlatform*>(passed.farthest)->isMovingLeft());
}

void CloudGame::moveStanding() {
    m_speedY = 0;
    if (!m_pCurPlatform) return;
    // Row and figure move in separate updates, so one test may be a frame's step out. Footing is
    // lost only if the tests before and after the move both fail.
    const bool before = m_pCurPlatform->isCollideOn(m_pRole->getPosition());
    const float speed = static_cast<float>(m_pCurPlatform->isMovingLeft() ? -m_pCurPlatform->getSpeed()
                                                                          : m_pCurPlatform->getSpeed());
    // At the edge the figure stops while its cloud drifts on. Held at x = 30 on a row moving left,
    // it loses its footing once the cloud's centre reaches -25.
    const float x = std::clamp(m_pRole->getPositionX() + speed / 60, kEdge, m_winSize.width - kEdge);
    m_pRole->setPositionX(x);
    const bool after = m_pCurPlatform->isCollideOn(m_pRole->getPosition());
    // Nothing under the feet: it drops from rest, and only a row above could catch it.
    if (!before && !after) m_jumping = true;
}

bool CloudGame::canBeHit() const {
    return m_state != kStateOver && !m_revivePending;
}

void CloudGame::hitBlink() {}

// With a row to return to, the figure is only marked as waiting and update() places it. Otherwise
// it goes straight back to the ground, where it rests until a touch. With neither left, nothing
// changes.
void CloudGame::survive() {
    if (m_pCurPlatform) {
        m_jumping = false;
        m_revivePending = true;
    } else if (m_pGround) {
        m_onGround = true;
        m_jumping = false;
        m_pCurPlatform = nullptr;
        m_pNextPlatform = nullptr;
        m_pRole->setPosition(m_pGround->getPosition());
        reviveAnim();
    }
}

// Rows are placed at x = 0, so only their y is written; their sideways state is in the clouds.
void CloudGame::dumpWorld(WorldWriter& world) const {
    world.number("speedY", m_speedY);
    world.number("groundY", m_groundY);
    world.node("background1", m_pBackground1);
    world.node("background2", m_pBackground2);
    world.node("ground", m_pGround);
    world.flag("onGround", m_onGround);
    world.node("arrow", m_pArrow);
    world.flag("jumping", m_jumping);
    world.flag("revivePending", m_revivePending);
    world.node("curPlatform", m_pCurPlatform);
    world.node("nextPlatform", m_pNextPlatform);
    world.list("platforms", m_platforms, [](WorldWriter& w, const CloudPlatform* row) {
        w.number("y", row->getPositionY());
        w.flag("movingLeft", row->isMovingLeft());
        w.integer("speed", row->getSpeed());
        w.integer("gap", row->getGap());
        w.nodes("clouds", row->getClouds());
    });
}
