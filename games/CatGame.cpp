/*
 * Swings a row of lamps and lets the figure leap from one to the next, scrolling the world
 * sideways while the airborne figure keeps its x. Each frame, update finds a scroll distance dx
 * from the figure's state: airborne, on the box, or hanging on a lamp. swingLights may add to it,
 * and then the backgrounds, box and lamps all move by that same dx. A hanging figure is a child of
 * its lamp and otherwise of the game itself, so its position has to be converted whenever it
 * changes parent. Falling too low calls die(), and survive puts the figure back on a caught lamp
 * or the box.
 */
#include "games/CatGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Global.h"
#include "core/Slots.h"
#include "core/Utility.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "games/GameCatalogue.h"
#include "games/Scenery.h"
#include "games/WorldDump.h"

using namespace pm;

namespace {

// Every amount is per frame at 60 frames a second; the elapsed time is ignored on purpose.
constexpr float kHoldTime = 4.0f;  // seconds on a lamp before the shock
// Of these seconds the first 1.5 pass with touches blocked.
constexpr float kReviveHoldTime = 6.0f;
constexpr float kFlickerFrom = 1.0f;  // seconds left when the lamp starts to flicker
constexpr float kHoldFollow = 4;      // scroll toward the hold x, per second
constexpr float kTiltFollow = 10;     // per second
constexpr float kTiltMax = 30;
constexpr float kLightSpacing = 420;
// The lamp turns about a point near its top. Height times this share is the arm from the pivot to
// the lower edge, as used by the catch and the swing.
constexpr float kLightAnchorY = 0.92f;
constexpr float kMaxRise = 30;  // a recycled lamp hangs at most this much higher
// Longer than the 1.2 second blink in survive, so leaps stay blocked until the blink is over.
constexpr float kBlockTouchTime = 1.5f;
constexpr float kElectricFrameTime = 0.04f;

constexpr int kLightCount = 8;
constexpr int kZBackground = -1;
constexpr int kZLight = 1;
constexpr int kZRole = 2;

// W x p / 100, the way every layout number of the games is written.
float pct(float size, float p) {
    return size * p / 100;
}

}  // namespace

CatGame::CatGame() : MiniGame(tFrameSettings(kGameCat).icon(40, 56)) {}

bool CatGame::init() {
    if (!initFrame()) return false;
    const float w = m_winSize.width, h = m_winSize.height;

    // Four tiles, each w - 1 from the next: for w = 1000 they stand at -1498, -499, 500 and 1499.
    // scrollBackgrounds keeps the same step when it moves one to the right end.
    const float tileX[] = {-pct(w, 50) - w + 2, 1 - pct(w, 50), pct(w, 50), pct(w, 50) + w - 1};
    for (float x : tileX) {
        Sprite* tile = spriteOrEmpty("cat_bg.png");
        tile->setScale(2.0f);
        setSpriteFilter(tile, false);
        tile->setPosition(x, pct(h, 50));
        addChild(tile, kZBackground);
        m_backgrounds.pushBack(tile);
    }

    m_holdX = pct(w, 50) - 220;
    m_pBox = spriteOrEmpty("cat_box.png");
    m_pBox->setAnchorPoint(Vec2(0.5f, 1));
    // The box stands 4 points left of the hold x; code that places the figure by the box adds the
    // 4 back.
    m_pBox->setPosition(m_holdX - 4, pct(h, 50));
    addChild(m_pBox);

    chooseRole();
    m_pRole = genRoleOrEmpty(0);
    m_pRole->setPosition(m_holdX, pct(h, 50) + 50);
    addChild(m_pRole, kZRole);

    initHud();
    genLights();
    m_state = kStateReady;
    return true;
}

// Gives the middle of the window plus or minus 120. The callers add half the height and 340 more,
// so a lamp's pivot ends up 220 to 460 points above the window's top.
int CatGame::randomLightY() const {
    const float h = m_winSize.height;
    return Utility::randomInt(static_cast<int>(pct(h, 50) - 120), static_cast<int>(pct(h, 50) + 120));
}

// The size of a starting swing in degrees per second; genLights picks the sign.
int CatGame::genLightSpeed() const {
    return Utility::randomInt(18, 22);
}

void CatGame::genLights() {
    const float h = m_winSize.height;
    for (int i = 0; i < kLightCount; ++i) {
        Sprite* light = spriteOrEmpty("cat_lighton.png");
        light->setAnchorPoint(Vec2(0.5f, kLightAnchorY));
        Node* beam = Node::create();
        beam->setPosition(light->getContentSize().width * 0.5f - 8, -430);
        // The tag is how lightOnCB and lightOffCB find the beam again among the lamp's children.
        light->addChild(beam, -1, kTagLightBeam);
        Sprite* left = spriteOrEmpty("cat_lightshadow.png");
        left->setAnchorPoint(Vec2(1, 0.5f));
        beam->addChild(left, -1);
        Sprite* right = spriteOrEmpty("cat_lightshadow.png");
        right->setAnchorPoint(Vec2(0, 0.5f));
        right->setFlippedX(true);
        beam->addChild(right, -1);
        addChild(light, kZLight);

        const float y = randomLightY() + pct(h, 50) + 340;
        // The first lamp hangs straight at x = 560, and each later one is 420 further on: 980,
        // 1400 and so on to 3500. The straight one swings too, because it also gets a starting
        // speed.
        if (m_lights.empty()) {
            light->setPosition(560, y);
            light->setRotation(0);
        } else {
            light->setRotation(static_cast<float>(Utility::randomInt(-9, 9)));
            light->setPosition(m_lights.back().pLight->getPositionX() + kLightSpacing, y);
        }
        const float speed =
            static_cast<float>(Utility::randomInt(0, 100) <= 50 ? -genLightSpeed() : genLightSpeed());
        m_lights.push_back({light, speed});
    }
}

float CatGame::getRightMostBGX() const {
    float x = 0;
    for (Sprite* tile : m_backgrounds)
        x = std::max(x, tile->getPositionX());
    return x;
}

// Accepts a null node, and a lamp without a beam just changes its picture.
void CatGame::lightOnCB(Node* node) {
    if (auto* light = dynamic_cast<Sprite*>(node)) light->setSpriteFrame("cat_lighton.png");
    if (Node* beam = node ? node->getChildByTag(kTagLightBeam) : nullptr) beam->setVisible(true);
}

void CatGame::lightOffCB(Node* node) {
    if (auto* light = dynamic_cast<Sprite*>(node)) light->setSpriteFrame("cat_lightoff.png");
    if (Node* beam = node ? node->getChildByTag(kTagLightBeam) : nullptr) beam->setVisible(false);
}

void CatGame::resetBlockTouchSch(float) {
    m_blockTouch = false;
}

// The mark is the mere presence of a user object on the lamp; what the object holds is not read.
bool CatGame::isCaught(const Node* light) {
    return light && light->getUserObject() != nullptr;
}

void CatGame::setCaught(Node* light, bool caught) {
    light->setUserObject(caught ? Node::create() : nullptr);
}

// Lamps the figure has already left still count, since their mark stays until they are recycled.
// Returns null when no lamp is marked.
Sprite* CatGame::rightmostCaught() const {
    Sprite* best = nullptr;
    for (const tLight& light : m_lights) {
        if (isCaught(light.pLight) && (!best || light.pLight->getPositionX() > best->getPositionX())) {
            best = light.pLight;
        }
    }
    return best;
}

// The figure's place in the game's own coordinates, whichever node holds it. A lamp turns, so its
// child's position must go through world space.
Vec2 CatGame::rolePosition() const {
    if (!m_pRole) return Vec2();
    Node* parent = m_pRole->getParent();
    if (!parent || parent == this) return m_pRole->getPosition();
    return convertToNodeSpace(parent->convertToWorldSpace(m_pRole->getPosition()));
}

// The old sprite goes first, so `at` must be worked out beforehand, in the new parent's
// coordinates. The new sprite starts without the old one's tilt or running actions.
Sprite* CatGame::replaceRole(Node* parent, const Vec2& at, int z) {
    if (m_pRole) m_pRole->removeFromParentAndCleanup(true);
    m_pRole = genRoleOrEmpty(0);
    m_pRole->setPosition(at);
    parent->addChild(m_pRole, z);
    return m_pRole;
}

// The file names count roles from 1, so role index 0 gives a name ending in "_role1_jump.png".
std::string CatGame::jumpFrameName() const {
    char name[64];
    std::snprintf(name, sizeof name, "%s_role%d_jump.png", getSettings().key,
                  Global::GetInstance()->m_roleIndex + 1);
    return name;
}

bool CatGame::onTouchBegan(Touch*, Event*) {
    // The touch that starts play is used up here and does not leap as well.
    if (m_state == kStateOver || startPlaying()) return true;
    if (m_jumping || m_blockTouch) return true;

    Utility::playSFX("sfx_wing", false, 0.8f, 1.0f);
    m_speedX = kJumpSpeedX;
    m_speedY = kJumpSpeedY;
    // Taken before the sprite is removed, because the conversion needs its parent. The lamp left
    // behind keeps its mark and so cannot catch the figure again at once.
    const Vec2 at = rolePosition();
    if (m_pRole) m_pRole->removeFromParentAndCleanup(true);
    m_pRole = spriteOrEmpty(jumpFrameName());
    m_pRole->setPosition(at);
    addChild(m_pRole, kZRole);
    m_jumping = true;
    m_onBox = false;
    return true;
}

void CatGame::update(float) {
    if (m_state != kStatePlaying) return;

    float dx = 0;
    Sprite* held = nullptr;
    if (m_jumping) {
        dx = moveAirborne();
    } else if (m_onBox) {
        // Covers a fifteenth of the remaining distance each frame: 60 points off the hold x
        // scrolls 4.
        if (m_pBox) dx = (m_pBox->getPositionX() + 4 - m_holdX) * kHoldFollow / 60;
    } else {
        held = dynamic_cast<Sprite*>(m_pRole->getParent());
        if (held) dx = moveOnLight(held);
    }

    // Must come before the scrolling, as it can still change dx. On the frame of a catch, held is
    // null and the lamp adds nothing.
    swingLights(held, dx);
    scrollBackgrounds(dx);
    scrollBox(dx);
    scrollLights(dx);

    // The height is compared only in the air, when the figure's position is in the game's
    // coordinates; on a lamp it would be in the lamp's.
    if (m_jumping && m_pRole->getPositionY() < kFallOut) die();
}

// Moves the figure vertically and returns the horizontal part as a scroll. CatBot repeats this
// flight and the catch test in its forecast, so a change to either has to be made there too.
float CatGame::moveAirborne() {
    const float dx = m_speedX / 60;
    m_speedY -= kGravity;
    m_pRole->setPositionY(m_pRole->getPositionY() + m_speedY / 60);

    const Vec2 feet(m_pRole->getPositionX(),
                    m_pRole->getPositionY() - m_pRole->getContentSize().height * 0.5f);
    for (const tLight& light : m_lights) {
        Sprite* lamp = light.pLight;
        if (isCaught(lamp)) continue;
        const float reach = lamp->getContentSize().height * lamp->getAnchorPoint().y + kCatchBeyond;
        const float theta = lamp->getRotation() * kDegToRad;
        // A positive rotation is clockwise and takes the hanging end to the left, hence the minus
        // before the sine.
        const Vec2 bottom(lamp->getPositionX() - std::sin(theta) * reach - 2,
                          lamp->getPositionY() - std::cos(theta) * reach);
        const float ddx = bottom.x - feet.x, ddy = bottom.y - feet.y;
        if (ddx * ddx + ddy * ddy < kCatchReach2) {
            catchLight(lamp);
            // The figure now belongs to this lamp and the feet worked out above are out of date,
            // so no other lamp may be tested.
            break;
        }
    }
    tiltRole();
    return dx;
}

void CatGame::catchLight(Sprite* light) {
    m_jumping = false;
    // Converted while the old sprite still exists, so the new one appears at the same spot and
    // then slides to its seat in 0.2 seconds.
    const Vec2 at = light->convertToNodeSpace(convertToWorldSpace(m_pRole->getPosition()));
    replaceRole(light, at, 0);
    m_lightTime = kHoldTime;
    // Keeps the lamp from catching, and so scoring, a second time before it is recycled.
    setCaught(light, true);
    m_pRole->runAction(MoveTo::create(0.2f, Vec2(light->getContentSize().width * 0.5f - 5, 106)));
    addPoint();
    Utility::playSFX("sfx_point", false, 0.2f, 1.0f);
}

// The target grows with the square of the speed, up to 30 degrees, negative when rising. At a
// speed of -300 it is 9, and a figure at 0 turns by a sixth of the gap, 1.5 degrees, this frame.
void CatGame::tiltRole() {
    const float square = m_speedY * m_speedY / 10000;
    const float target = std::clamp(m_speedY > 0 ? -square : square, -kTiltMax, kTiltMax);
    const float rotation = m_pRole->getRotation();
    m_pRole->setRotation(rotation + (target - rotation) * kTiltFollow / 60);
}

float CatGame::moveOnLight(Sprite* light) {
    const Vec2 world = light->convertToWorldSpace(m_pRole->getPosition());
    const float dx = (world.x - m_holdX) * kHoldFollow / 60;
    m_lightTime -= kFrameStep;
    // The check for running actions starts the flicker once instead of anew each frame. Its 8
    // rounds of 0.2 seconds outlast the second that is left, and it ends with the lamp off.
    if (m_lightTime < kFlickerFrom && light->getNumberOfRunningActions() == 0) {
        auto* flicker = Sequence::create(
            CallFuncN::create([this](Node* node) { lightOnCB(node); }), DelayTime::create(0.1f),
            CallFuncN::create([this](Node* node) { lightOffCB(node); }), DelayTime::create(0.1f), nullptr);
        light->runAction(EaseIn::create(Repeat::create(flicker, 8), 1.5f));
    }
    if (m_lightTime < 0) electrocute();
    return dx;
}

// Takes the figure off the lamp and lets it drop. With both speeds at zero the world stops
// scrolling on the following frames, and m_jumping sends update through the airborne branch until
// the fall ends in die().
void CatGame::electrocute() {
    Utility::playSFX("sfx_electric", false, 0.8f, 1.0f);
    m_speedX = 0;
    m_speedY = 0;
    replaceRole(this, rolePosition(), kZRole);

    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    m_pRole->setSpriteFrame("cat_role_electric_0.png");
    Vector<SpriteFrame*> shock;
    for (const char* name : {"cat_role_electric_0.png", "cat_role_electric_1.png"}) {
        if (SpriteFrame* frame = frames->getSpriteFrameByName(name)) shock.pushBack(frame);
    }
    if (!shock.empty()) {
        m_pRole->runAction(RepeatForever::create(
            Animate::create(Animation::createWithSpriteFrames(shock, kElectricFrameTime))));
    }

    flashOnce();
    m_jumping = true;
}

// Each lamp is pulled back in proportion to its angle. The speed is changed first and the new
// speed then turns the lamp; this order keeps the swing from growing, and CatBot steps its lamps
// the same way.
void CatGame::swingLights(Sprite* heldLight, float& dx) {
    for (tLight& light : m_lights) {
        Sprite* lamp = light.pLight;
        light.speed = light.speed - lamp->getRotation() * kSwingPull / 60;
        lamp->setRotation(lamp->getRotation() + light.speed / 60);
        if (lamp == heldLight) {
            const float arm = lamp->getContentSize().height * lamp->getAnchorPoint().y;
            // The scroll follows the held lamp's lower end. With an arm of 300 and a speed of 20,
            // the lamp turns a third of a degree and dx changes by about -1.75.
            dx += -arm * std::sin(light.speed / 60 * kDegToRad);
        }
    }
}

void CatGame::scrollBackgrounds(float dx) {
    const float w = m_winSize.width;
    for (Sprite* tile : m_backgrounds)
        tile->setPositionX(tile->getPositionX() - dx);
    // A second loop, so that the rightmost tile is sought after all of them have moved.
    for (Sprite* tile : m_backgrounds) {
        if (tile->getPositionX() < -pct(w, 150) - w) tile->setPositionX(getRightMostBGX() + w - 1);
    }
}

void CatGame::scrollBox(float dx) {
    if (!m_pBox) return;
    m_pBox->setPositionX(m_pBox->getPositionX() - dx);
    if (m_pBox->getPositionX() < -pct(m_winSize.width, 120)) {
        m_pBox->removeFromParentAndCleanup(true);
        // Cleared because survive and update use this pointer to tell whether the box is still
        // there.
        m_pBox = nullptr;
    }
    // The figure on the box is not its child, so it has to be moved separately.
    if (m_onBox) m_pRole->setPositionX(m_pRole->getPositionX() - dx);
}

void CatGame::scrollLights(float dx) {
    for (const tLight& light : m_lights)
        light.pLight->setPositionX(light.pLight->getPositionX() - dx);
    // At most one lamp is recycled per call. Its swing speed is left as it was; only place, angle,
    // mark and light are renewed.
    const Recycler::tRecycled passed = Recycler::find(m_lights, ScrollAxis::X, -pct(m_winSize.width, 120),
                                                      [](const tLight& light) { return light.pLight; });
    if (!passed) return;
    Node* gone = passed.node;
    const Node* rightmost = passed.farthest;
    float y = randomLightY() + pct(m_winSize.height, 50) + 340;
    // Only the rise is limited: with the rightmost lamp at 900, a draw of 1000 becomes 930, while
    // a lower draw stands.
    if (y - rightmost->getPositionY() > kMaxRise) y = rightmost->getPositionY() + kMaxRise;
    gone->setPosition(rightmost->getPositionX() + kLightSpacing, y);
    gone->setRotation(static_cast<float>(Utility::randomInt(-9, 9)));
    setCaught(gone, false);
    // A flicker may have left the lamp dark.
    lightOnCB(gone);
}

// The blink is run by survive, on the new sprite made there.
void CatGame::hitBlink() {}

void CatGame::survive() {
    if (Sprite* light = rightmostCaught()) {
        // Without this, update would go on treating the figure as falling.
        m_jumping = false;
        replaceRole(light, Vec2(light->getContentSize().width * 0.5f - 10, 106), 0);
        setCaught(light, true);
        lightOnCB(light);
        m_lightTime = kReviveHoldTime;
    } else if (m_pBox) {
        m_jumping = false;
        m_onBox = true;
        replaceRole(this, Vec2(m_pBox->getPositionX() + 4, pct(m_winSize.height, 50) + 50), 0);
    } else {
        return;
    }
    m_pRole->runAction(Blink::create(1.2f, 12));
    m_blockTouch = true;
    scheduleOnce(schedule_selector(CatGame::resetBlockTouchSch), kBlockTouchTime);
}

void CatGame::dumpWorld(WorldWriter& world) const {
    world.node("box", m_pBox);
    world.flag("onBox", m_onBox);
    world.number("speedX", m_speedX);
    world.number("speedY", m_speedY);
    world.flag("jumping", m_jumping);
    world.number("holdX", m_holdX);
    world.number("lightTime", m_lightTime);
    world.flag("blockTouch", m_blockTouch);
    world.nodes("backgrounds", m_backgrounds);
    world.list("lights", m_lights, [](WorldWriter& w, const tLight& light) {
        w.node("light", light.pLight);
        w.number("speed", light.speed);
        // Angle and speed together determine the next step of the swing.
        w.number("rotation", light.pLight->getRotation());
        w.flag("caught", isCaught(light.pLight));
    });
}
