#pragma once

#include <vector>

#include "games/MiniGame.h"

namespace pm {
class Animate;
}

// The batter: a ball (or, one time in five, a lit bomb) is thrown in every 1.4 s on a falling arc;
// a touch swings, judged 0.1 s later by horizontal distance alone. A struck ball scores, a ball
// that gets by costs a life, a struck bomb ends the run whatever lives are left.
class BaseballGame : public MiniGame {
public:
    // The swing: judged this long after the touch, at this point from the batter, by horizontal distance
    // alone.
    static constexpr float kSwingDelay = 0.1f;           // touch to judgement
    static constexpr pm::Vec2 kHitPointOffset{20, -10};  // from the batter
    static constexpr float kBombReach = 72;
    static constexpr float kBallReach = 48;
    static constexpr float kCleanReach = 24;

    static pm::Scene* createScene() { return createSceneOf<BaseballGame>(); }
    static BaseballGame* create() { return createOf<BaseballGame>(); }

    // One ball or bomb in flight. Speeds are per second; speedX > 0 moves towards the batter.
    struct tBaseball {
        pm::Sprite* pBall;  // child of the layer
        float speedX;
        float speedY;
        float spin;  // degrees per second
        bool hit;    // struck: can be neither struck nor missed any more
    };

    // Tag of a bomb's sprite.
    static constexpr int kTagBomb = 100;

    BaseballGame();
    bool init() override;
    void update(float dt) override;
    bool onTouchBegan(pm::Touch* touch, pm::Event* event) override;

    // Throws the next ball or bomb from beyond the right edge.
    void genBall();
    // The batter's still figure.
    pm::Sprite* genRole();
    // One swing of the bat.
    pm::Animate* genAnimate();
    // The swing's judgement, 0.1 s after the touch.
    void swingSch(float dt);
    // The bat is ready again.
    void swingOverSch(float dt);
    // The miss label has faded: the life goes.
    void missOverCB(pm::Node* node);
    // The bomb's flash is over: the run ends.
    void bombOverCB(pm::Node* node);

    float getSpawnTime() const { return m_spawnTime; }
    float getGroundY() const { return m_groundY; }
    const std::vector<tBaseball>& getBalls() const { return m_balls; }
    std::vector<tBaseball>& balls() { return m_balls; }
    bool isBombHit() const { return m_bombHit; }
    const pm::Vec2& getTarget() const { return m_target; }
    bool isSwinging() const { return m_swinging; }

    void dumpWorld(WorldWriter& world) const override;

protected:
    // Every miss costs a life without sound, blink or immunity; the last one hands over at once,
    // without a flash or a shake.
    void hitSound() override {}
    void hitBlink() override {}
    void survive() override {}
    void flashAndHandOver() override { dieOverCB(nullptr); }
    void shake() override {}

private:
    void moveBalls();
    void strike(tBaseball& ball, float distance, const pm::Vec2& at);
    void explode(tBaseball& bomb);
    void showMiss();

    float m_spawnTime = 0;
    float m_groundY = 0;
    pm::Sprite* m_pBackground = nullptr;  // child
    std::vector<tBaseball> m_balls;       // oldest first
    bool m_bombHit = false;
    pm::Vec2 m_target;
    bool m_swinging = false;
};
