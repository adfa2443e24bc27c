// The lucky wheel: sixteen gold prizes under a fixed arrow. The prize is drawn with fixed weights
// when the wheel opens; spin turns it fast, slows it down and stops it exactly on the drawn sector,
// then pays, stamps the spin time against the network time and celebrates until a tap closes it.
#pragma once

#include <cstdint>

#include "engine/math/Vec2.h"
#include "overlays/OverlayLayer.h"

namespace pm {
class Sprite;
}
class MenuItemSpritePro;

constexpr int kWheelSectorCount = 16;

struct tWheelPrize {
    int32_t gold;
    int32_t weight;
};
// By sector, clockwise from the top of the unrotated art.
extern const tWheelPrize kWheelPrizes[kWheelSectorCount];

enum {
    kSpinIdle = 0,
    kSpinning = 1,
    kSpinDone = 2,
};

class WheelLayer : public OverlayLayer {
public:
    static WheelLayer* create();
    // The live wheel, or null.
    static WheelLayer* getClassInstance();

    // The sector whose running weight sum first exceeds v (0 .. weight sum - 1).
    static int sectorForDraw(int v);
    // One weighted draw from Utility's random numbers.
    static int drawPrize();
    // Rotation at which the wheel rests with `sector` under the arrow.
    static float targetAngleFor(int sector);

    WheelLayer();
    ~WheelLayer() override;
    bool init() override;
    void update(float dt) override;

    void spinCB(pm::Ref* sender);
    void firework();
    bool onTouchBegan(pm::Touch* touch, pm::Event* event) override;
    void onBackKey() override;

    // Read access for tests and the headless dump.
    int getResult() const { return m_result; }
    float getTargetAngle() const { return m_targetAngle; }
    float getSpinTime() const { return m_spinTime; }
    int getSpinState() const { return m_spinState; }
    float getSpeed() const { return m_speed; }
    pm::Sprite* getWheel() const { return m_pWheel; }
    MenuItemSpritePro* getSpinItem() const { return m_pSpinItem; }
    MenuItemSpritePro* getCloseItem() const { return m_pCloseItem; }
    const pm::Vec2& getCenter() const { return m_center; }

private:
    void spinStep(float dt);
    void stop();

    static WheelLayer* s_pInstance;

    pm::Vec2 m_center;
    pm::Sprite* m_pWheel = nullptr;            // in the content
    MenuItemSpritePro* m_pSpinItem = nullptr;  // in the content's menu
    MenuItemSpritePro* m_pCloseItem = nullptr;
    int32_t m_result = 0;
    float m_targetAngle = 0;
    float m_spinTime = 0;
    int32_t m_spinState = kSpinIdle;
    float m_speed = 0;
    float m_fireworkTime = 0;
};
