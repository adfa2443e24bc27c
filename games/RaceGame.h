#pragma once

#include "games/MiniGame.h"

// The lane dodger: the car drives up a two-lane road as oncoming cars come down it, one a row;
// a touch switches lanes, a car in the same lane costs a life, each second survived scores.
class RaceGame : public MiniGame {
public:
    // The rules of the road, per frame: its speed, the lanes either side of the middle and how far above the
    // car's base an oncoming one hits.
    static constexpr float kRoadSpeed = 20.000002f;
    static constexpr float kLaneOffset = 94;
    static constexpr float kHitReach = 210;  // a car this far above the player's base, exclusive

    static pm::Scene* createScene() { return createSceneOf<RaceGame>(); }
    static RaceGame* create() { return createOf<RaceGame>(); }

    RaceGame();
    bool init() override;
    void update(float dt) override;
    // The first touch starts the run; each later one switches lanes.
    bool onTouchBegan(pm::Touch* touch, pm::Event* event) override;

    // The six car rows, made once and recycled.
    void genCars();
    // Picks the row's lane, likelier the other one than `previousLeft`'s, and shows its car.
    void resetCarNode(pm::Node* row, bool previousLeft);
    // Whether the row's car is in the left lane.
    static bool getCarNodeIsLeft(const pm::Node* row);

    bool isLeft() const { return m_left; }
    float getScoreTime() const { return m_scoreClock.left(); }
    const pm::Vector<pm::Node*>& getCars() const { return m_cars; }
    pm::Sprite* getBackground(int i) const { return i == 0 ? m_pBackground1 : m_pBackground2; }

    // Tags of a row's two cars.
    static constexpr int kTagCarLeft = -10;
    static constexpr int kTagCarRight = 10;

private:
    void deathMotion() override;
    void dumpWorld(WorldWriter& world) const override;
    void scrollRoad();
    void steer();
    // Moves the rows; true when one in the player's lane is on the car.
    bool moveCars();

    bool m_left = true;                    // the lane steered to
    pm::Sprite* m_pBackground1 = nullptr;  // children
    pm::Sprite* m_pBackground2 = nullptr;
    pm::Vector<pm::Node*> m_cars;  // children, in the order made
    ScoreClock m_scoreClock;
};
