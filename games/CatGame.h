#pragma once

#include <string>
#include <vector>

#include "engine/2d/Sprite.h"
#include "games/MiniGame.h"

// The leap between swinging lamps: a touch throws the figure forward, it clings to the bottom of
// a lamp it meets, and the lamp shocks it off a few seconds later. The world scrolls so the
// figure stays near one screen x; a fall below the screen costs a life and puts it back on the
// rightmost lamp it reached, or on the starting box.
class CatGame : public MiniGame {
public:
    // The rules of the leap, per frame: its speeds (points a second), the fall, the catch under a lamp, the
    // lamps' swing and where a fall is lost.
    static constexpr float kJumpSpeedX = 400;      // points per second
    static constexpr float kJumpSpeedY = 1000;     // points per second, upwards
    static constexpr float kGravity = 36.666668f;  // 2200 points per second squared, per frame
    static constexpr float kDegToRad = 0.017453292f;
    static constexpr float kCatchReach2 = 7396;  // 86 points, squared
    static constexpr float kCatchBeyond = 14;    // the catch point lies this far past the lamp's bottom
    static constexpr float kSwingPull = 8;       // degrees per second per degree of tilt
    static constexpr float kFallOut = -80;       // below this the figure is lost

    static pm::Scene* createScene() { return createSceneOf<CatGame>(); }
    static CatGame* create() { return createOf<CatGame>(); }

    struct tLight {
        pm::Sprite* pLight;  // child of the layer
        float speed;         // swing, degrees per second
    };

    CatGame();
    bool init() override;
    void update(float dt) override;
    bool onTouchBegan(pm::Touch* touch, pm::Event* event) override;

    // The eight lamps, made once and recycled for ever.
    void genLights();
    int genLightSpeed() const;
    // The largest background x, never below 0.
    float getRightMostBGX() const;
    void lightOnCB(pm::Node* node);
    void lightOffCB(pm::Node* node);
    void resetBlockTouchSch(float dt);

    // The frame the figure shows in flight.
    std::string jumpFrameName() const;
    // A lamp reached and not yet recycled.
    static bool isCaught(const pm::Node* light);

    pm::Sprite* getBox() const { return m_pBox; }
    bool isOnBox() const { return m_onBox; }
    bool isJumping() const { return m_jumping; }
    bool isTouchBlocked() const { return m_blockTouch; }
    float getSpeedX() const { return m_speedX; }
    float getSpeedY() const { return m_speedY; }
    float getHoldX() const { return m_holdX; }
    float getLightTime() const { return m_lightTime; }
    const pm::Vector<pm::Sprite*>& getBackgrounds() const { return m_backgrounds; }
    const std::vector<tLight>& getLights() const { return m_lights; }
    // The figure's position in the layer, wherever it hangs.
    pm::Vec2 rolePosition() const;

    static constexpr int kTagLightBeam = 1002;

protected:
    void dumpWorld(WorldWriter& world) const override;
    // A fall costs a life without a blink; the figure comes back on the rightmost lamp it reached,
    // else on the box, else nowhere.
    void hitBlink() override;
    void survive() override;

private:
    // The new figure after a catch, a shock or a revive, replacing the current one.
    pm::Sprite* replaceRole(pm::Node* parent, const pm::Vec2& at, int z);
    // One frame of each role phase; each returns the scroll it asks for.
    float moveAirborne();
    float moveOnLight(pm::Sprite* light);
    void catchLight(pm::Sprite* light);
    void electrocute();
    void tiltRole();
    void swingLights(pm::Sprite* heldLight, float& dx);
    void scrollBackgrounds(float dx);
    void scrollBox(float dx);
    void scrollLights(float dx);
    int randomLightY() const;
    static void setCaught(pm::Node* light, bool caught);
    // The caught lamp furthest right, or null.
    pm::Sprite* rightmostCaught() const;

    pm::Sprite* m_pBox = nullptr;  // child, removed once scrolled away
    bool m_onBox = true;
    float m_speedX = 0;
    float m_speedY = 0;
    bool m_jumping = false;
    float m_holdX = 0;
    float m_lightTime = 0;
    bool m_blockTouch = false;
    pm::Vector<pm::Sprite*> m_backgrounds;  // children
    std::vector<tLight> m_lights;
};
