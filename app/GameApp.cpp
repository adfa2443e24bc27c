#include "app/GameApp.h"

#include <cstdio>
#include <string>

#include "app/GameServices.h"
#include "app/SplashScene.h"
#include "core/Global.h"
#include "core/PlayerSettings.h"
#include "core/Utility.h"
#include "core/ValueSystem.h"
#include "core/Wallet.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/FileUtils.h"
#include "engine/base/GLView.h"
#include "engine/base/HostHooks.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Scheduler.h"
#include "engine/base/UserDefault.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "games/GameRecorder.h"
#include "games/MiniGame.h"
#include "screens/SoundButton.h"

namespace {

bool g_toldUnsaved = false;

// Once per launch, on the next frame (the first failure may come before the strings are loaded).
void tellProgressUnsaved() {
    if (g_toldUnsaved) return;
    g_toldUnsaved = true;
    pm::Director::getInstance()->getScheduler()->performFunctionInMainThread([] {
        Global* global = Global::GetInstance();
        Utility::showAlertView(global->getString("System_SaveFailed"),
                               global->getString("System_SaveFailedContent"),
                               {global->getString("Common_OK")});
    });
}

std::function<pm::Scene*()>& firstSceneFactory() {
    static std::function<pm::Scene*()> factory;
    return factory;
}

}  // namespace

GameApp::GameApp() = default;

GameApp::~GameApp() {
    if (m_pSoundKey && m_pSoundKey->isRegistered())
        pm::Director::getInstance()->getEventDispatcher()->removeEventListener(m_pSoundKey);
}

void GameApp::installKeys() {
    using Code = pm::EventKeyboard::KeyCode;
    pm::HostHooks::setFingerKeys([](int key) {
        if (key == static_cast<int>(Code::KEY_SPACE)) return true;
        if (key != static_cast<int>(Code::KEY_ENTER)) return false;
        MiniGame* game = MiniGame::runningGame();
        return game && game->getState() != MiniGame::kStateOver;
    });
    if (m_pSoundKey) return;
    m_pSoundKey = pm::EventListenerKeyboard::create();
    m_pSoundKey->onKeyPressed = [](Code key, pm::Event*) {
        if (key == Code::KEY_M) PlayerSettings::toggleSound();
    };
    pm::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(m_pSoundKey, -1);
}

void GameApp::setFirstSceneFactory(std::function<pm::Scene*()> factory) {
    firstSceneFactory() = std::move(factory);
}

void GameApp::setDesignResolution(pm::GLView* view) {
    view->setMinimumVisibleSize(kDesignWidth, kLeastVisibleHeight);
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, pm::ResolutionPolicy::SHOW_AT_LEAST);
}

void GameApp::registerDumpFields() {
    pm::HostHooks::addDumpField("slots", [] {
        ValueSystem* store = ValueSystem::GetInstance();
        std::string out = "[";
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (slot) out += ",";
            out += std::to_string(store->getSecureData(slot));
        }
        return out + "]";
    });
    pm::HostHooks::addDumpField("firstRunMarker",
                                [] { return std::to_string(int(ValueSystem::GetInstance()->m_extra[0])); });
    pm::HostHooks::addDumpField("sound", &SoundButton::dumpJson);
    pm::HostHooks::addDumpField(
        "lastSpinTime", [] { return pm::HostHooks::jsonString(ValueSystem::GetInstance()->m_lastSpinTime); });
}

void GameApp::applicationWillLaunch() {
    if (m_decodesStarted) return;
    m_decodesStarted = true;
    // Set before any decode, so the decoder's worker converts the pictures to it.
    pm::Texture2D::setDefaultAlphaPixelFormat(pm::PixelFormat::RGBA4444);
    pm::TextureCache* textures = pm::Director::getInstance()->getTextureCache();
    // The splash's picture first: the first frame waits for it. The in-game atlas follows.
    if (!firstSceneFactory()) textures->prefetch({"Splash.png"});
    textures->prefetch({"ingame.png"});
}

bool GameApp::applicationDidFinishLaunching() {
    installGameServices();
    pm::Director* director = pm::Director::getInstance();
    pm::GLView* view = director->getOpenGLView();
    if (!view) {
        view = pm::GLView::create("tarvo");
        director->setOpenGLView(view);
    }
    setDesignResolution(view);
    director->setContentScaleFactor(1.0f);

    applicationWillLaunch();   // for a host that did not call it before making its context
    m_decodesStarted = false;  // a later launch of this object starts them again
    // The splash lasts long enough to decode what the main page shows next; its intro atlases are
    // kept decoded, so coming back from a game only converts them. Not on the first frame, they are
    // asked for after it (a callback scheduled now skips the first frame), leaving the cores to the
    // driver's start.
    pm::TextureCache* textures = director->getTextureCache();
    static char s_introTag;
    director->getScheduler()->schedule(
        [textures](float) {
            textures->prefetch({"intro1.png", "intro2.png"}, true);
        },
        &s_introTag, 0, 0, 0, false, "introAtlases");

    // Play goes on from memory when nothing can be saved, and the player is told.
    g_toldUnsaved = false;
    ValueSystem::setWriteFailedHandler(&tellProgressUnsaved);
    // The writer thread's failures are found on the frame after them.
    director->getScheduler()->schedule([](float) { ValueSystem::GetInstance()->checkWrites(); },
                                       ValueSystem::GetInstance(), 0, false, "checkWrites");
    // The store's first use creates Global and its keyed cipher.
    ValueSystem::GetInstance()->read();
    // A first scene of the caller's own may be a game, which needs them at once.
    Global::GetInstance()->preLoadRes(!firstSceneFactory());
    Global::GetInstance()->loadStrings();
    PlayerSettings::load();
    director->setAnimationInterval(1.0 / 60);
    registerDumpFields();
    installKeys();
    GameRecorder::install();

    pm::Scene* first = nullptr;
    if (firstSceneFactory()) first = firstSceneFactory()();
    if (!first) first = SplashScene::create();
    director->runWithScene(first);
    m_launched = true;
    return true;
}

void GameApp::applicationDidEnterBackground() {
    pm::Director::getInstance()->stopAnimation();
    if (MiniGame* game = MiniGame::runningGame()) game->pauseForBackground();
    // The app may not come back: what was saved must be on the disk before it is killed.
    pm::FileUtils::getInstance()->waitForWrites();
    ValueSystem::GetInstance()->checkWrites();
}

void GameApp::applicationWillTerminate() {
    // Before a launch has read the save, writing would replace it with an empty one.
    if (!m_launched) return;
    if (MiniGame* game = MiniGame::runningGame()) game->recordRunIfLeft();
    ValueSystem::GetInstance()->write();
    pm::FileUtils::getInstance()->waitForWrites();  // the process may end as soon as this returns
}

void GameApp::applicationWillEnterForeground() {
    pm::Director::getInstance()->startAnimation();
    Utility::checkPointsToGold();
    Global* global = Global::GetInstance();
    if (!global->m_bInGame && !global->m_bRatePending) global->showFullAds("background");
    if (global->m_bRatePending) payRateReward();
    ValueSystem::GetInstance()->write();
}

void GameApp::payRateReward() {
    Global* global = Global::GetInstance();
    global->m_bRatePending = false;
    const std::string now = Utility::getCurTime();
    const std::string stored = pm::UserDefault::getInstance()->getStringForKey("ratetime");
    const int away = Global::getIntervalBetween(Global::genTimeSeperateParaByString(stored),
                                                Global::genTimeSeperateParaByString(now));
    if (away <= kRateMinAway || !Wallet::payReward(kSlotRateVersion, kRateReward)) return;
    Utility::showAlertView(global->getString("Common_Congras"), global->getRewardText(kRateReward),
                           {global->getString("Common_OK")});
    pm::NotificationCenter::getInstance()->postNotification(kNotificationRateOrShareFin);
}
