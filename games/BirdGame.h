#pragma once

#include "games/MiniGame.h"
#include "games/Scenery.h"

// The flapper: the bird stays at one x while pipe pairs scroll in; each touch kicks it up,
// gravity pulls it down, a pair passed scores, a pipe or the ground costs a life.
class BirdGame : public MiniGame {
public:
    static pm::Scene* createScene() { return createSceneOf<BirdGame>(); }
    static BirdGame* create() { return createOf<BirdGame>(); }

    BirdGame();
    bool init() override;
    void update(float dt) override;
    bool onTouchBegan(pm::Touch* touch, pm::Event* event) override;

    // The three pipe pairs, made once and recycled for ever.
    void genPipes();
    // The fall sound after a fatal pipe hit.
    void dieSoundCB(float dt);

    float getGroundY() const { return m_groundY; }
    float getSpeedY() const { return m_speedY; }
    const pm::Vector<pm::Node*>& getPipes() const { return m_pipes; }
    pm::Sprite* getGround(int i) const { return i == 0 ? m_pGround1 : m_pGround2; }
    pm::Sprite* getBackground(int i) const { return i == 0 ? m_pBackground1 : m_pBackground2; }

    // The rules of flight, per frame: the scroll, the fall, a flap's kick, the pipes' recycling and
    // how near a pipe's centre the bird may come.
    static constexpr float kScrollSpeed = 4.5333338f;
    static constexpr float kGravity = 0.6966667f;
    static constexpr float kFlapSpeed = 12.0f;
    static constexpr float kPipeSpacing = 337;
    static constexpr float kPipeRecycleX = -45;
    static constexpr float kHitReachX = 80;
    static constexpr float kHitReachY = 68;

private:
    // A gap centre drawn at random.
    int randomGapY() const;
    void movePipes();
    void moveBird();
    void checkGround();
    void checkPipes();
    void checkScore();
    void dumpWorld(WorldWriter& world) const override;

    float m_groundY = 0;
    float m_speedY = 0;
    pm::Sprite* m_pBackground1 = nullptr;  // children
    pm::Sprite* m_pBackground2 = nullptr;
    pm::Sprite* m_pGround1 = nullptr;
    pm::Sprite* m_pGround2 = nullptr;
    pm::Vector<pm::Node*> m_pipes;
};
