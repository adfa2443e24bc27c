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

#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Scene.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Application.h"
#include "engine/base/Director.h"
#include "engine/base/HostHooks.h"
#include "engine/base/Scheduler.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLRenderBackend.h"
#include "engine/network/HttpClient.h"
#include "games/GameBot.h"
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

// The off-screen context and its backend, made on a worker while the game launches: starting the
// driver is most of a launch and needs nothing from the game. The game starts no SDL part until
// the context is taken, since SDL's start-up is not safe from two threads at once.
class OffscreenStart {
public:
    OffscreenStart(int width, int height) : _worker(startWorker(width, height)) {}
    ~OffscreenStart() {
        // A run that ends before its first frame still waits for the driver before tearing it down.
        if (_worker.joinable()) _worker.join();
        if (!context) return;
        context->makeCurrent();
        backend.reset();
        context.reset();
    }
    OffscreenStart(const OffscreenStart&) = delete;
    OffscreenStart& operator=(const OffscreenStart&) = delete;

    // Waits for the worker and makes the context current on this thread; false with the reason
    // when there is none.
    bool take(std::string& error) {
        if (_worker.joinable()) _worker.join();
        if (!backend) {
            error = "cannot render off-screen: " + _error;
            return false;
        }
        context->makeCurrent();
        return true;
    }

    std::unique_ptr<pm::GLContext> context;
    std::unique_ptr<pm::GLRenderBackend> backend;

private:
    std::thread startWorker(int width, int height) {
        // No display is needed or used, whatever driver the environment names: EGL draws into memory.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        return std::thread([this, width, height] {
            make(width, height);
            // SDL keeps per-thread state (its error text) that only this call frees.
            SDL_TLSCleanup();
        });
    }

    void make(int width, int height) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            _error = SDL_GetError();
            return;
        }
        pm::GLContext::Options surface;
        surface.width = width;
        surface.height = height;
        context = pm::GLContext::create(surface, &_error);
        if (context) {
            backend = pm::GLRenderBackend::create(
                pm::Size(static_cast<float>(width), static_cast<float>(height)), &_error);
        }
        if (!backend) {
            context.reset();
            return;
        }
        backend->warmUp();
        context->releaseCurrent();
    }

    std::string _error;
    std::thread _worker;  // last: it starts once the rest is built
};

// The running scene's nodes, the actions running anywhere and the particles alive.
std::string censusJson() {
    pm::Director* director = pm::Director::getInstance();
    size_t nodes = 0, particles = 0;
    std::vector<const pm::Node*> open;
    if (const pm::Node* scene = director->getRunningScene()) open.push_back(scene);
    while (!open.empty()) {
        const pm::Node* node = open.back();
        open.pop_back();
        ++nodes;
        if (auto* system = dynamic_cast<const pm::ParticleSystem*>(node))
            particles += static_cast<size_t>(system->getParticleCount());
        for (const pm::Node* child : node->getChildren())
            open.push_back(child);
    }
    const size_t actions =
        director->getActionManager() ? director->getActionManager()->getNumberOfRunningActions() : 0;
    return "{\"nodes\": " + std::to_string(nodes) + ", \"actions\": " + std::to_string(actions) +
           ", \"particles\": " + std::to_string(particles) + "}";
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
    run.seed = launchSeed(options);

    std::unique_ptr<OffscreenStart> offscreen;
    if (needsPictures(options)) {
        offscreen = std::make_unique<OffscreenStart>(run.frameWidth, run.frameHeight);
        // After the driver's worker, which is the longest path to the first frame.
        app.applicationWillLaunch();
        run.beforeFirstFrame = [&offscreen](std::string& error) {
            if (!offscreen->take(error)) return false;
            pm::Director::getInstance()->setRenderBackend(offscreen->backend.get());
            return true;
        };
    }

    // The bot plays as a player would: its runs count as theirs. What a long run must not pile
    // up is counted in the dump's "census" (the soak checks it).
    std::unique_ptr<BotPilot> pilot;
    if (options.bot) {
        pilot = std::make_unique<BotPilot>();
        run.beforeFrame = [&pilot](int) { pilot->beforeFrame(); };
        pm::HostHooks::addDumpField("census", &censusJson);
    }

    if (!options.timeUrl.empty()) awaitAnswersEachFrame();
    pm::HeadlessRunner runner(app, run);
    int code = runner.run();
    if (code != 0 && !runner.error().empty()) std::fprintf(stderr, "pellomar: %s\n", runner.error().c_str());

    pilot.reset();
    if (beforeTeardown) beforeTeardown(code);
    // Scenes and caches go while their textures' context still exists.
    pm::Director::destroyInstance();
    offscreen.reset();
    return code;
}
