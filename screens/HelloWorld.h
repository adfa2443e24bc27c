// The main page: the intro once per run of the app, then the looping carousel of the offered
// games plus the more-games page, with arrows, the rate and leaderboard buttons, and the exit
// question on the back key.
#pragma once

#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/base/EventListener.h"

namespace pm {
class Scene;
class Sprite;
}  // namespace pm
class MenuAdvance;
class KeyFocus;
class MenuItemSpritePro;
class ScreenLayer;
class SoundButton;

// Settings-store key of the carousel page last settled on.
constexpr const char* kLevelScrollPageKey = "LevelScrollPage";

class HelloWorld : public pm::Layer {
public:
    static pm::Scene* createScene();
    static HelloWorld* create();

    HelloWorld();
    ~HelloWorld() override;
    bool init() override;
    void onEnter() override;
    bool onTouchBegan(pm::Touch* touch, pm::Event* event);
    void onKeyReleased(pm::EventKeyboard::KeyCode key, pm::Event* event);
    // The menu keys: Left and Right turn the pages, Tab moves the focus, Enter presses the focused
    // button (the shown game's page first); on the intro Enter is a tap.
    void onKeyPressed(pm::EventKeyboard::KeyCode key, pm::Event* event);

    // Builds the game selection.
    void gotoMainPage();
    void rateOrShareState(pm::Ref* sender);
    // A game page was tapped: its tag is the game index.
    void menuCB(pm::Ref* sender);
    void arrowCB(pm::Ref* sender);
    void scrollMoveEndCB();
    void rateCB(pm::Ref* sender);
    void leaderboardCB(pm::Ref* sender);
    void promoteCB(pm::Ref* sender);
    void onBounceOver();

    ScreenLayer* getScreenLayer() const { return m_pScreenLayer; }
    MenuAdvance* getRateMenu() const { return m_pRateMenu; }
    MenuItemSpritePro* getLeftArrow() const { return m_pLeftArrow; }
    MenuItemSpritePro* getRightArrow() const { return m_pRightArrow; }
    pm::Sprite* getIntroLogo() const { return m_pIntroLogo; }
    pm::Sprite* getTapToStart() const { return m_pTapToStart; }
    bool isIntroLanded() const { return m_bIntroLanded; }
    // The picture the carousel last asked to decode ahead (empty: none yet).
    const std::string& getDecodeAhead() const { return m_decodeAhead; }
    SoundButton* getSoundButton() const { return m_pSoundButton; }
    KeyFocus* getKeyFocus() const { return m_pKeyFocus; }

private:
    ScreenLayer* m_pScreenLayer = nullptr;
    MenuAdvance* m_pRateMenu = nullptr;
    MenuItemSpritePro* m_pLeftArrow = nullptr;
    MenuItemSpritePro* m_pRightArrow = nullptr;
    pm::Sprite* m_pIntroLogo = nullptr;
    pm::Sprite* m_pTapToStart = nullptr;
    bool m_bIntroLanded = false;
    // The game on each carousel page; the more-games page after them has none.
    std::vector<int> m_pageGames;
    std::string m_decodeAhead;
    SoundButton* m_pSoundButton = nullptr;  // child of its menu, with the game selection
    KeyFocus* m_pKeyFocus = nullptr;        // child, with the game selection
};
