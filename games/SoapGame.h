#pragma once

#include "games/MiniGame.h"

namespace pm {
class PhysicsBody;
class PhysicsContact;
}  // namespace pm

// The bubble: the figure floats in a soap bubble that falls hard in a box of bouncy walls; a tap on
// the bubble kicks it up and away from the finger and scores, each touch of the floor costs a life.
// The only game on a physics scene: walls, floor and bubble are bodies of the scene's world.
class SoapGame : public MiniGame {
public:
    // A tap on the bubble keeps this share of its speed and kicks it sideways by this much a point of offset
    // from the centre.
    static constexpr float kKickSide = 40;  // per point of offset from the centre
    static constexpr float kKeepSpeed = 0.25f;

    // A physics scene holding a new game layer.
    static pm::Scene* createScene() { return createSceneOf<SoapGame, pm::PhysicsScene>(); }
    static SoapGame* create() { return createOf<SoapGame>(); }

    // Tag of the blink after a floor contact.
    static constexpr int kTagHurtBlink = 1001;

    SoapGame();
    bool init() override;
    // Builds the world, the floor, the walls and the bubble once the layer is in its scene.
    void onEnter() override;
    void update(float dt) override;
    bool onTouchBegan(pm::Touch* touch, pm::Event* event) override;
    // Floor contacts: each new one costs a life while playing.
    bool onContactBegin(pm::PhysicsContact& contact);
    // The figure's own look again after a kick.
    void hitOverSch(float dt);
    // The world of the scene the layer is in, or null.
    using MiniGame::getPhysicsWorld;

    float getGroundY() const { return m_groundY; }
    float getTouchRadius() const { return m_touchRadius; }
    pm::Sprite* getGround(int i) const { return i == 0 ? m_pGround1 : m_pGround2; }
    // The bubble's body, or null once the run is over (or before the layer entered its scene).
    pm::PhysicsBody* getBubble() const;
    pm::PhysicsBody* getFloor() const;
    pm::PhysicsBody* getWalls() const;

    void dumpWorld(WorldWriter& world) const override;

protected:
    // A floor contact blinks only when a life is left, and there is no immunity: every new contact
    // costs one.
    void hitBlink() override {}
    void survive() override;
    // The last one: the figure keeps its animation, leaves the world and drops; no shake.
    void stopRoleAnimation() override {}
    void deathMotion() override;
    void shake() override {}

private:
    void buildWorld(pm::PhysicsWorld* world);
    void scrollGround();

    float m_groundY = 0;
    float m_touchRadius = 0;
    pm::Sprite* m_pBackground = nullptr;  // children
    pm::Sprite* m_pGround1 = nullptr;
    pm::Sprite* m_pGround2 = nullptr;
    pm::Node* m_pWalls = nullptr;  // children carrying the edge bodies
    pm::Node* m_pFloor = nullptr;
};
