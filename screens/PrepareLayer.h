// The hub of one game: its background, the gold count, the role row (browse, buy), start, change
// game and unlock game, plus the reward row and the lucky-wheel button with its countdown.
#pragma once

#include <string>

#include "engine/2d/Layer.h"
#include "engine/base/EventListener.h"
#include "games/Scenery.h"

namespace pm {
class LabelAtlas;
class LabelTTF;
class MenuItemSprite;
class Scene;
class Sprite;
}  // namespace pm
class KeyFocus;
class MenuAdvance;
class MenuItemSpritePro;
class SoundButton;

// Seconds between two spins of the lucky wheel.
constexpr int kWheelInterval = 21600;

// Tags of the reward row's buttons in the screen's menu.
enum {
    kTagRateReward = 1002,
    kTagShareReward = 1003,
    kTagFreeCoins = 1004,
};
// Order of the wheel's countdown on the screen: over the wheel button and every other picture of
// the interface atlas (the digits are at 200), so its texture is one call at the end of their
// run, not a break in it; under the key focus's highlight (300).
constexpr int kZWheelCountdown = 250;

// The first scene of a launch that skips the main page: game `game`'s prepare screen ("prepare")
// or the game itself ("game"). Null for another kind or a game outside the catalogue.
pm::Scene* createStartScene(const std::string& kind, int game);

class PrepareLayer : public pm::Layer {
public:
    static pm::Scene* createScene();
    static PrepareLayer* create();
    // The live prepare screen, or null.
    static PrepareLayer* getClassInstance();

    PrepareLayer();
    ~PrepareLayer() override;
    bool init() override;
    void update(float dt) override;
    void onKeyReleased(pm::EventKeyboard::KeyCode key, pm::Event* event);
    // The menu keys: Tab moves the focus (start first), Enter presses the focused button, Left and
    // Right browse the roles.
    void onKeyPressed(pm::EventKeyboard::KeyCode key, pm::Event* event);

    // True for a free game, else whether its unlock slot holds the marker.
    bool isGameUnlock();
    // Start or unlock button for playable or locked, then the role row.
    void refreshGameUnlock();
    // Rebuilds the role row for the shown role.
    void genStoreNode();
    void goldChange(pm::Ref* sender);

    void playCB(pm::Ref* sender);
    void changeGameCB(pm::Ref* sender);
    void guCB(pm::Ref* sender);
    void leftCB(pm::Ref* sender);
    void rightCB(pm::Ref* sender);
    void unlockLifeCB(pm::Ref* sender);
    void storyCB(pm::Ref* sender);
    void schOnce(float dt);

    void genShips();
    void resetShip(pm::Node* group, pm::Node* reference);

    // Rewards: the rate / share / free-coins row and the wheel button.
    void rateOrShareState(pm::Ref* sender);
    void rateCB(pm::Ref* sender);
    void shareCB(pm::Ref* sender);
    void buyCoinCB(pm::Ref* sender);
    void wheelCB(pm::Ref* sender);
    void onReceiveNetworkTime(pm::Ref* sender);
    // Takes a network time text: sets Global's network clock and the time since the last spin.
    void receiveNetworkTime(const std::string& timeText);
    void refreshWheel();
    // Takes the wheel button away (the wheel does after a spin, until the next network time).
    void removeWheelItem();

    // Read access for tests and the headless dump.
    int getRole() const { return m_role; }
    pm::LabelAtlas* getGoldLabel() const { return m_pGoldLabel; }
    pm::Node* getRoleNode() const { return m_pRoleNode; }
    MenuAdvance* getMenu() const { return m_pMenu; }
    MenuItemSpritePro* getStartItem() const { return m_pStartItem; }
    MenuItemSpritePro* getChangeGameItem() const { return m_pChangeGameItem; }
    MenuItemSpritePro* getUnlockGameItem() const { return m_pUnlockGameItem; }
    pm::MenuItemSprite* getWheelItem() const { return m_pWheelItem; }
    // The countdown under the wheel button, shown while the wheel waits (null with no button).
    pm::LabelTTF* getWheelCountdown() const { return m_pWheelCountdown; }
    double getSecondsSinceSpin() const { return m_secondsSinceSpin; }
    pm::Sprite* getBackground1() const { return m_pBackground1; }
    pm::Sprite* getBackground2() const { return m_pBackground2; }
    pm::Sprite* getGround1() const { return m_pGround1; }
    pm::Sprite* getGround2() const { return m_pGround2; }
    const pm::Vector<pm::Node*>& getShips() const { return m_ships; }
    // The role row's buy button, or null when none is offered.
    MenuItemSpritePro* getRoleBuyItem() const { return m_pRoleBuyItem; }
    // The role row's figure and name sprites (null when absent).
    pm::Sprite* getRoleFigure() const { return m_pRoleFigure; }
    pm::Sprite* getRoleName() const { return m_pRoleName; }
    const std::string& getRoleNameFrame() const { return m_roleNameFrame; }
    int getHeartCount() const { return m_heartCount; }
    const std::string& getBackgroundFrame() const { return m_backgroundFrame; }
    float getMenuY() const { return m_menuY; }
    SoundButton* getSoundButton() const { return m_pSoundButton; }
    KeyFocus* getKeyFocus() const { return m_pKeyFocus; }
    // The game's best score as the top bar shows it (null when its digits are missing).
    pm::LabelAtlas* getBestLabel() const { return m_pBestLabel; }

private:
    // The ground strip scrolls along x; the background along its layout's axis.
    TwinStrip groundStrip() const;
    TwinStrip backgroundStrip() const;
    bool isRoleOwned(int role);
    void showNotEnoughGold();
    // The top bar's best score and sound switch, and the keyboard's focus over the buttons.
    void genBest(float barY);
    void layoutBest();
    void genKeyFocus();

    static PrepareLayer* s_pInstance;

    pm::LabelAtlas* m_pGoldLabel = nullptr;
    pm::Node* m_pRoleNode = nullptr;
    int m_role = 0;
    int m_roleMaskSlot = 0;
    int m_roleSlot = 0;
    int m_unlockSlot = 0;
    float m_roleScale = 1.0f;
    int m_layout = 0;
    float m_groundSpeed = 0;
    pm::Sprite* m_pBackground1 = nullptr;
    pm::Sprite* m_pBackground2 = nullptr;
    pm::Sprite* m_pGround1 = nullptr;
    pm::Sprite* m_pGround2 = nullptr;
    float m_menuY = 0;
    MenuAdvance* m_pMenu = nullptr;
    MenuItemSpritePro* m_pStartItem = nullptr;
    MenuItemSpritePro* m_pChangeGameItem = nullptr;
    MenuItemSpritePro* m_pUnlockGameItem = nullptr;
    pm::MenuItemSprite* m_pWheelItem = nullptr;
    pm::LabelTTF* m_pWheelCountdown = nullptr;  // child, goes with the wheel button
    // Double: in float, a frame's step near six hours rounds up by some 5 %.
    double m_secondsSinceSpin = 0;
    pm::Vector<pm::Node*> m_ships;

    std::string m_key;
    std::string m_backgroundFrame;
    MenuItemSpritePro* m_pRoleBuyItem = nullptr;
    pm::Sprite* m_pRoleFigure = nullptr;
    pm::Sprite* m_pRoleName = nullptr;
    std::string m_roleNameFrame;
    int m_heartCount = 0;
    SoundButton* m_pSoundButton = nullptr;   // child of m_pMenu
    KeyFocus* m_pKeyFocus = nullptr;         // child
    pm::LabelAtlas* m_pBestLabel = nullptr;  // child
    pm::Sprite* m_pBestTag = nullptr;        // child
    // Held: the dispatcher lets go of it when the layer is cleaned up, before the destructor runs.
    pm::RefPtr<pm::EventListenerKeyboard> m_pKeyListener;
};
