#pragma once

#include "engine/2d/Sprite.h"
#include "games/MiniGame.h"

// One row of drifting clouds. The row sits at x = 0, so its clouds' x are screen x; its y is the
// line the figure's feet stand on. It moves its clouds by the real frame time.
class CloudPlatform : public pm::Node {
public:
    static CloudPlatform* create();

    CloudPlatform();
    bool init() override;
    void update(float dt) override;

    // A point of the game layer stands on the row: just on its line and over a cloud.
    bool isCollideOn(const pm::Vec2& point) const;
    // The cloud a revived figure is put on: well inside the screen and nearest the edge the
    // clouds come in from, within half the width of it; null when none is.
    pm::Sprite* getFirstCloud() const;
    pm::Sprite* getLeftMostCloud() const;
    pm::Sprite* getRightMostCloud() const;
    // New spacing and speed, the clouds lined up from x = 0.
    void resetClouds();

    bool isMovingLeft() const { return m_movingLeft; }
    void setMovingLeft(bool left) { m_movingLeft = left; }
    int getSpeed() const { return m_speed; }
    int getGap() const { return m_gap; }
    const pm::Vector<pm::Sprite*>& getClouds() const { return m_clouds; }

private:
    void drawSpacing();
    void lineUp();

    bool m_movingLeft = false;
    int m_speed = 0;                   // points per second
    int m_gap = 0;                     // between neighbouring clouds
    pm::Vector<pm::Sprite*> m_clouds;  // children
};

// The climb up the cloud rows: a touch jumps straight up, the figure lands only on the row
// above and only on a cloud; while it rises high the world scrolls down instead. A fall below
// the screen costs a life and puts it back on a cloud of the row it last stood on.
class CloudGame : public MiniGame {
public:
    // The rules of the jump, per frame: the kick, the fall, where a rise scrolls the world, how far above a
    // row may be reached and the band above a row's line the feet land in.
    static constexpr float kJumpSpeed = 2000;      // points per second, upwards
    static constexpr float kGravity = 100.00001f;  // 6000 points per second squared, per frame
    static constexpr float kScrollAbove = 230;     // above the ground line + this, a rise scrolls the world
    static constexpr float kReach = 600;           // a jump lands only on a row less than this above
    static constexpr float kLandBelow = -2;        // the feet may be this far below the line, and
    static constexpr float kLandAbove = 8;         // less than this above it
    static constexpr float kCloudHalf = 55;
    static constexpr float kEdge = 30;  // a standing figure is held this far inside the screen

    static pm::Scene* createScene() { return createSceneOf<CloudGame>(); }
    static CloudGame* create() { return createOf<CloudGame>(); }

    CloudGame();
    bool init() override;
    void update(float dt) override;
    bool onTouchBegan(pm::Touch* touch, pm::Event* event) override;

    // The twelve rows, made once and recycled for ever.
    void genPlatforms();
    // A short blink and the standing animation, after a revive.
    void reviveAnim();

    float getSpeedY() const { return m_speedY; }
    float getGroundY() const { return m_groundY; }
    pm::Sprite* getBackground(int i) const { return i == 0 ? m_pBackground1 : m_pBackground2; }
    pm::Sprite* getGround() const { return m_pGround; }
    pm::Sprite* getArrow() const { return m_pArrow; }
    bool isOnGround() const { return m_onGround; }
    bool isJumping() const { return m_jumping; }
    bool isRevivePending() const { return m_revivePending; }
    CloudPlatform* getCurPlatform() const { return m_pCurPlatform; }
    CloudPlatform* getNextPlatform() const { return m_pNextPlatform; }
    const pm::Vector<CloudPlatform*>& getPlatforms() const { return m_platforms; }

    static constexpr int kTagReviveBlink = 2001;

protected:
    void dumpWorld(WorldWriter& world) const override;
    // No hit while a revive waits for its cloud.
    bool canBeHit() const override;
    // A fall costs a life without a blink; the figure comes back on its row or the ground.
    void hitBlink() override;
    void survive() override;

private:
    // The role's looping animation named by the game key, the role number and `suffix`.
    void playRoleAnimation(const char* suffix);
    void chooseNextPlatform();
    void moveAirborne();
    void scrollWorld(float scroll);
    void moveStanding();

    float m_speedY = 0;
    float m_groundY = 0;
    pm::Sprite* m_pBackground1 = nullptr;  // children
    pm::Sprite* m_pBackground2 = nullptr;
    pm::Sprite* m_pGround = nullptr;  // child, removed once scrolled away
    bool m_onGround = true;
    pm::Sprite* m_pArrow = nullptr;  // child until the first jump
    bool m_jumping = false;
    bool m_revivePending = false;
    CloudPlatform* m_pCurPlatform = nullptr;   // one of m_platforms, may be absent
    CloudPlatform* m_pNextPlatform = nullptr;  // one of m_platforms, may be absent
    pm::Vector<CloudPlatform*> m_platforms;    // children
};
