#pragma once

#include "games/MiniGame.h"

// The jumping runner: the figure stands on the ground while low obstacles slide in; a touch
// jumps, but only from the ground. An obstacle cleared scores, its base strip under the feet
// costs a life.
class NinjaGame : public MiniGame {
public:
    // The rules of the run, per frame: the scroll, the fall, a jump's kick, the obstacles' recycling and the
    // deadly strip at the feet.
    static constexpr float kScrollSpeed = 6.666667f;
    static constexpr float kGravity = 0.61333334f;
    static constexpr float kJumpSpeed = 20.2f;
    static constexpr float kPipeSpacing = 1280;
    static constexpr float kPipeRecycleX = -180;
    static constexpr float kStripLeft = -175;
    static constexpr float kStripBottom = -6;
    static constexpr float kStripWidth = 350;
    static constexpr float kStripHeight = 30;
    static constexpr float kHitReachX = 200;
    static constexpr float kFootSpread = 20;

    static pm::Scene* createScene() { return createSceneOf<NinjaGame>(); }
    static NinjaGame* create() { return createOf<NinjaGame>(); }

    NinjaGame();
    bool init() override;
    void update(float dt) override;
    // The first touch starts the run; later ones jump while the figure stands.
    bool onTouchBegan(pm::Touch* touch, pm::Event* event) override;

    // The three obstacles, made once and recycled.
    void genPipes();

    float getGroundY() const { return m_groundY; }
    float getSpeedY() const { return m_speedY; }
    const pm::Vector<pm::Node*>& getPipes() const { return m_pipes; }
    pm::Sprite* getGround(int i) const { return i == 0 ? m_pGround1 : m_pGround2; }
    pm::Sprite* getBackground(int i) const { return i == 0 ? m_pBackground1 : m_pBackground2; }

private:
    void deathMotion() override;
    void dumpWorld(WorldWriter& world) const override;
    void movePipes();
    void moveRole();
    void checkHit();
    void checkScore();

    float m_groundY = 0;
    float m_speedY = 0;                    // points a frame, up is positive
    pm::Sprite* m_pBackground1 = nullptr;  // children
    pm::Sprite* m_pBackground2 = nullptr;
    pm::Sprite* m_pGround1 = nullptr;
    pm::Sprite* m_pGround2 = nullptr;
    pm::Vector<pm::Node*> m_pipes;
};
