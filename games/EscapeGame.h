#pragma once

#include <vector>

#include "games/MiniGame.h"

// The square arena: four squares fly on fixed slopes and bounce off the outer box with a new
// speed each time, while the player drags the figure inside the inner box. A square or the
// inner box's edge costs a life; every two seconds survived scores.
class EscapeGame : public MiniGame {
public:
    // A square's new speed at each bounce is drawn from these, points a second.
    static constexpr int kBounceSpeedMin = 280;  // points per second, drawn at each bounce
    static constexpr int kBounceSpeedMax = 580;

    // The sizes the hits are judged by: squares collide as 64 x 64, the figure as 50 x 50, and the figure's
    // centre stays this far inside the inner box.
    static constexpr float kSquareHalf = 32;  // squares collide as 64 x 64 whatever the art
    static constexpr float kRoleHalf = 25;    // the figure collides as 50 x 50
    static constexpr float kRoleMargin = 50;  // the figure's centre stays this far inside the inner box

    // One obstacle, held by value.
    struct tSquare {
        pm::Sprite* pSprite = nullptr;  // child of the game layer
        pm::Vec2 velocity;              // points per second
        pm::Sprite* pFlash = nullptr;   // child of pSprite, shown on a bounce
    };

    static pm::Scene* createScene() { return createSceneOf<EscapeGame>(); }
    static EscapeGame* create() { return createOf<EscapeGame>(); }

    EscapeGame();
    bool init() override;
    void update(float dt) override;
    void onTouchMoved(pm::Touch* touch, pm::Event* event) override;
    void dumpWorld(WorldWriter& world) const override;

    // The four squares, made once.
    void genSquares();
    // Sets the square's velocity to direction x speed; the direction is taken as it is.
    static void assginVelocity(tSquare& square, pm::Vec2 direction, int speed);

    const std::vector<tSquare>& getSquares() const { return m_squares; }
    std::vector<tSquare>& squares() { return m_squares; }
    pm::Vec2 getCenter() const { return m_center; }
    pm::Size getOuterHalf() const { return m_outerHalf; }
    pm::Size getInnerHalf() const { return m_innerHalf; }
    float getScoreTime() const { return m_scoreClock.left(); }
    pm::Sprite* getStar() const { return m_pStar; }

private:
    // Moves one square a frame, bouncing it off the outer walls; true when it bounced.
    bool moveSquare(tSquare& square);
    bool roleOutside() const;

    pm::Sprite* m_pStar = nullptr;  // child
    pm::Vec2 m_center;
    pm::Size m_outerHalf;
    pm::Size m_innerHalf;
    std::vector<tSquare> m_squares;
    ScoreClock m_scoreClock;
};
