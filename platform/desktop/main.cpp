// The pellomar program: the game in a window, or headless for tests, bots and benchmarks.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/GameApp.h"
#include "core/Global.h"
#include "core/PlayerSettings.h"
#include "core/TimeKeeping.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/audio/sdl/MixerAudioBackend.h"
#include "engine/base/Application.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/network/HttpClient.h"
#include "engine/network/curl/CurlHttpBackend.h"
#include "engine/renderer/TextureCache.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopOptions.h"
#include "platform/desktop/activity/DesktopActivity.h"
#include "platform/headless/HeadlessRunner.h"
#include "screens/HelloWorld.h"
#include "screens/PrepareLayer.h"

// The sanitizers' leak check runs at the process's normal end.
#if defined(__SANITIZE_ADDRESS__)
#define PM_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PM_SANITIZED 1
#endif
#endif
#ifndef PM_SANITIZED
#define PM_SANITIZED 0
#endif

namespace {

// glibc raises its mmap threshold to the largest block freed so far, so after the first decoded
// picture every later one (up to 32 MB) comes from the heap, whose freed pages are seldom given
// back: the peak of one screen's pictures stays resident for the rest of the run. A fixed
// threshold keeps pixel buffers in their own mappings, returned to the system when freed.
void keepLargeBlocksApart() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

// The environment's choice, else the installed tree beside the program, else the source tree it
// was built from.
std::string assetDir() {
    const char* fromEnvironment = std::getenv("PELLOMAR_ASSET_DIR");
    if (fromEnvironment && fromEnvironment[0]) return fromEnvironment;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed =
            program.parent_path().parent_path() / PELLOMAR_INSTALLED_ASSETS;
        if (std::filesystem::exists(installed / "Splash.png", error)) return installed.string();
    }
    return PELLOMAR_ASSET_DIR;
}

// Once the game is on disk, what remains to unwind (the network worker and whatever it has in
// flight, open alerts, scenes and textures, the GL driver's threads, the sound device) is given
// back by the process's end as it is, and joining or freeing it first only delays that end. The
// sanitizer build goes the long way, so that its leak check sees the teardown.
void endNowIfUnwatched([[maybe_unused]] int code) {
#if !PM_SANITIZED
    std::fflush(nullptr);
    std::_Exit(code);
#endif
}

// The first scene takes over at the end of a frame; until then there is nothing to open it on.
void openPromotionOnceRunning(int page) {
    pm::Director::getInstance()->getScheduler()->performFunctionInMainThread([page] {
        if (!pm::Director::getInstance()->getRunningScene()) {
            openPromotionOnceRunning(page);
            return;
        }
        Global::GetInstance()->showLayer_promote(page);
    });
}

}  // namespace

int main(int argc, char** argv) {
    keepLargeBlocksApart();
    DesktopOptions options;
    std::string error;
    if (!parseDesktopOptions(argc - 1, argv + 1, options, error)) {
        std::fprintf(stderr, "pellomar: %s\nTry 'pellomar --help'.\n", error.c_str());
        return 2;
    }
    if (options.noTimeServer || !options.timeUrl.empty()) TimeKeeping::setTimeUrl(options.timeUrl);
    if (options.version) {
        std::printf("pellomar %s\n", PELLOMAR_VERSION);
        return 0;
    }
    if (options.help) {
        std::fputs(desktopUsage().c_str(), stdout);
        std::printf("\nAssets are read from %s (PELLOMAR_ASSET_DIR chooses others).\n", assetDir().c_str());
        const std::string& timeUrl = TimeKeeping::timeUrl();
        std::printf("The network time, which measures the lucky wheel's six hours, is asked of %s.\n",
                    timeUrl.empty() ? "nobody" : timeUrl.c_str());
        return 0;
    }

    pm::setLogLevel(options.logLevel);

    pm::FileUtils* files = pm::FileUtils::getInstance();
    files->setSearchPaths({assetDir()});
    if (!files->createDirectory(options.dataDir)) {
        std::fprintf(stderr, "pellomar: cannot create the data directory %s\n", options.dataDir.c_str());
        return 1;
    }
    files->setWritablePath(options.dataDir);

    // A scripted run makes no sound on the machine it runs on, unless a driver is named; effects are
    // still played and observed.
    if (!options.headless || std::getenv("SDL_AUDIODRIVER"))
        pm::SimpleAudioEngine::setBackendFactory(pm::createMixerAudioBackend);
    pm::network::HttpClient::setBackendFactory(pm::network::createCurlHttpBackend);
    PlayerSettings::silenceRun(options.mute);
    if (options.reduceMotion >= 0) PlayerSettings::requestReduceMotion(options.reduceMotion == 1, true);

    if (options.startKind == "promote") {
        // The card opens on the first frames: its picture decodes first, while the game launches.
        pm::Director::getInstance()->getTextureCache()->prefetch({"promote.png"});
    }
    if (!options.startKind.empty()) {
        const std::string kind = options.startKind;
        const int index = options.startIndex;
        GameApp::setFirstSceneFactory([kind, index]() -> pm::Scene* {
            if (kind == "promote") {
                // No button of the main page opens a card, so the card comes once the page runs.
                openPromotionOnceRunning(index);
                return HelloWorld::createScene();
            }
            pm::Scene* scene = createStartScene(kind, index);
            if (!scene)
                std::fprintf(stderr, "pellomar: --start %s:%d has no scene; starting normally\n",
                             kind.c_str(), index);
            return scene;
        });
    }

    // SIGTERM and SIGINT end the run as a quit does, saving first. Installed before SDL starts, which
    // then keeps them instead of turning them into window events nobody reads in a headless run.
    struct sigaction quit = {};
    quit.sa_handler = [](int) { pm::Application::requestQuit(); };
    sigemptyset(&quit.sa_mask);
    sigaction(SIGTERM, &quit, nullptr);
    sigaction(SIGINT, &quit, nullptr);

    int code = 0;
    {
        GameApp app;
        app.setCurrentLanguageCode(options.language);
        DesktopActivityOptions activity;
        activity.openUrls = !options.headless;
        activity.debugLog = options.logLevel == pm::LogLevel::Debug;
        if (options.headless)
            activity.scriptSeconds = [] { return pm::HeadlessRunner::currentFrame() / 60.0; };
        installDesktopActivity(activity);
        bool ended = false;
        auto teardown = [&app, &ended](int exitCode) {
            if (!ended) app.applicationWillTerminate();  // while the engine still runs
            ended = true;
            pm::FileUtils::getInstance()->waitForWrites();
            endNowIfUnwatched(exitCode);
            // Answers still in flight would call into a torn-down game, and open alerts hold nodes.
            pm::network::HttpClient::destroyInstance();
            uninstallDesktopActivity();
        };
        code = options.headless ? runDesktopHeadless(app, options, teardown)
                                : runDesktopWindow(app, options, teardown);
        teardown(code);  // launch failures return before the hook
    }
    pm::SimpleAudioEngine::end();
    return code;
}
