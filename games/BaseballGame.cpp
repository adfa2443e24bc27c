/*
 * Runs a batting game where balls and bombs fly in from the right and a touch swings the bat. init
 * sets the ground line and the aim point, which genBall turns into each throw's speed. update
 * moves the records in m_balls, then throws a new one at intervals while the run is being played.
 * A touch only schedules swingSch, which passes what is in reach to strike or explode; these
 * change records in place, and moveBalls drops them once off screen. A miss or a blast costs
 * nothing until its label or flash has finished and called missOverCB or bombOverCB.
 */
#include "games/BaseballGame.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Global.h"
#include "core/Slots.h"
#include "core/Utility.h"
#include "engine/2d/Animation.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "games/GameCatalogue.h"
#include "games/WorldDump.h"

using namespace pm;

namespace {

// Speeds are per second, applied one sixtieth a frame; the elapsed time is ignored on purpose.
constexpr float kGravity = 1200;  // points per second squared
constexpr float kGroundDrop = 220;
// The swing is judged at kHitPointOffset from the batter, so at x = 105 + 20 = 125.
constexpr float kBatterX = 105;
constexpr float kBatterRise = 94;    // above the ground line
constexpr float kTargetBehind = 50;  // the aim point, behind the batter
constexpr float kTargetRise = 10;    // above the ground line
// No larger than kLeaveMargin: a new ball starts at w + 30 and its first step takes it inwards.
// Started much further out, it would still be past the margin after that step, and moveBalls would
// drop it as a miss.
constexpr float kThrowLead = 30;     // beyond the right edge
constexpr float kThrowLow = 220;     // start height above the ground line
constexpr float kThrowHigh = 540;
constexpr int kSpinLow = 800;  // degrees per second
constexpr int kSpinHigh = 2000;
constexpr int kBombChance = 19;         // draws 0..19 of 0..100 are bombs
constexpr float kThrowInterval = 1.4f;  // seconds
// Must stay longer than kSwingDelay. m_swinging blocks touches for this long, so each swing is
// judged before another can be asked for.
constexpr float kSwingLength = 0.5f;    // touch to the next swing
constexpr float kSwingFrameTime = 0.02f;
constexpr float kLeaveMargin = 30;
constexpr Vec2 kMissOffset{50, 90};  // from the batter
constexpr float kMissRise = 40;
constexpr float kMissTime = 0.6f;
constexpr Vec2 kFuseAt{30, 10};  // in the bomb's space
constexpr float kBlastScale = 0.3f;
constexpr float kGain = 0.8f;

constexpr int kZBackground = 0;

}  // namespace

BaseballGame::BaseballGame() : MiniGame(tFrameSettings(kGameBaseball).icon(40, 56)) {}

bool BaseballGame::init() {
    if (!initFrame()) return false;
    const float w = m_winSize.width, h = m_winSize.height;
    m_swinging = false;
    // For a window 1136 high the ground line is 568 - 220 = 348, which puts the batter at y = 442
    // and the aim point at (55, 358).
    m_groundY = h * 50 / 100 - kGroundDrop;

    m_pBackground = genPicture(GameCatalogue::backgroundName(kGameBaseball, 0),
                               Vec2(w * 50 / 100, h * 50 / 100), kZBackground, {2.0f, false});

    chooseRole();
    m_pRole = genRole();
    m_pRole->setPosition(kBatterX, m_groundY + kBatterRise);
    addChild(m_pRole);
    m_target = Vec2(m_pRole->getPositionX() - kTargetBehind, m_groundY + kTargetRise);

    initHud();
    m_state = kStateReady;
    return true;
}

Sprite* BaseballGame::genRole() {
    const Global* global = Global::GetInstance();
    char name[128];
    std::snprintf(name, sizeof name, "%s_role%d_0.png", global->m_roleName.c_str(), global->m_roleIndex + 1);
    return spriteOrEmpty(name);
}

Animate* BaseballGame::genAnimate() {
    const Global* global = Global::GetInstance();
    char name[128];
    std::snprintf(name, sizeof name, "%s%d", global->m_roleName.c_str(), global->m_roleIndex + 1);
    Animation* animation = AnimationCache::getInstance()->getAnimation(name);
    if (!animation) return nullptr;
    // The cache hands out one shared animation, so this sets the frame time for every user of it,
    // not just for this swing.
    animation->setDelayPerUnit(kSwingFrameTime);
    return Animate::create(animation);
}

void BaseballGame::genBall() {
    const float w = m_winSize.width;
    const float spin = static_cast<float>(Utility::randomInt(kSpinLow, kSpinHigh));
    const float x0 = w + kThrowLead;
    const float y0 = static_cast<float>(Utility::randomInt(static_cast<int>(m_groundY + kThrowLow),
                                                           static_cast<int>(m_groundY + kThrowHigh)));

    Sprite* ball = nullptr;
    if (Utility::randomInt(0, 100) <= kBombChance) {
        ball = spriteOrEmpty("baseball_bomb.png");
        ball->setTag(kTagBomb);
        // Without the particle file the bomb flies with no fuse. It still counts as a bomb,
        // because the tag decides that.
        if (ParticleSystemQuad* fuse = ParticleSystemQuad::create("particle_bomb.plist")) {
            fuse->setPosition(kFuseAt);
            fuse->setPositionType(ParticleSystem::PositionType::RELATIVE);
            ball->addChild(fuse);
        }
    } else {
        ball = spriteOrEmpty("baseball_ball.png");
    }
    ball->setPosition(x0, y0);
    addChild(ball);

    // The horizontal speed that reaches the target in the time a fall to its height takes.
    const float speedX = (x0 - m_target.x) / std::sqrt(2 * (y0 - m_target.y) / kGravity);
    // The zero is the vertical speed, and the fall time above holds only for a ball that starts
    // level. Thrown 220 above the ground, a ball drops 210 to the aim point in sqrt(420 / 1200) =
    // 0.59 s; in a window 640 wide it covers 615 points in that time, at about 1040 a second.
    // Higher throws fall longer and so cross more slowly.
    m_balls.push_back({ball, speedX, 0, spin, false});
}

bool BaseballGame::onTouchBegan(Touch*, Event*) {
    if (m_state == kStateOver) return true;
    if (m_state == kStateReady) {
        startPlaying();
        m_swinging = false;
        return true;
    }
    if (m_swinging || m_bombHit) return true;

    Utility::playSFX("sfx_swing", false, kGain, 1.0f);
    // Without an animation the batter stands still, but the swing is judged and timed just the
    // same.
    if (Animate* swing = genAnimate()) m_pRole->runAction(swing);
    m_swinging = true;
    scheduleOnce(schedule_selector(BaseballGame::swingSch), kSwingDelay);
    scheduleOnce(schedule_selector(BaseballGame::swingOverSch), kSwingLength);
    return true;
}

// Judges every ball not yet struck, so one swing can hit several. With the bat at 125, a ball at
// 140 is 15 away and struck cleanly, one at 160 is 35 away and bunted, and one at 180 is out of
// reach, while a bomb at 180 goes off. The loop holds references into m_balls, so nothing called
// from it may add or remove records.
void BaseballGame::swingSch(float) {
    const Vec2 at = m_pRole->getPosition() + kHitPointOffset;
    // Heights are not compared: a ball anywhere above or below the bat is in reach.
    for (tBaseball& ball : m_balls) {
        if (ball.hit) continue;
        const float distance = std::fabs(ball.pBall->getPositionX() - at.x);
        if (ball.pBall->getTag() == kTagBomb) {
            if (distance < kBombReach) explode(ball);
        } else if (distance < kBallReach) {
            strike(ball, distance, at);
        }
    }
}

// moveBalls subtracts speedX, so a negative value sends the ball back to the right. Take speedX
// 800 and speedY -400: a clean hit gives -1600 and 600. A bunt above the bat gives 400 and 400, so
// the ball hops on to the left; a bunt at or below it gives -1600 and -200.
void BaseballGame::strike(tBaseball& ball, float distance, const Vec2& at) {
    addPoint();
    ball.hit = true;
    if (distance < kCleanReach) {
        Utility::playSFX("sfx_crack", false, kGain, 1.0f);
        ball.speedX = -2 * ball.speedX;
        ball.speedY = -1.5f * ball.speedY;
    } else {
        Utility::playSFX("sfx_bunt", false, kGain, 1.0f);
        if (ball.pBall->getPositionY() > at.y) {
            ball.speedX = ball.speedX * 0.5f;
            ball.speedY = -ball.speedY;
        } else {
            ball.speedX = -2 * ball.speedX;
            ball.speedY = ball.speedY * 0.5f;
        }
    }
}

void BaseballGame::explode(tBaseball& bomb) {
    // The bomb keeps flying unseen until it leaves, so it is never taken for a miss.
    bomb.pBall->setVisible(false);
    Utility::playSFX("sfx_explo", false, kGain, 1.0f);
    m_bombHit = true;

    const Global* global = Global::GetInstance();
    // A swing still running would go on setting its own frames over the scorched figure set below.
    m_pRole->stopAllActions();
    char name[128];
    std::snprintf(name, sizeof name, "%s_role%d_explo.png", global->m_roleName.c_str(),
                  global->m_roleIndex + 1);
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        m_pRole->setSpriteFrame(frame);
    }

    Sprite* blast = spriteOrEmpty("effect_bomb.png");
    blast->setPosition(bomb.pBall->getPosition());
    blast->setScale(kBlastScale);
    addChild(blast);
    blast->runAction(Sequence::createWithTwoActions(
        Global::GetInstance()->genEffectAction_bomb(),
        CallFuncN::create([](Node* node) { Global::GetInstance()->removeCB(node); })));

    flash(0.3f, [this](Node* node) { bombOverCB(node); });
    // Named with its class because this game overrides shake to do nothing, which keeps ordinary
    // misses still.
    MiniGame::shake();
}

void BaseballGame::swingOverSch(float) {
    m_swinging = false;
}

void BaseballGame::update(float) {
    if (m_state == kStateOver) return;

    moveBalls();

    if (m_state != kStatePlaying) return;
    // Counts fixed frame steps, so a throw comes about every 84 frames whatever the real time. The
    // count starts over even after a bomb was hit, when nothing more is thrown.
    m_spawnTime += kFrameStep;
    if (m_spawnTime > kThrowInterval) {
        m_spawnTime = 0;
        if (!m_bombHit) genBall();
    }
}

void BaseballGame::moveBalls() {
    const float w = m_winSize.width, h = m_winSize.height;
    std::vector<bool> leaving(m_balls.size(), false);
    for (size_t i = 0; i < m_balls.size(); ++i) {
        tBaseball& ball = m_balls[i];
        Sprite* sprite = ball.pBall;
        ball.speedY -= kGravity * kFrameStep;
        // Looks one step ahead, so a ball turns before it would sink below the ground line.
        // Falling at 600 it leaves at 400, and the move below already uses that upward speed.
        if (sprite->getPositionY() + ball.speedY * kFrameStep < m_groundY) {
            Utility::playSFX("sfx_grass", false, kGain, 1.0f);
            ball.speedY = -2 * ball.speedY / 3;
            ball.spin *= 0.5f;
        }
        const Vec2 at(sprite->getPositionX() - ball.speedX * kFrameStep,
                      sprite->getPositionY() + ball.speedY * kFrameStep);
        sprite->setPosition(at);
        sprite->setRotation(sprite->getRotation() + ball.spin * kFrameStep);
        leaving[i] = at.x < -kLeaveMargin || at.x > w + kLeaveMargin || at.y < -kLeaveMargin ||
                     at.y > h + kLeaveMargin;
    }

    // After the pass, so that every ball leaving in the same frame goes, each once.
    std::vector<tBaseball> staying;
    staying.reserve(m_balls.size());
    for (size_t i = 0; i < m_balls.size(); ++i) {
        tBaseball& ball = m_balls[i];
        if (!leaving[i]) {
            staying.push_back(ball);
            continue;
        }
        // Struck balls and bombs leave without cost; only a ball that got by brings up the miss
        // label.
        if (!ball.hit && ball.pBall->getTag() != kTagBomb) showMiss();
        // The record holds a plain pointer to a child of the layer, so sprite and record must go
        // together: this record is not copied to staying.
        ball.pBall->removeFromParentAndCleanup(true);
    }
    m_balls.swap(staying);
}

void BaseballGame::showMiss() {
    Sprite* miss = spriteOrEmpty("baseball_miss.png");
    miss->setPosition(m_pRole->getPosition() + kMissOffset);
    addChild(miss);
    miss->runAction(Sequence::createWithTwoActions(
        Spawn::createWithTwoActions(FadeOut::create(kMissTime),
                                    MoveBy::create(kMissTime, Vec2(0, kMissRise))),
        CallFuncN::create([this](Node* node) { missOverCB(node); })));
}

void BaseballGame::missOverCB(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
    // The life goes only now, kMissTime after the ball left, so play carries on while the label
    // fades.
    die();
}

void BaseballGame::bombOverCB(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
    // A miss may have ended the run during the flash; the lives it left stay as they are.
    if (m_state == kStateOver) return;
    dieOutright();
}

void BaseballGame::dumpWorld(WorldWriter& world) const {
    world.number("spawnTime", m_spawnTime);
    world.number("groundY", m_groundY);
    world.node("background", m_pBackground);
    // Oldest first, since genBall appends and moveBalls keeps the order of those that stay.
    world.list("balls", m_balls, [](WorldWriter& w, const tBaseball& ball) {
        w.node("ball", ball.pBall);
        w.integer("tag", ball.pBall->getTag());
        w.number("speedX", ball.speedX);
        w.number("speedY", ball.speedY);
        w.number("spin", ball.spin);
        w.flag("hit", ball.hit);
    });
    world.flag("bombHit", m_bombHit);
    world.object("target", [this](WorldWriter& w) {
        w.number("x", m_target.x);
        w.number("y", m_target.y);
    });
    world.flag("swinging", m_swinging);
}
