/*
 * Launches the whole app in a test process and steps it frame by frame, checking launch, the
 * splash, leaving for the background, coming back and saving. A test calls the application
 * callbacks on its own app object, moves time with runSeconds, and then looks at the director's
 * running scene, the save values, the file on disk or the recorded alerts. Time passes only
 * through those stepped frames, so a check placed between two runs sees an exact moment. The
 * director, caches and save values are singletons, which is why the setup and teardown order
 * matters.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/GameApp.h"
#include "app/SplashScene.h"
#include "core/Global.h"
#include "core/Utility.h"
#include "core/ValueSystem.h"
#include "core/Wallet.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Transition.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/base/HostHooks.h"
#include "engine/base/Scheduler.h"
#include "screens/HelloWorld.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/support/GlobalRunState.h"

namespace {

// Has no behaviour of its own; its type alone shows that the scene on screen came from the test's
// factory.
class MarkerLayer : public pm::Layer {};

class GameAppTest : public coretest::CoreTest {
protected:
    // The language is chosen before launch, because the tests expect English button labels and
    // alert texts.
    void SetUp() override {
        CoreTest::SetUp();
        pm::HostHooks::reset();
        pm::FileUtils::getInstance()->setSearchPaths({PELLOMAR_ASSET_DIR});
        app.setCurrentLanguageCode("en");
        testsupport::resetGlobalRunState();
    }
    // The factory is static and would otherwise choose the first scene of the next test. The
    // waiting scene gets its frame while the director still exists, and the sprite frames go after
    // the director has let go of its scenes.
    void TearDown() override {
        GameApp::setFirstSceneFactory(nullptr);
        // The engine tears a scene down cleanly only once it has run; a scene still waiting
        // for its first frame leaves its actions behind.
        if (pm::Director::getInstance()->getOpenGLView()) {
            // A test may have left the loop stopped by going to the background, so it is started
            // again before the last frame.
            pm::Director::getInstance()->startAnimation();
            runSeconds(1.0f / 60);
        }
        pm::Director::destroyInstance();
        pm::SpriteFrameCache::destroyInstance();
        pm::HostHooks::reset();
        pm::FileUtils::getInstance()->setSearchPaths({});
        CoreTest::TearDown();
    }

    void runSeconds(float seconds) {
        // Adding a half rounds to the nearest frame, so a product just under a whole number loses
        // nothing: 0.7 s gives 42 frames and 0.15 s gives 9.
        const int frames = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < frames; ++i)
            pm::Director::getInstance()->mainLoop(1.0f / 60);
    }

    // The dump holds a function for each name, called here, so the text shows the value at this
    // moment. An unknown name gives a text that fails the comparison instead of stopping the run.
    std::string dumpField(const std::string& name) {
        for (const auto& f : pm::HostHooks::dumpFields())
            if (f.first == name) return f.second();
        return "<missing>";
    }

    GameApp app;
};

}  // namespace

TEST_F(GameAppTest, LaunchSetsUpTheViewSaveStringsAndSplash) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    pm::Director* d = pm::Director::getInstance();
    ASSERT_NE(d->getOpenGLView(), nullptr);
    EXPECT_EQ(d->getOpenGLView()->getViewName(), "tarvo");
    EXPECT_EQ(d->getOpenGLView()->getDesignResolutionSize().width, 640);
    EXPECT_EQ(d->getOpenGLView()->getDesignResolutionSize().height, 1136);
    EXPECT_EQ(d->getOpenGLView()->getResolutionPolicy(), pm::ResolutionPolicy::SHOW_AT_LEAST);
    EXPECT_FLOAT_EQ(d->getContentScaleFactor(), 1.0f);
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);

    // With no earlier save, the launch gives the starting gold and has the file written before any
    // frame has run.
    EXPECT_EQ(ValueSystem::GetInstance()->getSecureData(kSlotGold), 1000);
    EXPECT_EQ(coretest::readBack(dir() + "savegame.dat").size(), 10240u);
    EXPECT_EQ(Global::GetInstance()->getString("Common_OK"), "OK");
    // The first frame does not wait for the in-game atlas; the frames right after it bring it.
    auto* frames = pm::SpriteFrameCache::getInstance();
    EXPECT_EQ(frames->getSpriteFrameByName("board.png"), nullptr);

    runSeconds(1.0f / 60);
    EXPECT_NE(dynamic_cast<SplashScene*>(d->getRunningScene()), nullptr);
    runSeconds(2.0f / 60);
    EXPECT_NE(frames->getSpriteFrameByName("board.png"), nullptr);
}

// Counting frames from launch: nothing is loaded after frame 1, the device opens on frame 4, and
// the fourteen effects take frames 5 to 18, one each. The effect played early still keeps its own
// turn; if it were skipped, the last one would already be there on frame 17.
TEST_F(GameAppTest, TheFirstFrameWaitsForNoSoundAndTheEffectsFollowOneAFrame) {
    pm::SimpleAudioEngine::end();  // a fresh engine: nothing loaded by earlier tests
    pm::SimpleAudioEngine* audio = pm::SimpleAudioEngine::getInstance();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    runSeconds(1.0f / 60);
    EXPECT_FALSE(audio->isEffectLoaded("sfx_through.mp3"));
    // One played before its turn loads as it plays.
    EXPECT_NE(Utility::playSFX("sfx_explo"), 0u);
    EXPECT_TRUE(audio->isEffectLoaded("sfx_explo.mp3"));
    runSeconds(3.0f / 60);  // the device opens on the fourth frame
    EXPECT_FALSE(audio->isEffectLoaded("sfx_through.mp3"));
    runSeconds(1.0f / 60);  // and the first effect loads on the fifth
    EXPECT_TRUE(audio->isEffectLoaded("sfx_through.mp3"));
    EXPECT_FALSE(audio->isEffectLoaded("sfx_die.mp3"));
    // This ends on frame 17, with thirteen of the fourteen turns used.
    runSeconds(12.0f / 60);
    EXPECT_FALSE(audio->isEffectLoaded("sfx_launch.mp3"));
    runSeconds(1.0f / 60);
    for (const char* name :
         {"sfx_through", "sfx_die", "sfx_hit", "sfx_point", "sfx_swooshing", "sfx_wing", "sfx_swing",
          "sfx_grass", "sfx_bunt", "sfx_crack", "sfx_explo", "sfx_electric", "sfx_turn", "sfx_launch"})
        EXPECT_TRUE(audio->isEffectLoaded(std::string(name) + ".mp3")) << name;
}

TEST_F(GameAppTest, LaunchKeepsAViewTheHostInstalled) {
    // The view has to be in place before launch, which makes its own one only when the director
    // has none. The scale expected below belongs to this 768 by 1024 frame.
    pm::GLView* view = pm::GLView::create("host");
    view->setFrameSize(768, 1024);
    pm::Director::getInstance()->setOpenGLView(view);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(pm::Director::getInstance()->getOpenGLView(), view);
    EXPECT_FLOAT_EQ(Global::GetInstance()->getDeviceScaleFactor(), 0.8f);
}

// The runs add up to 1, 10, 52, 82, 91 and 139 frames, or about 0.02, 0.17, 0.87, 1.37, 1.52 and
// 2.32 s. Each check sits some frames away from the change it is about, so small rounding in the
// actions does not matter.
TEST_F(GameAppTest, SplashZoomsInThenFadesToTheMainPage) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    pm::Director* d = pm::Director::getInstance();
    runSeconds(1.0f / 60);
    auto* splash = dynamic_cast<SplashScene*>(d->getRunningScene());
    ASSERT_NE(splash, nullptr);
    ASSERT_FALSE(splash->getChildren().empty());
    pm::Node* picture = splash->getChildren().at(0);
    EXPECT_EQ(picture->getLocalZOrder(), -1);
    // Half of the 640 by 1136 design size, so the picture is centred.
    EXPECT_FLOAT_EQ(picture->getPosition().x, 320);
    EXPECT_FLOAT_EQ(picture->getPosition().y, 568);
    EXPECT_FLOAT_EQ(picture->getScale(), 0.0f);

    runSeconds(0.15f);  // still in the 0.2 s delay
    EXPECT_FLOAT_EQ(picture->getScale(), 0.0f);
    runSeconds(0.7f);  // zoom done at 0.8 s
    EXPECT_FLOAT_EQ(picture->getScale(), 1.0f);
    runSeconds(0.5f);  // 1.35 s: the splash still holds
    EXPECT_EQ(d->getRunningScene(), splash);
    runSeconds(0.15f);  // 1.5 s: the fade has begun
    // The fade has taken over as the running scene; the main page itself is checked after the fade
    // ends.
    EXPECT_NE(d->getRunningScene(), splash);
    runSeconds(0.8f);  // the 0.6 s fade is over
    pm::Scene* page = d->getRunningScene();
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->getChildren().empty());
    EXPECT_NE(dynamic_cast<HelloWorld*>(page->getChildren().at(0)), nullptr);
}

TEST_F(GameAppTest, FirstSceneFactoryReplacesTheSplashAfterTheSameLaunch) {
    GameApp::setFirstSceneFactory([] {
        pm::Scene* s = pm::Scene::create();
        auto* marker = new MarkerLayer();
        marker->init();
        // The creating reference goes to the autorelease pool, and from then on the scene keeps
        // the layer alive.
        marker->autorelease();
        s->addChild(marker);
        return s;
    });
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    runSeconds(1.0f / 60);
    pm::Scene* s = pm::Director::getInstance()->getRunningScene();
    ASSERT_NE(s, nullptr);
    EXPECT_NE(dynamic_cast<MarkerLayer*>(s->getChildren().at(0)), nullptr);
    // The starting gold shows that the rest of the launch ran too, and that the factory changed
    // just the scene.
    EXPECT_EQ(ValueSystem::GetInstance()->getSecureData(kSlotGold), 1000);
}

TEST_F(GameAppTest, FactoryWithoutASceneFallsBackToTheSplash) {
    // Returning null is a valid answer from a factory and leads to the usual first scene.
    GameApp::setFirstSceneFactory([]() -> pm::Scene* { return nullptr; });
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    runSeconds(1.0f / 60);
    EXPECT_NE(dynamic_cast<SplashScene*>(pm::Director::getInstance()->getRunningScene()), nullptr);
}

TEST_F(GameAppTest, BackgroundStopsTheLoopWithoutSaving) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    const std::string before = coretest::readBack(dir() + "savegame.dat");
    // Changed in memory with no write asked for, so a save made on the way to the background would
    // alter the file compared below.
    ValueSystem::GetInstance()->setSecureData(kSlotGold, 1);
    app.applicationDidEnterBackground();
    EXPECT_TRUE(pm::Director::getInstance()->isAnimationStopped());
    EXPECT_EQ(coretest::readBack(dir() + "savegame.dat"), before);
}

// Gold added for later counts in the save values at once, while the shown amount follows after a
// delay. With 1000 held and 300 on its way, the file must hold 1300 whichever way the app leaves,
// and the delayed step must not add the 300 again.
TEST_F(GameAppTest, GoldOnItsWayIsAlreadySavedWhenTheAppLeaves) {
    struct Case {
        const char* name;
        void (GameApp::*leave)();
    };
    for (const Case& c : {Case{"background", &GameApp::applicationDidEnterBackground},
                          Case{"end", &GameApp::applicationWillTerminate}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        ValueSystem* store = ValueSystem::GetInstance();
        store->setSecureData(kSlotGold, 1000);
        Global::GetInstance()->addGoldLater(300);
        runSeconds(0.5f);
        ASSERT_EQ(Wallet::shownGold(), 1000) << "not yet shown";
        (app.*c.leave)();
        // Emptying the values first means that whatever read brings back can only come from the
        // file.
        store->clearData();
        store->read();  // a kill here, and the next launch
        EXPECT_EQ(store->getSecureData(kSlotGold), 1300);
        // Leaving stopped the loop; the 1.5 s after it is long enough for the delayed gold to be
        // shown.
        pm::Director::getInstance()->startAnimation();
        runSeconds(1.5f);
        EXPECT_EQ(store->getSecureData(kSlotGold), 1300) << "paid once";
        EXPECT_EQ(Wallet::shownGold(), 1300);
    }
}

TEST_F(GameAppTest, ForegroundRestartsChecksCreditAndSaves) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    app.applicationDidEnterBackground();
    ValueSystem* store = ValueSystem::GetInstance();
    // Set after the app has left and never written here, so finding it in the file proves that the
    // return saved it.
    store->setSecureData(kSlotGold, 4321);
    app.applicationWillEnterForeground();
    EXPECT_FALSE(pm::Director::getInstance()->isAnimationStopped());
    EXPECT_EQ(activity.balanceChecks, 1);
    store->clearData();
    store->read();
    EXPECT_EQ(store->getSecureData(kSlotGold), 4321);
}

TEST_F(GameAppTest, OnlyAPlainReturnCountsABackgroundInterstitial) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    Global* g = Global::GetInstance();
    struct Case {
        bool inGame, ratePending;
        int counted;
    };
    for (const Case c :
         {Case{false, false, 1}, Case{true, false, 0}, Case{false, true, 0}, Case{true, true, 0}}) {
        g->m_adCountBackground = 0;
        g->m_bInGame = c.inGame;
        g->m_bRatePending = c.ratePending;
        // The rate visit began at the current time, so zero seconds have passed and no reward
        // mixes into the cases with a pending rating.
        pm::UserDefault::getInstance()->setStringForKey("ratetime", activity.curTime);
        app.applicationWillEnterForeground();
        EXPECT_EQ(g->m_adCountBackground, c.counted) << c.inGame << c.ratePending;
    }
    // The last case leaves the flag set on the shared object.
    g->m_bInGame = false;
}

// The visits build on each other: gold, alerts and the stored version carry over from one row to
// the next, so each row gives running totals. At 09:00:11 eleven seconds have passed, which is
// more than ten, and 1000 becomes 1500. The last visit is long enough as well, but the version is
// already stored, so nothing is added.
TEST_F(GameAppTest, RateRewardNeedsMoreThanTenSecondsAwayAndIsPaidOncePerVersion) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    Global* g = Global::GetInstance();
    ValueSystem* store = ValueSystem::GetInstance();
    coretest::NotificationCounter fin(kNotificationRateOrShareFin);
    pm::UserDefault::getInstance()->setStringForKey("ratetime", "2014-07-11 09:00:00");

    struct Case {
        const char* now;
        int gold;
        size_t alerts;
    };
    const Case visits[] = {
        {"2014-07-11 09:00:08", 1000, 0},  // 8 s: too short
        {"2014-07-11 09:00:10", 1000, 0},  // exactly 10 s: still too short
        {"2014-07-11 09:00:11", 1500, 1},  // paid
        {"2014-07-11 09:05:00", 1500, 1},  // same version: never again
    };
    for (const auto& v : visits) {
        SCOPED_TRACE(v.now);
        // A return clears the flag even when nothing is paid, so each visit sets it again.
        g->m_bRatePending = true;
        activity.curTime = v.now;
        app.applicationWillEnterForeground();
        EXPECT_FALSE(g->m_bRatePending);
        runSeconds(1.1f);  // the gold arrives a second later
        EXPECT_EQ(store->getSecureData(kSlotGold), v.gold);
        EXPECT_EQ(activity.alerts.size(), v.alerts);
        // The notification goes out with the payout, so a visit that was too short posts none.
        EXPECT_EQ(fin.count, static_cast<int>(v.alerts));
    }
    EXPECT_EQ(store->getSecureData(kSlotRateVersion), 10);
    ASSERT_EQ(activity.alerts.size(), 1u);
    EXPECT_EQ(activity.alerts[0].title, "Congratulations!");
    EXPECT_EQ(activity.alerts[0].message, "You got 500 gold!");
    EXPECT_EQ(activity.alerts[0].buttons, std::vector<std::string>{"OK"});

    // The payout was saved.
    store->clearData();
    // The values were emptied just before, so the 1500 comes from the file.
    store->read();
    EXPECT_EQ(store->getSecureData(kSlotGold), 1500);
}

// Fields are dumped as JSON text. Slot 0 is 0 and the gold follows it in slot 1, which is why the
// loop building the expected array starts at 2.
TEST_F(GameAppTest, DumpShowsTheSaveAsTheGameReadsIt) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ValueSystem* store = ValueSystem::GetInstance();
    store->setSecureData(kSlotBestFirst, 12);
    // The quotes and the backslash have to come out escaped, or the dumped string would end too
    // early.
    store->m_lastSpinTime = "2014-07-11 \"07\":00\\";
    std::string expected = "[0,1000";
    for (int slot = 2; slot < kSlotCount; ++slot)
        expected += slot == kSlotBestFirst ? ",12" : ",0";
    EXPECT_EQ(dumpField("slots"), expected + "]");
    EXPECT_EQ(dumpField("firstRunMarker"), "1");
    EXPECT_EQ(dumpField("lastSpinTime"), "\"2014-07-11 \\\"07\\\":00\\\\\"");
    store->m_lastSpinTime.clear();
    // An empty time is still a string, written as two quotes, and the field stays in the dump.
    EXPECT_EQ(dumpField("lastSpinTime"), "\"\"");
}

TEST_F(GameAppTest, ASaveAskedForAsTheAppLeavesIsOnDiskWhenItReturns) {
    for (void (GameApp::*leave)() :
         {&GameApp::applicationDidEnterBackground, &GameApp::applicationWillTerminate}) {
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        ValueSystem* store = ValueSystem::GetInstance();
        store->setSecureData(kSlotGold, 4242);
        std::string expected = store->serialize();
        // The expected file is the serialized state encrypted in place, input and output being the
        // same buffer. ECB mode uses no chaining value, so equal state gives equal bytes and the
        // file can be compared whole.
        ASSERT_TRUE(Global::GetInstance()->m_rijndael.Encrypt(expected.data(), &expected[0], expected.size(),
                                                              CRijndael::kModeECB));
        // A long write ahead of it keeps the save queued while the app leaves.
        pm::FileUtils::getInstance()->writeDataToFileLater(dir() + "big.dat", std::string(64 << 20, 'x'));
        store->write();
        (app.*leave)();
        // The process may end right here: the file must already hold the last state.
        EXPECT_TRUE(coretest::readFile(dir() + "savegame.dat") == expected) << "the save is not on disk";
    }
}

// The gold goes from 2500 by 300 and 10 to 2810 in memory while the file keeps the 2500, and the
// failure is told in a single alert.
TEST_F(GameAppTest, ProgressThatCannotBeSavedIsToldOncePerLaunchAndPlayGoesOn) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ValueSystem* store = ValueSystem::GetInstance();
    store->setSecureData(kSlotGold, 2500);
    ASSERT_TRUE(store->write());
    // write only queues the file, so the reference copy is read after the queue has emptied.
    pm::FileUtils::getInstance()->waitForWrites();
    const std::string before = coretest::readFile(dir() + "savegame.dat");
    // The new file cannot be made beside the old one, as in a read-only or full folder (a
    // folder's permissions would not stop a root user).
    ASSERT_EQ(::mkdir((dir() + "savegame.dat.tmp").c_str(), 0755), 0);
    Global::GetInstance()->addGoldLater(300);
    Wallet::addGold(10);
    store->write();
    // Gives the loop frames in which to bring up the alert, still short of the delayed gold being
    // shown.
    runSeconds(0.5f);
    EXPECT_EQ(store->getSecureData(kSlotGold), 2810) << "play goes on";
    EXPECT_EQ(coretest::readFile(dir() + "savegame.dat"), before) << "the old save untouched";
    ASSERT_EQ(activity.alerts.size(), 1u);
    EXPECT_EQ(activity.alerts[0].title, "Progress cannot be saved");
    EXPECT_EQ(activity.alerts[0].buttons, std::vector<std::string>{"OK"});
    ::rmdir((dir() + "savegame.dat.tmp").c_str());
}
