// --headless: the scripted runner with the real engine, drawing off-screen only when a picture is asked for.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Application.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLRenderBackend.h"
#include "engine/network/HttpClient.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/headless/HeadlessRunner.h"

namespace {

// True when the run must render: a final screenshot, or a `shot` in the script.
bool needsPictures(const DesktopOptions& options) {
    if (!options.screenshotPath.empty()) return true;
    if (options.scriptPath.empty()) return false;
    std::ifstream in(options.scriptPath);
    if (!in) return false;  // the runner reports the unreadable script
    std::stringstream text;
    text << in.rdbuf();
    std::vector<pm::ScriptCommand> commands;
    std::string error;
    if (!pm::parseHeadlessScript(text.str(), commands, error)) return false;  // reported by the runner too
    for (const pm::ScriptCommand& c : commands) {
        if (c.verb == pm::ScriptCommand::Verb::SHOT) return true;
    }
    return false;
}

// With a time server of the tester's own, each frame first waits for the answers in flight, so a
// request made in one frame is answered in the next and a script sees the same frames every run.
void awaitAnswersEachFrame() {
    static int target;
    pm::Director::getInstance()->getScheduler()->scheduleUpdate(&target, -100, false, [](float) {
        pm::network::HttpClient* client = pm::network::HttpClient::getInstance();
        const int limit = client->getTimeoutForConnect() + client->getTimeoutForRead() + 1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limit);
        while (client->pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            if (client->dispatchResponses() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

}  // namespace

int runDesktopHeadless(pm::Application& app, const DesktopOptions& options,
                       const TeardownHook& beforeTeardown) {
    pm::HeadlessRunner::Options run;
    if (options.width > 0) {
        run.frameWidth = options.width;
        run.frameHeight = options.height;
    }
    run.frameLimit = options.frames;
    run.scriptPath = options.scriptPath;
    run.dumpPath = options.dumpPath;
    run.frameTimesPath = options.frameTimesPath;
    run.screenshotPath = options.screenshotPath;
    run.language = options.language;
    run.writablePath = options.dataDir;

    std::unique_ptr<pm::GLContext> context;
    std::unique_ptr<pm::GLRenderBackend> backend;
    if (needsPictures(options)) {
        // No display is needed or used: EGL draws into memory.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "pellomar: cannot start off-screen rendering: %s\n", SDL_GetError());
            return 1;
        }
        pm::GLContext::Options surface;
        surface.width = run.frameWidth;
        surface.height = run.frameHeight;
        std::string error;
        context = pm::GLContext::create(surface, &error);
        if (context) {
            backend = pm::GLRenderBackend::create(
                pm::Size(static_cast<float>(run.frameWidth), static_cast<float>(run.frameHeight)), &error);
        }
        if (!backend) {
            std::fprintf(stderr, "pellomar: cannot render off-screen: %s\n", error.c_str());
            context.reset();
            SDL_Quit();
            return 1;
        }
        pm::Director::getInstance()->setRenderBackend(backend.get());
    }

    if (!options.timeUrl.empty()) awaitAnswersEachFrame();
    pm::HeadlessRunner runner(app, run);
    int code = runner.run();
    if (code != 0 && !runner.error().empty()) std::fprintf(stderr, "pellomar: %s\n", runner.error().c_str());

    if (beforeTeardown) beforeTeardown();
    // Scenes and caches go while their textures' context still exists.
    pm::Director::destroyInstance();
    backend.reset();
    context.reset();
    return code;
}
