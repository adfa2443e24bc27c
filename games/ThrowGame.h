#pragma once

#include "games/MiniGame.h"

// The basket drop: a figure waits in the pipe while one basket at a time slides across below;
// a touch drops it, a catch scores, and a miss or an empty basket leaving costs one life at most
// per basket. Every second to fourth basket is a slow one; ships drift behind.
class ThrowGame : public MiniGame {
public:
    // The rules of the drop: the fall (points a second lost a frame) and the catch window above the rim and
    // either side of the basket's centre.
    static constexpr float kGravity = 66.666672f;  // points a second, lost each frame (4000 a second squared)
    static constexpr float kCatchDepth = 64;       // above the rim
    static constexpr float kCatchReach = 64;       // either side of the basket's centre
    static constexpr float kLostY = -64;

    // The figure's situation, in its node tag.
    static constexpr int kTagRoleWaiting = -10;
    static constexpr int kTagRoleFalling = 10;
    static constexpr int kTagRoleCaught = 20;
    // Points per second of the slow baskets.
    static const float kSlowBasketSpeeds[3];

    static pm::Scene* createScene() { return createSceneOf<ThrowGame>(); }
    static ThrowGame* create() { return createOf<ThrowGame>(); }

    ThrowGame();
    bool init() override;
    void update(float dt) override;
    bool onTouchBegan(pm::Touch* touch, pm::Event* event) override;
    void dumpWorld(WorldWriter& world) const override;

    // A new figure entering the pipe, unless one already waits there.
    void charge();
    // The two ship groups.
    void genShips();
    // New speed, ships and place for a group, placed after `previous` (or at the start when null).
    void resetShip(pm::Node* group, pm::Node* previous);
    // End of the miss label.
    void missOverCB(pm::Node* node);

    pm::Sprite* getBasket() const { return m_pBasket; }
    const pm::Vector<pm::Node*>& getFleets() const { return m_fleets; }
    int getBasketCount() const { return m_basketCount; }
    int getSlowPeriod() const { return m_slowPeriod; }
    float getSpeedY() const { return m_speedY; }
    float getBasketY() const { return m_basketY; }
    bool getMissed() const { return m_missed; }

protected:
    // One life a basket: the guard replaces the second of immunity.
    bool canBeHit() const override;
    bool hit() override;
    void survive() override {}
    void deathMotion() override;

private:
    void moveShips();
    void moveBasket();
    void fall();
    void newBasket();

    int m_basketCount = 0;
    int m_slowPeriod = 0;
    float m_speedY = 0;
    float m_basketY = 0;
    pm::Sprite* m_pBasket = nullptr;           // child, null between baskets
    pm::Sprite* m_pBackground = nullptr;       // child
    pm::Sprite* m_pBackgroundFront = nullptr;  // child
    bool m_missed = false;
    pm::Vector<pm::Node*> m_fleets;  // children
};
