#pragma once

#include "games/HeldFinger.h"
#include "games/MiniGame.h"

// The hold-to-rise runner: while the tracked finger is down the figure speeds upwards, once it
// is lifted it speeds downwards; a pair's gap passed scores, a pipe or the ground costs a life.
class PantsGame : public MiniGame {
public:
    // The rules of flight, per frame: the scroll, the thrust held and let go (points a second), the pipes'
    // recycling and how near a pipe's centre the figure may come.
    static constexpr float kScrollSpeed = 10.000001f;
    static constexpr float kThrust = 64;          // speeding up, points a second per frame
    static constexpr float kThrustReverse = 128;  // turning round is twice as quick
    static constexpr float kCeilingLead = 100;
    static constexpr float kPipeSpacing = 1200;
    static constexpr float kPipeRecycleX = -60;
    static constexpr float kHitReachX = 120;
    static constexpr float kHitReachY = 100;

    static pm::Scene* createScene() { return createSceneOf<PantsGame>(); }
    static PantsGame* create() { return createOf<PantsGame>(); }

    PantsGame();
    bool init() override;
    void update(float dt) override;
    // The first touch starts the run; the first finger down is the one that holds.
    bool onTouchBegan(pm::Touch* touch, pm::Event* event) override;
    // Only the tracked finger lets go.
    void onTouchEnded(pm::Touch* touch, pm::Event* event) override;
    void onTouchCancelled(pm::Touch* touch, pm::Event* event) override;

    // The three pipe pairs, made once and recycled.
    void genPipes();

    float getGroundY() const { return m_groundY; }
    float getSpeedY() const { return m_speedY; }
    pm::Touch* getTouch() const { return m_pTouch.get(); }
    const pm::Vector<pm::Node*>& getPipes() const { return m_pipes; }
    pm::Sprite* getGround(int i) const { return i == 0 ? m_pGround1 : m_pGround2; }
    pm::Sprite* getBackground(int i) const { return i == 0 ? m_pBackground1 : m_pBackground2; }

private:
    void deathMotion() override;
    void dumpWorld(WorldWriter& world) const override;
    int randomGapY() const;
    void movePipes();
    void moveRole();
    void checkBounds();
    void checkPipes();
    void checkScore();

    float m_groundY = 0;
    float m_speedY = 0;                    // points a second, up is positive
    pm::Sprite* m_pBackground1 = nullptr;  // children
    pm::Sprite* m_pBackground2 = nullptr;
    pm::Sprite* m_pGround1 = nullptr;
    pm::Sprite* m_pGround2 = nullptr;
    HeldFinger m_pTouch;  // the finger holding the figure up
    pm::Vector<pm::Node*> m_pipes;
};
