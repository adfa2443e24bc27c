/*
 * Drives the game selection screen, and the logo that floats before it, frame by frame. Most tests
 * open the screen with the intro marked as done, act on it through touches, callbacks or
 * notifications, let frames pass and then read the carousel, the stored page or the running layer.
 * What the carousel offers depends on a gate, which the tests close through the jailbroken flag
 * and the activity's clock before they open the screen. The page index equals the game number just
 * while the gate is open, so button tags tell which game a page holds.
 */
#include <gtest/gtest.h>

#include "ScreenTestSupport.h"
#include "core/Global.h"
#include "core/Utility.h"
#include "core/ValueSystem.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/UserDefault.h"
#include "games/GameCatalogue.h"
#include "screens/FloatingLogo.h"
#include "screens/HelloWorld.h"
#include "screens/PrepareLayer.h"
#include "widgets/MenuAdvance.h"
#include "widgets/MenuItemSpritePro.h"
#include "widgets/ScreenLayer.h"

namespace {

// Design size in points, equal to the default frame size, so (kW / 2, kH / 2) is the middle of the
// window and lands on the current page's button.
constexpr float kW = 640;
constexpr float kH = 1136;

class HelloWorldTest : public screentest::GameScreenTest {
protected:
    // Can be called again within one test: freshStage replaces the director when a scene is
    // already running. A page pointer from an earlier call must not be used after that. The result
    // is null if the scene's first child is not a HelloWorld.
    HelloWorld* openSelection() {
        freshStage();
        // Set before the scene is built; otherwise the intro comes first and getScreenLayer()
        // stays null until a tap ends it.
        Global::GetInstance()->m_bIntroDone = true;
        runScene(HelloWorld::createScene());
        return runningLayer<HelloWorld>();
    }
    // The game button of a carousel page, or null for the more-games page.
    static MenuItemSpritePro* pageButton(pm::Node* page) {
        // The first MenuAdvance child decides. A page without one, or whose first menu item is of
        // another type, gives null; an empty menu would make at(0) fail.
        for (pm::Node* child : page->getChildren()) {
            if (auto* menu = dynamic_cast<MenuAdvance*>(child)) {
                return dynamic_cast<MenuItemSpritePro*>(menu->getChildren().at(0));
            }
        }
        return nullptr;
    }
    // Keeps the order of the pages, so comparing the result checks position as well as presence. A
    // page without a game button is written as -1, which no game uses as its tag.
    static std::vector<int> pageTags(HelloWorld* page) {
        std::vector<int> tags;
        for (pm::Node* item : page->getScreenLayer()->getItems()) {
            MenuItemSpritePro* button = pageButton(item);
            tags.push_back(button ? button->getTag() : -1);
        }
        return tags;
    }
    // The default of -1 tells "nothing stored" apart from a stored page 0.
    static int storedPage() {
        return pm::UserDefault::getInstance()->getIntegerForKey(kLevelScrollPageKey, -1);
    }
};

TEST_F(HelloWorldTest, OpenGateOffersAllTwelveGamesAndMore) {
    HelloWorld* page = openSelection();
    EXPECT_EQ(pageTags(page), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1}));
    MenuItemSpritePro* first = pageButton(page->getScreenLayer()->getItems().at(0));
    EXPECT_EQ(first->getEffects(), MenuItemSpritePro::kEffectGrow);
    auto* menu = dynamic_cast<MenuAdvance*>(first->getParent());
    EXPECT_EQ(menu->m_touchMode, kMenuModeScroll);
}

TEST_F(HelloWorldTest, ClosedGateOffersSevenGamesAndTapsStillOpenTheRightOne) {
    // With the flag off the clock decides: this time gives the closed gate, while 2015-01-01 in
    // the next test gives the open one with the same flag.
    Utility::setJailbroken(false);
    m_activity.curTime = "2014-07-11 08:59:59";
    HelloWorld* page = openSelection();
    EXPECT_EQ(pageTags(page), (std::vector<int>{3, 4, 5, 6, 7, 8, 10, -1}));
    // Page 2 holds the button tagged 5 here. Opening game 2 would mean that the index was used in
    // place of the tag.
    page->getScreenLayer()->setPage(2);  // the cat page
    tap(pm::Vec2(kW / 2, kH / 2));
    EXPECT_EQ(Global::GetInstance()->m_curGame, kGameCat);
    // The chosen game is set by the tap itself, but the next screen needs some frames before it is
    // the running layer.
    advance(0.8f);
    EXPECT_NE(runningLayer<PrepareLayer>(), nullptr);
}

// The number in the atlas name is the game number plus one, not the page number plus one. With the
// gate closed, page 6 holds game 10 and so asks for game/11.png.
TEST_F(HelloWorldTest, ThePageDecodesTheAtlasOfItsOwnGameAhead) {
    struct Case {
        bool gateOpen;
        int page;
        const char* decoded;  // empty: nothing asked for on this page
    };
    const Case cases[] = {
        {true, 0, "game/1.png"},
        {true, 11, "game/12.png"},
        {true, 12, ""},
        // With the gate closed the pages hold games 3, 4, 5, 6, 7, 8 and 10, then more games.
        {false, 0, "game/4.png"},
        {false, 2, "game/6.png"},
        {false, 6, "game/11.png"},
        {false, 7, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gateOpen) + " " + std::to_string(c.page));
        m_activity.curTime = c.gateOpen ? "2015-01-01 08:00:00" : "2014-07-11 08:59:59";
        Utility::setJailbroken(false);
        HelloWorld* page = openSelection();
        page->getScreenLayer()->setPage(c.page);
        // Taken after setPage and just before the callback, so on the more-games page the test can
        // show that the callback leaves the earlier request as it was.
        const std::string before = page->getDecodeAhead();
        // Called directly, so that no scroll has to run and settle first.
        page->scrollMoveEndCB();
        EXPECT_EQ(page->getDecodeAhead(), c.decoded[0] ? std::string(c.decoded) : before);
    }
}

TEST_F(HelloWorldTest, LockedPagesShowTheLockAndStillOpen) {
    ValueSystem::GetInstance()->unlock(43);  // cloud bought
    HelloWorld* page = openSelection();
    const auto& items = page->getScreenLayer()->getItems();
    // The default clock leaves the gate open, so items.at(game) is the page of that game. The loop
    // must stop before the more-games page, where pageButton returns null.
    for (int game = 0; game < kGameCount; ++game) {
        SCOPED_TRACE(game);
        const bool locked =
            game == kGameBaseball || game == kGameBody || game == kGameRace || game == kGameThrow;
        EXPECT_EQ(pageButton(items.at(game))->getChildrenCount(), locked ? 2u : 1u);  // image (+ lock)
    }
    page->getScreenLayer()->setPage(kGameRace);
    // The lock is just a second child on the button: a tap on a locked game selects it and leads
    // to the same next screen as an open one.
    tap(pm::Vec2(kW / 2, kH / 2));
    EXPECT_EQ(Global::GetInstance()->m_curGame, kGameRace);
    advance(0.8f);
    EXPECT_NE(runningLayer<PrepareLayer>(), nullptr);
}

TEST_F(HelloWorldTest, SwipeDoesNotOpenAGame) {
    HelloWorld* page = openSelection();
    // Ten moves of 30 points each, 300 to the left: enough to turn one page, from 0 to 1.
    drag(pm::Vec2(500, kH / 2), pm::Vec2(200, kH / 2), 10);
    advance(0.8f);
    EXPECT_EQ(runningLayer<HelloWorld>(), page);
    EXPECT_EQ(page->getScreenLayer()->getCurIndex(), 1);
}

TEST_F(HelloWorldTest, SlowSwipeUnderTheMenusCancelDistanceDoesNotOpenAGame) {
    // Each move covers just 5 or 8 points, while the whole press travels 250. Judging a single
    // move would therefore still take this for a tap, which is why the distance is built up in
    // small strides.
    for (float stride : {5.0f, 8.0f}) {
        SCOPED_TRACE(stride);
        HelloWorld* page = openSelection();
        down(pm::Vec2(400, kH / 2));
        for (float x = 400 - stride; x >= 150; x -= stride) {
            move(pm::Vec2(x, kH / 2));
            // A frame after each move lets the carousel follow the finger as it would in a slow
            // swipe.
            step();
        }
        up(pm::Vec2(150, kH / 2));
        advance(0.8f);
        EXPECT_EQ(runningLayer<HelloWorld>(), page) << "a press that scrolled the carousel opened a game";
    }
}

TEST_F(HelloWorldTest, SettledPageIsRememberedButNotTheMoreGamesPage) {
    HelloWorld* page = openSelection();
    EXPECT_EQ(storedPage(), 0);  // stored at once on opening
    page->getScreenLayer()->setPage(10);
    // The same callback serves both arrows and tells the direction by the sender, so the arrow
    // itself has to be passed in.
    page->arrowCB(page->getRightArrow());
    // The page is stored once the scroll has settled, so these frames must pass before
    // storedPage() is read.
    advance(0.3f);
    EXPECT_EQ(storedPage(), 11);
    page->arrowCB(page->getRightArrow());
    advance(0.3f);
    EXPECT_EQ(page->getScreenLayer()->getPage(), 12);
    EXPECT_EQ(storedPage(), 11);
    page->arrowCB(page->getRightArrow());  // loops round to the bird
    advance(0.3f);
    EXPECT_EQ(page->getScreenLayer()->getCurIndex(), 0);
    EXPECT_EQ(storedPage(), 0);
    page->arrowCB(page->getLeftArrow());
    advance(0.3f);
    EXPECT_EQ(page->getScreenLayer()->getCurIndex(), 12);
}

TEST_F(HelloWorldTest, RememberedPageOpensAgain) {
    pm::UserDefault::getInstance()->setIntegerForKey(kLevelScrollPageKey, 5);
    HelloWorld* page = openSelection();
    EXPECT_EQ(page->getScreenLayer()->getCurIndex(), 5);
}

TEST_F(HelloWorldTest, RateButtonLeavesOncePaid) {
    HelloWorld* page = openSelection();
    EXPECT_EQ(page->getRateMenu()->getChildrenCount(), 2u);
    // Write the slot before posting: the menu is rebuilt during the post, and the checks below
    // follow without a frame in between.
    ValueSystem::GetInstance()->setSecureData(kSlotRateVersion, Utility::getAppVersion());
    pm::NotificationCenter::getInstance()->postNotification(kNotificationRateOrShareFin);
    // Asserted, since at(0) below needs the one remaining button, which then moves to the middle.
    ASSERT_EQ(page->getRateMenu()->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(page->getRateMenu()->getChildren().at(0)->getPositionX(), kW / 2);
}

TEST_F(HelloWorldTest, BackKeyAsksBeforeQuitting) {
    openSelection();
    backKey();
    auto alerts = m_activity.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    Global* global = Global::GetInstance();
    EXPECT_EQ(alerts[0].title, global->getString("System_Exit"));
    EXPECT_EQ(alerts[0].message, global->getString("System_ExitContent"));
    EXPECT_EQ(alerts[0].buttons,
              (std::vector<std::string>{global->getString("Common_No"), global->getString("Common_Yes")}));
    // The handler gets the alert's message and the text of the chosen button. "No" has to be tried
    // first, because "Yes" ends the director.
    Utility::alertViewHandler(alerts[0].message, global->getString("Common_No"));
    step();
    EXPECT_FALSE(pm::Director::getInstance()->isEnded());
    Utility::alertViewHandler(alerts[0].message, global->getString("Common_Yes"));
    step();
    EXPECT_TRUE(pm::Director::getInstance()->isEnded());
}

// Builds the scene without openSelection(), which would set the intro flag and skip what is tested
// here.
TEST_F(HelloWorldTest, IntroOncePerRun) {
    runScene(HelloWorld::createScene());
    HelloWorld* page = runningLayer<HelloWorld>();
    ASSERT_NE(page->getIntroLogo(), nullptr);
    tap(pm::Vec2(kW / 2, kH / 2));  // during the drop: nothing
    EXPECT_EQ(page->getScreenLayer(), nullptr);
    // Long enough for the drop to end. The logo then rests 200 points above the middle, at y =
    // 768, and from here on a tap starts the selection.
    advance(1.6f);
    EXPECT_TRUE(page->isIntroLanded());
    EXPECT_FLOAT_EQ(page->getIntroLogo()->getPositionY(), kH / 2 + 200);
    ASSERT_NE(page->getTapToStart(), nullptr);
    tap(pm::Vec2(kW / 2, 100));
    EXPECT_TRUE(Global::GetInstance()->m_bIntroDone);
    ASSERT_NE(page->getScreenLayer(), nullptr);
    EXPECT_EQ(page->getIntroLogo(), nullptr);
    EXPECT_EQ(page->getTapToStart(), nullptr);

    // Coming back later in the same run goes straight to the selection.
    Global::GetInstance()->enterChangeGame();
    advance(0.8f);
    HelloWorld* again = runningLayer<HelloWorld>();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->getScreenLayer(), nullptr);
    EXPECT_EQ(again->getIntroLogo(), nullptr);
}

TEST_F(HelloWorldTest, ArrowsStepTheCarousel) {
    HelloWorld* page = openSelection();
    // Unlike the test of the stored page, this one goes through real touches. The carousel steps
    // from 0 to 1, back to 0, and then round to 12.
    tap(page->getRightArrow()->getPosition());
    advance(0.3f);
    EXPECT_EQ(page->getScreenLayer()->getCurIndex(), 1);
    tap(page->getLeftArrow()->getPosition());
    advance(0.3f);
    tap(page->getLeftArrow()->getPosition());
    advance(0.3f);
    EXPECT_EQ(page->getScreenLayer()->getCurIndex(), 12);
    EXPECT_EQ(runningLayer<HelloWorld>(), page);  // the arrows open nothing
}

}  // namespace

namespace {

class FloatingLogoTest : public screentest::GameScreenTest {};

TEST_F(FloatingLogoTest, TilesDriftUpAndLeftAndWrapOneScreenApart) {
    // Loaded before the logo is created, so that its frames are in the cache when the tiles are
    // built.
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("intro1.plist");
    auto* logo = FloatingLogo::create();
    auto* scene = pm::Scene::create();
    scene->addChild(logo);
    runScene(scene);
    ASSERT_GT(logo->getTiles1()->getChildrenCount(), 0u);
    // A copy, so it keeps the starting point while the tiles move on.
    const pm::Vec2 start = logo->getTiles2()->getPosition();
    step(30);
    EXPECT_LT(logo->getTiles2()->getPositionX(), start.x);
    EXPECT_GT(logo->getTiles2()->getPositionY(), start.y);
    for (int i = 0; i < 60 * 25; ++i) {  // more than two wraps of each
        step();
        const float y1 = logo->getTiles1()->getPositionY();
        const float y2 = logo->getTiles2()->getPositionY();
        // Neither set may rise above one screen height, and the two stay one height apart. With
        // one at y = 300 the other has to be at -836, since 1436 would break the first check; a
        // wrap that lost the overshoot would slowly break the second.
        ASSERT_LE(std::max(y1, y2), kH) << "frame " << i;
        ASSERT_NEAR(std::abs(y1 - y2), kH, 0.5f) << "frame " << i;
    }
}

}  // namespace
