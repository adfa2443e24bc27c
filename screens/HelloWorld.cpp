/*
 * Runs the main page as two stages on one layer: a logo that drops in and waits for a tap, then a
 * looping carousel of games with arrows, a rate and rank row and a sound switch. onEnter picks the
 * stage from the global m_bIntroDone flag, and a tap or Enter leads from the first to the second
 * through gotoMainPage. A null m_pScreenLayer means the carousel is not built yet, and the
 * handlers that use it test for that. Pressing a page stores its game in Global::m_curGame before
 * the prepare scene is created, since that screen reads the game from there.
 */
#include "screens/HelloWorld.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/Global.h"
#include "core/Utility.h"
#include "core/ValueSystem.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Transition.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/HostHooks.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/UserDefault.h"
#include "engine/renderer/TextureCache.h"
#include "games/GameCatalogue.h"
#include "screens/FloatingLogo.h"
#include "screens/GameOverFlow.h"
#include "screens/PrepareLayer.h"
#include "screens/SoundButton.h"
#include "widgets/KeyFocus.h"
#include "widgets/MenuAdvance.h"
#include "widgets/MenuItemSpritePro.h"
#include "widgets/ScreenLayer.h"

using Band = GameOverFlow::ScreenBand;

namespace {

constexpr float kSceneFade = 0.6f;
constexpr const char* kIntroAtlases[] = {"intro1.plist", "intro2.plist"};
// Below the 0 given to the carousel in gotoMainPage. With fixed priorities the lower number is
// served first, so the arrows, the sound switch and the rate row get a touch before the pages do.
constexpr int kArrowPriority = -2;
// The sound switch: at the right edge, above the right arrow and below the title, the one place
// that no band's title, page, arrows or buttons cover (the title reaches the corners).
constexpr float kSoundFromRight = 40;
constexpr float kSoundAboveCentre = 200;
constexpr int kZFocus = 1000;

// Ending for a localized picture name: the stem "intrologo" becomes intrologo_cn.png or
// intrologo_en.png.
const char* lang() {
    return Utility::isChinese() ? "_cn.png" : "_en.png";
}

}  // namespace

pm::Scene* HelloWorld::createScene() {
    pm::Scene* scene = pm::Scene::create();
    // Without a layer the scene is still returned, only empty, so callers have no null to handle
    // on that account.
    if (HelloWorld* layer = HelloWorld::create()) {
        scene->addChild(layer);
    }
    return scene;
}

HelloWorld* HelloWorld::create() {
    return pm::makeAutoreleased<HelloWorld>(&HelloWorld::init);
}

// The headless dump's view of the running main page: the carousel's page, or the intro.
static std::string mainPageDumpJson() {
    pm::Scene* scene = pm::Director::getInstance()->getRunningScene();
    HelloWorld* page = nullptr;
    if (scene && scene->getChildrenCount() > 0) {
        // Relies on createScene adding the layer as the first child. Another kind of running
        // scene, such as a fade transition, fails the cast and is reported as null.
        page = dynamic_cast<HelloWorld*>(scene->getChildren().at(0));
    }
    if (!page) {
        return "null";
    }
    ScreenLayer* carousel = page->getScreenLayer();
    if (!carousel) {
        return "{\"intro\":true}";
    }
    char buf[128];
    std::snprintf(buf, sizeof buf, "{\"intro\":false,\"page\":%d,\"pages\":%d}", carousel->getCurIndex(),
                  static_cast<int>(carousel->getItems().size()));
    return buf;
}

HelloWorld::HelloWorld() {
    // The hook is a free function that looks the page up on each call, so it keeps no pointer to
    // this layer and may outlive it.
    pm::HostHooks::addDumpField("mainPage", &mainPageDumpJson);
    // Lets the rate row be rebuilt while the page is on screen. The observer and the intro atlases
    // below are given back in the destructor, so an addition here needs its counterpart there.
    pm::NotificationCenter::getInstance()->addObserver(this, callfuncO_selector(HelloWorld::rateOrShareState),
                                                       kNotificationRateOrShareFin, nullptr);
    for (const char* atlas : kIntroAtlases) {
        pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    }
    // Cleanup and the node's own destructor remove the listener, so the layer keeps no handle.
    auto* keys = pm::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](pm::EventKeyboard::KeyCode key, pm::Event* event) {
        onKeyReleased(key, event);
    };
    keys->onKeyPressed = [this](pm::EventKeyboard::KeyCode key, pm::Event* event) {
        onKeyPressed(key, event);
    };
    pm::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

HelloWorld::~HelloWorld() {
    // The notification centre keeps a bare target pointer, so a post after destruction would call
    // into a dead layer.
    pm::NotificationCenter::getInstance()->removeObserver(this, kNotificationRateOrShareFin);
    for (const char* atlas : kIntroAtlases) {
        pm::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(atlas);
    }
}

bool HelloWorld::init() {
    if (!pm::Layer::init()) {
        return false;
    }
    m_bIntroLanded = false;

    auto* listener = pm::EventListenerTouchOneByOne::create();
    // Together with onTouchBegan returning true in each case, this claims the touches that reach
    // the layer, so nothing beneath it reacts.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](pm::Touch* touch, pm::Event* event) {
        return onTouchBegan(touch, event);
    };
    pm::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    if (auto* backdrop = FloatingLogo::create()) {
        // The negative order keeps the backdrop behind the children added later at the default 0.
        addChild(backdrop, -1);
    }

    // The prepare screens loaded their game's atlas; the main page needs none of them.
    auto* frames = pm::SpriteFrameCache::getInstance();
    for (int game = 0; game < kGameCount; ++game) {
        frames->removeSpriteFramesFromFile(GameCatalogue::atlasName(game));
    }
    // Comes after the frames are removed, because a texture still held by a cached frame counts as
    // used and would stay loaded.
    pm::Director::getInstance()->getTextureCache()->removeUnusedTextures();
    // The next prepare screen fills the animation cache again, as its constructor loads its own
    // game's animation file.
    pm::AnimationCache::destroyInstance();
    return true;
}

void HelloWorld::onEnter() {
    pm::Layer::onEnter();
    // The flag lives in the Global singleton and so outlasts this layer: coming back from another
    // screen goes straight to the selection.
    if (Global::GetInstance()->m_bIntroDone) {
        gotoMainPage();
        return;
    }
    if (m_pIntroLogo || m_pScreenLayer) {
        return;  // entering again: the intro or the selection is already there
    }
    const pm::Size win = pm::Director::getInstance()->getWinSize();
    m_pIntroLogo = spriteOrEmpty(std::string("intrologo") + lang());
    // Starts on the top edge and falls to 200 above the middle. With a window 1136 high that is
    // from y 1136 down to 568 + 200 = 768.
    m_pIntroLogo->setPosition(win.width / 2, win.height);
    m_pIntroLogo->setOpacity(0);
    addChild(m_pIntroLogo);
    auto* drop =
        pm::EaseBounceOut::create(pm::MoveTo::create(1.5f, pm::Vec2(win.width / 2, win.height / 2 + 200)));
    // Drop and fade both take 1.5 seconds, so the callback after them finds the logo at rest and
    // fully opaque. The callback is an action of the logo, so removing the logo with cleanup
    // cancels it too.
    auto* land = pm::Spawn::create(drop, pm::FadeIn::create(1.5f), nullptr);
    m_pIntroLogo->runAction(
        pm::Sequence::create(land, pm::CallFunc::create([this] { onBounceOver(); }), nullptr));
}

void HelloWorld::onBounceOver() {
    // Opens the way for onTouchBegan, which ignores taps until the logo has landed. It is set
    // ahead of the early return, so it holds even when no hint is added.
    m_bIntroLanded = true;
    if (m_pTapToStart || Global::GetInstance()->m_bIntroDone) {
        return;
    }
    const pm::Size win = pm::Director::getInstance()->getWinSize();
    m_pTapToStart = spriteOrEmpty("intro_start.png");
    m_pTapToStart->setPosition(win.width / 2, win.height / 2 - 160);
    m_pTapToStart->setOpacity(0);
    addChild(m_pTapToStart);
    m_pTapToStart->runAction(Global::GetInstance()->genFadeForeverAction(0.6f));
}

// Uses neither argument, which lets onKeyPressed pass nulls to make Enter act as a tap. A touch
// that comes too early or after the intro is still claimed but changes nothing.
bool HelloWorld::onTouchBegan(pm::Touch*, pm::Event*) {
    Global* global = Global::GetInstance();
    if (!global->m_bIntroDone && m_bIntroLanded) {
        // Raised on the first accepted tap, so a second tap fails the test above and neither
        // rebuilds the page nor repeats the sound.
        global->m_bIntroDone = true;
        gotoMainPage();
        Utility::playSFX("sfx_swooshing", false, 0.8f, 1.0f);
    }
    return true;
}

// Replaces the intro with the selection. The intro sprites go first, then the fixed buttons are
// built, then the carousel, and last the key focus, which draws on all of them.
void HelloWorld::gotoMainPage() {
    if (m_pScreenLayer) {
        return;  // built once per page
    }
    if (m_pIntroLogo) {
        m_pIntroLogo->removeFromParentAndCleanup(true);
        // Cleared because the removal can free the sprite, while getIntroLogo still hands this
        // pointer out.
        m_pIntroLogo = nullptr;
    }
    if (m_pTapToStart) {
        m_pTapToStart->removeFromParentAndCleanup(true);
        m_pTapToStart = nullptr;
    }
    const pm::Size win = pm::Director::getInstance()->getWinSize();
    const float w = win.width, h = win.height;
    const bool bandA = GameOverFlow::screenBand() == Band::A;

    auto* title = spriteOrEmpty(std::string("gameselect") + lang());
    // Band A pulls the title 40 nearer the middle, just as rateOrShareState does with its row (360
    // against 400).
    title->setPosition(w / 2, h / 2 + (bandA ? 340 : 380));
    addChild(title);

    auto* arrows = MenuAdvance::create();
    arrows->setPosition(0, 0);
    arrows->m_fixedPriority = kArrowPriority;
    m_pLeftArrow =
        MenuItemSpritePro::create(spriteOrEmpty("arrow.png"), PM_CALLBACK_1(HelloWorld::arrowCB, this));
    // arrowCB tells the two arrows apart by tag alone: 0 turns back, another value turns forward.
    m_pLeftArrow->setTag(0);
    m_pLeftArrow->setPosition(w / 2 - 280, h / 2);
    auto* rightImage = spriteOrEmpty("arrow.png");
    // One picture serves both sides; the right arrow is the left one mirrored.
    rightImage->setFlippedX(true);
    m_pRightArrow = MenuItemSpritePro::create(rightImage, PM_CALLBACK_1(HelloWorld::arrowCB, this));
    m_pRightArrow->setTag(1);
    m_pRightArrow->setPosition(w / 2 + 280, h / 2);
    Global* global = Global::GetInstance();
    m_pLeftArrow->runAction(global->genFadeForeverAction(0.4f));
    m_pRightArrow->runAction(global->genFadeForeverAction(0.4f));
    arrows->addChild(m_pLeftArrow);
    arrows->addChild(m_pRightArrow);
    addChild(arrows);

    // The first build of the row is a direct call, later ones come from the notification. The
    // sender is not used, so null will do.
    rateOrShareState(nullptr);

    auto* soundMenu = MenuAdvance::create();
    soundMenu->setPosition(0, 0);
    soundMenu->m_fixedPriority = kArrowPriority;
    m_pSoundButton = SoundButton::create();
    if (m_pSoundButton) {
        m_pSoundButton->setPosition(w - kSoundFromRight, h / 2 + kSoundAboveCentre);
        soundMenu->addChild(m_pSoundButton);
    }
    addChild(soundMenu);

    // Read once before the loop, so that all pages of this build agree on whether the gate is
    // open.
    const bool gateOpen = Utility::isDateAvail();
    ValueSystem* values = ValueSystem::GetInstance();
    pm::Vector<pm::Node*> pages;
    for (int game = 0; game < kGameCount; ++game) {
        // A skipped game leaves no empty page. With games 0 to 3 and game 1 hidden, m_pageGames
        // becomes 0, 2, 3, so page 1 shows game 2.
        if (!gateOpen && GameCatalogue::hiddenBehindGate(game)) {
            continue;
        }
        auto* page = pm::Node::create();
        auto* menu = MenuAdvance::create();
        menu->setPosition(0, 0);
        menu->m_touchMode = kMenuModeScroll;
        auto* button = MenuItemSpritePro::create(spriteOrEmpty(GameCatalogue::pageName(game)),
                                                 PM_CALLBACK_1(HelloWorld::menuCB, this));
        button->setEffects(MenuItemSpritePro::kEffectGrow);
        button->setTag(game);
        const int unlockSlot = kGameInfoTable[game].unlockSlot;
        // Slot 0 stands for a game without a lock, so the store is not asked. The lock picture is
        // only a mark: the button still opens the prepare screen, where the unlock is offered.
        if (unlockSlot != 0 && !values->isUnlock(unlockSlot)) {
            auto* lock = spriteOrEmpty("lockgame.png");
            lock->setPosition(434, 486);
            button->addChild(lock);
        }
        menu->addChild(button);
        page->addChild(menu);
        pages.pushBack(page);
        // Must stay in step with pages.pushBack, because scrollMoveEndCB uses the page number as
        // the index here.
        m_pageGames.push_back(game);
    }
    // Holds a bare sprite and no menu, so this page cannot be pressed and adds no button to the
    // key focus.
    auto* more = pm::Node::create();
    more->addChild(spriteOrEmpty("game_more.png"));
    pages.pushBack(more);

    m_pScreenLayer = ScreenLayer::create(pages, pm::Rect(0, 0, w, h));
    // A page as wide as the window with one item on it keeps page numbers and positions in pages
    // the same.
    m_pScreenLayer->setPageSize(w);
    m_pScreenLayer->setFixedPriority(0);
    m_pScreenLayer->setItemsPerPage(1);
    m_pScreenLayer->setLoop(true);
    m_pScreenLayer->setMoveEndCallback(this, callfunc_selector(HelloWorld::scrollMoveEndCB));
    addChild(m_pScreenLayer);

    m_pScreenLayer->setPage(pm::UserDefault::getInstance()->getIntegerForKey(kLevelScrollPageKey, 0));
    // Called by hand so the opening page gets its picture prefetched whether or not setPage
    // reports the end of a move.
    scrollMoveEndCB();

    // Focus order: the shown game, the rate and leaderboard buttons, the sound switch.
    m_pKeyFocus = KeyFocus::create([this] {
        // Gathered from the members when the callback runs. A list stored once would go stale, as
        // the shown page changes and rateOrShareState replaces its menu.
        std::vector<pm::MenuItem*> buttons;
        if (m_pScreenLayer) {
            const pm::Vector<pm::Node*>& pages = m_pScreenLayer->getItems();
            const int shown = m_pScreenLayer->getCurIndex();
            if (shown >= 0 && shown < static_cast<int>(pages.size())) {
                for (pm::Node* child : pages.at(shown)->getChildren()) {
                    if (auto* menu = dynamic_cast<MenuAdvance*>(child)) {
                        for (pm::Node* item : menu->getChildren())
                            buttons.push_back(dynamic_cast<pm::MenuItem*>(item));
                    }
                }
            }
        }
        if (m_pRateMenu) {
            for (pm::Node* item : m_pRateMenu->getChildren())
                buttons.push_back(dynamic_cast<pm::MenuItem*>(item));
        }
        buttons.push_back(m_pSoundButton);
        return buttons;
    });
    if (m_pKeyFocus) addChild(m_pKeyFocus, kZFocus);
}

// Rebuilds the whole row instead of hiding one button, because the place of the rank button
// depends on whether the rate button is there.
void HelloWorld::rateOrShareState(pm::Ref*) {
    if (m_pRateMenu) {
        m_pRateMenu->removeFromParentAndCleanup(true);
        m_pRateMenu = nullptr;
    }
    m_pRateMenu = MenuAdvance::create();
    m_pRateMenu->setPosition(0, 0);
    m_pRateMenu->m_fixedPriority = kArrowPriority;
    addChild(m_pRateMenu);

    const pm::Size win = pm::Director::getInstance()->getWinSize();
    const float r = GameOverFlow::screenBand() == Band::A ? 360 : 400;
    // The rate button shows while the stored version is below the running one: stored 3 against
    // version 4 shows it, stored 4 against 4 does not. A later update of the app thus brings it
    // back, provided the date gate is open.
    const bool rateOpen =
        ValueSystem::GetInstance()->getSecureData(kSlotRateVersion) < Utility::getAppVersion() &&
        Utility::isDateAvail();
    if (rateOpen) {
        auto* rate =
            MenuItemSpritePro::create(spriteOrEmpty("rate.png"), PM_CALLBACK_1(HelloWorld::rateCB, this));
        rate->setPosition(win.width / 2 - 150, win.height / 2 - r);
        m_pRateMenu->addChild(rate);
    }
    auto* rank =
        MenuItemSpritePro::create(spriteOrEmpty("rank.png"), PM_CALLBACK_1(HelloWorld::leaderboardCB, this));
    // Alone the rank button sits in the middle; beside the rate button it moves 150 to the right
    // to balance it.
    rank->setPosition(rateOpen ? win.width / 2 + 150 : win.width / 2, win.height / 2 - r);
    m_pRateMenu->addChild(rank);
}

void HelloWorld::menuCB(pm::Ref* sender) {
    auto* item = dynamic_cast<pm::Node*>(sender);
    // A slow swipe stays under the menu's cancel distance; a press that scrolled never opens.
    if (!item || (m_pScreenLayer && m_pScreenLayer->wasDragged())) {
        return;
    }
    // Has to precede createScene, because the prepare layer loads the atlas of m_curGame in its
    // constructor. The other order would build the screen for the game chosen before.
    Global::GetInstance()->m_curGame = item->getTag();
    pm::Director::getInstance()->replaceScene(
        pm::TransitionFade::create(kSceneFade, PrepareLayer::createScene()));
}

void HelloWorld::arrowCB(pm::Ref* sender) {
    auto* item = dynamic_cast<pm::Node*>(sender);
    if (!item || !m_pScreenLayer) {
        return;
    }
    if (item->getTag() == 0) {
        m_pScreenLayer->gotoPreviousPage();
    } else {
        m_pScreenLayer->gotoNextPage();
    }
}

void HelloWorld::scrollMoveEndCB() {
    if (!m_pScreenLayer) {
        return;
    }
    // The more-games page has a number equal to m_pageGames.size(), so it fails the bounds test
    // below and prefetches nothing.
    const int page = m_pScreenLayer->getPage();
    // The page's prepare screen is the likely next one: its atlas decodes while the player looks.
    // With the date gate closed, pages skip games, so the page is not the game.
    if (page >= 0 && page < static_cast<int>(m_pageGames.size())) {
        m_decodeAhead = GameCatalogue::atlasName(m_pageGames[page]);
        // Cuts the last six characters and appends the new ending, so abc.plist becomes abc.png.
        // This counts on each atlas name ending in .plist, with a picture of the same stem.
        m_decodeAhead.replace(m_decodeAhead.size() - std::strlen(".plist"), std::strlen(".plist"), ".png");
        pm::Director::getInstance()->getTextureCache()->prefetch({m_decodeAhead});
    }
    // A page past kLastStoredPage leaves the saved value alone, so the next visit opens on the
    // last page that did qualify.
    if (page <= kLastStoredPage) {
        auto* settings = pm::UserDefault::getInstance();
        settings->setIntegerForKey(kLevelScrollPageKey, page);
        // Written out at once, so the choice survives the app being stopped while it rests on this
        // page.
        settings->flush();
    }
}

void HelloWorld::rateCB(pm::Ref*) {
    Global::GetInstance()->gotoRating();
}

void HelloWorld::leaderboardCB(pm::Ref*) {
    Utility::showLeaderboard(nullptr);
}

void HelloWorld::promoteCB(pm::Ref* sender) {
    if (auto* item = dynamic_cast<pm::Node*>(sender)) {
        Global::GetInstance()->showLayer_promote(item->getTag());
    }
}

void HelloWorld::onKeyReleased(pm::EventKeyboard::KeyCode key, pm::Event*) {
    if (key != pm::EventKeyboard::KeyCode::KEY_BACK) {
        return;
    }
    Global* global = Global::GetInstance();
    Utility::showAlertView(global->getString("System_Exit"), global->getString("System_ExitContent"),
                           {global->getString("Common_No"), global->getString("Common_Yes")});
}

void HelloWorld::onKeyPressed(pm::EventKeyboard::KeyCode key, pm::Event*) {
    using Code = pm::EventKeyboard::KeyCode;
    // Without a carousel the page is still on the intro. Enter then goes through the same test as
    // a tap, so it has no effect until the logo has landed.
    if (!m_pScreenLayer) {
        if (key == Code::KEY_ENTER) onTouchBegan(nullptr, nullptr);
        return;
    }
    if (key == Code::KEY_LEFT_ARROW) {
        m_pScreenLayer->gotoPreviousPage();
    } else if (key == Code::KEY_RIGHT_ARROW) {
        m_pScreenLayer->gotoNextPage();
    } else if (key == Code::KEY_TAB && m_pKeyFocus) {
        m_pKeyFocus->next();
    } else if (key == Code::KEY_ENTER && m_pKeyFocus) {
        m_pKeyFocus->press();
    }
}
