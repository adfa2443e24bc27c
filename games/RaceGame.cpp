/*
 * Plays a two-lane dodging run in which the figure stays at one height and the road comes to it.
 * Each row holds a car for both lanes and shows one, so visibility is the record of which lane is
 * blocked. A touch flips m_left; while playing, each update scrolls the road, eases the figure
 * toward that lane, runs the clocks, then moves the rows and tests for a hit. The test compares
 * m_left with the visible car, so the drawn x has no say in it.
 */
#include "games/RaceGame.h"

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
constexpr float kRoleY = 300;
// Share of the remaining sideways distance covered per frame; above 1 the figure would overshoot
// its lane.
constexpr float kSteerFollow = 10.0f * MiniGame::kFrameStep;
constexpr int kRowCount = 6;
constexpr float kFirstRowLead = 220;
// The least gap is larger than kHitReach (300 against 210), so two rows are never within reach at
// once. It also far exceeds the 20 points moved per frame, so at most one row crosses kRowRecycleY
// in a frame and recycling one per step is enough.
constexpr int kRowGapMin = 300;
constexpr int kRowGapMax = 800;
constexpr float kRowRecycleY = -120;
constexpr float kFirstPointTime = 2.0f;
constexpr float kPointTime = 1.0f;
// Lanes tend to alternate: the same lane again when the draw out of 0..100 beats this.
constexpr int kSameLaneDraw = 70;
constexpr int kOtherLaneDraw = 30;
constexpr float kDeathJumpTime = 0.8f;

constexpr int kZBackground = -1;
constexpr int kZCars = 0;
constexpr int kZRole = 1;

}  // namespace

RaceGame::RaceGame() : MiniGame(tFrameSettings(kGameRace).icon(50, 66)) {}

bool RaceGame::init() {
    if (!initFrame()) return false;
    const float w = m_winSize.width, h = m_winSize.height;

    genStrip(ScrollAxis::Y, "race_bg.png", Vec2(0.5f * w, 0.5f * h), kZBackground, {2.0f, false},
             m_pBackground1, m_pBackground2);

    chooseRole();
    m_pRole = genRoleOrEmpty(0.06f);
    // Anchored at the bottom centre so that its y is the car's base, from which moveCars measures.
    m_pRole->setAnchorPoint(Vec2(0.5f, 0));
    // The left lane matches m_left's initial value; otherwise steer would slide the car as soon as
    // play began.
    m_pRole->setPosition(0.5f * w - kLaneOffset, kRoleY);
    addChild(m_pRole, kZRole);

    initHud();
    genCars();
    m_scoreClock = ScoreClock(kFirstPointTime, kPointTime);
    m_state = kStateReady;
    return true;
}

void RaceGame::genCars() {
    const float x = 0.5f * m_winSize.width;
    for (int i = 0; i < kRowCount; ++i) {
        Node* row = Node::create();
        addChild(row, kZCars);
        for (int tag : {kTagCarLeft, kTagCarRight}) {
            Sprite* car = spriteOrEmpty("race_car.png");
            car->setPosition(tag == kTagCarLeft ? -kLaneOffset : kLaneOffset, 0);
            car->setTag(tag);
            row->addChild(car);
        }
        if (m_cars.empty()) {
            row->setPosition(x, m_winSize.height + kFirstRowLead);
            // The first row has no predecessor; false makes the left lane, where the player
            // starts, the likelier one.
            resetCarNode(row, false);
        } else {
            Node* last = m_cars.back();
            row->setPosition(x, last->getPositionY() + Utility::randomInt(kRowGapMin, kRowGapMax));
            resetCarNode(row, getCarNodeIsLeft(last));
        }
        m_cars.pushBack(row);
    }
}

void RaceGame::resetCarNode(Node* row, bool previousLeft) {
    const int draw = Utility::randomInt(0, 100);
    // After a left car, draws 71 to 100 repeat left; after a right car, draws 31 to 100 switch to
    // left.
    const bool left = previousLeft ? draw > kSameLaneDraw : draw > kOtherLaneDraw;
    if (Node* car = row->getChildByTag(kTagCarLeft)) car->setVisible(left);
    if (Node* car = row->getChildByTag(kTagCarRight)) car->setVisible(!left);
}

bool RaceGame::getCarNodeIsLeft(const Node* row) {
    const Node* car = row ? row->getChildByTag(kTagCarLeft) : nullptr;
    return car && car->isVisible();
}

bool RaceGame::onTouchBegan(Touch*, Event*) {
    if (m_state == kStateOver) return true;
    // The touch that starts the run is used up here and does not switch lanes as well.
    if (startPlaying()) return true;
    m_left = !m_left;
    Utility::playSFX("sfx_turn", false, 0.8f, 1.0f);
    return true;
}

void RaceGame::deathMotion() {
    jumpOff(kDeathJumpTime);
}

void RaceGame::update(float) {
    if (m_state != kStatePlaying) return;
    scrollRoad();
    steer();
    tickInvincible();
    // Scored before the collision test, so a point due on the frame of a hit still counts.
    if (m_scoreClock.tick()) addPoint();
    if (moveCars()) die();
}

void RaceGame::scrollRoad() {
    windowStrip(ScrollAxis::Y).scroll(m_pBackground1, m_pBackground2, kRoadSpeed);
}

void RaceGame::steer() {
    const float target = 0.5f * m_winSize.width + (m_left ? -kLaneOffset : kLaneOffset);
    const float x = m_pRole->getPositionX();
    m_pRole->setPositionX(x + (target - x) * kSteerFollow);
}

bool RaceGame::moveCars() {
    const float roleY = m_pRole->getPositionY();
    // Only remembered, not returned at once: leaving the loop early would hold back the later rows
    // and change the gaps.
    bool hit = false;
    for (Node* row : m_cars) {
        row->setPositionY(row->getPositionY() - kRoadSpeed);
        // The lane steered to counts, not where the car is drawn while it slides over.
        const float above = row->getPositionY() - roleY;
        // With the base at 300, a row at 510 is still out of reach, one at 500 hits, and one at
        // 300 has passed.
        if (getCarNodeIsLeft(row) == m_left && above > 0 && above < kHitReach) hit = true;
    }
    // A row that has gone below comes back a random gap above the highest.
    if (const Recycler::tRecycled passed = Recycler::find(m_cars, ScrollAxis::Y, kRowRecycleY)) {
        const float y = passed.farthest->getPositionY() + Utility::randomInt(kRowGapMin, kRowGapMax);
        passed.node->setPosition(0.5f * m_winSize.width, y);
        // The farthest row is now the one just below, so the lane is drawn against it.
        resetCarNode(passed.node, getCarNodeIsLeft(passed.farthest));
    }
    return hit;
}

void RaceGame::dumpWorld(WorldWriter& world) const {
    world.flag("left", m_left);
    world.node("background1", m_pBackground1);
    world.node("background2", m_pBackground2);
    world.list("cars", m_cars, [](WorldWriter& w, const Node* row) {
        w.number("x", row->getPositionX());
        w.number("y", row->getPositionY());
        w.flag("left", getCarNodeIsLeft(row));
    });
    world.number("scoreTime", m_scoreClock.left());
}
