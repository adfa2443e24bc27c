#pragma once

#include "games/MiniGame.h"

// The falling-pipe dodger: pairs of pipes fall from the top, each with a narrow gap, and the egg
// is dragged through every gap; a pair reached scores, a pair met off its gap costs a life.
class EggGame : public MiniGame {
public:
    // The rules of the fall, per frame: the pipes' speed and how near a pair's gap the egg must be while the
    // pair is within reach.
    static constexpr float kFallSpeed = 3.6666667f;
    static constexpr float kHitReachY = 104;
    static constexpr float kHitToleranceX = 8.35f;

    static pm::Scene* createScene() { return createSceneOf<EggGame>(); }
    static EggGame* create() { return createOf<EggGame>(); }

    EggGame();
    bool init() override;
    void update(float dt) override;
    // Drags the egg by the finger's movement while playing.
    void onTouchMoved(pm::Touch* touch, pm::Event* event) override;

    // The nine pipe pairs, made once and recycled.
    void genPipes();

    const pm::Vector<pm::Node*>& getPipes() const { return m_pipes; }
    pm::Sprite* getBackground(int i) const { return i == 0 ? m_pBackground1 : m_pBackground2; }

private:
    // The blink comes only with a life left, so the fatal hit does not blink.
    void hitBlink() override {}
    void survive() override;
    pm::Sprite* genRoleIcon() override;
    void deathMotion() override;
    void dumpWorld(WorldWriter& world) const override;
    int randomGapX() const;
    void scrollBackground();
    void movePipes();
    void checkHit();
    void checkScore();

    pm::Sprite* m_pBackground1 = nullptr;  // children
    pm::Sprite* m_pBackground2 = nullptr;
    pm::Vector<pm::Node*> m_pipes;
};
