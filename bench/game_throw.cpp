// CPU time of one throw frame (update, visit, queue) on the null renderer over a long run, with a
// player that drops the figure when the basket will be under it on landing.
// Goal: median 20 us or less.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "core/Slots.h"
#include "core/ValueSystem.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/GLView.h"
#include "engine/renderer/NullRenderBackend.h"
#include "games/ThrowGame.h"

namespace {

// Counts only the time this thread spends on the CPU, so waits and other processes stay out of a
// sample. 2 s and 500000 ns come out as 2000500.
double threadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// Sets the engine up on the first call and hands back the same backend on later ones. The backend
// is static because the director keeps a pointer to it after this returns.
pm::NullRenderBackend& setUpEngine() {
    static pm::NullRenderBackend backend;
    static bool done = false;
    if (done) return backend;
    done = true;
    // mkdtemp writes the final name over the X's, so this has to be a writable array. It returns
    // null on failure, and /tmp is used instead.
    char tmpl[] = "/tmp/pellomar_bench_throw_XXXXXX";
    const char* dir = mkdtemp(tmpl);
    pm::FileUtils::getInstance()->setWritablePath(dir ? dir : "/tmp");
    pm::FileUtils::getInstance()->setSearchPaths({PELLOMAR_ASSET_DIR});
    pm::Director::getInstance()->setRenderBackend(&backend);
    pm::GLView* view = pm::GLView::create("bench");
    view->setDesignResolutionSize(640, 1136, pm::ResolutionPolicy::NO_BORDER);
    pm::Director::getInstance()->setOpenGLView(view);
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ingame.plist");
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game/12.plist");
    pm::AnimationCache::getInstance()->addAnimationsWithFile("game/12_anim.plist");
    ValueSystem::GetInstance()->clearData();
    return backend;
}

void play(ThrowGame* game) {
    pm::Sprite* role = game->getRole();
    pm::Sprite* basket = game->getBasket();
    if (!role || !basket || role->getTag() != ThrowGame::kTagRoleWaiting) return;
    // From the pipe the fall reaches the rim 28 frames after the release frame.
    if (std::fabs(role->getPositionY() - 728) > 0.5f) return;
    // The basket's tag serves as its speed in points a second, positive towards the left. The 29
    // frames are the release frame plus the 28 of the fall: at 378 with tag 120 it moves 58 points
    // and is at 320 on landing.
    const float landingX = basket->getPositionX() - 29 * basket->getTag() / 60.0f;
    if (std::fabs(landingX - role->getPositionX()) < 20) game->onTouchBegan(nullptr, nullptr);
}

// Replaces the scene and runs one frame so the new game is in place before it is looked up, then
// sends the first touch. Returns null when the running game is not a ThrowGame, so callers must
// check.
ThrowGame* startRun(pm::Director* director) {
    director->replaceScene(ThrowGame::createScene());
    director->mainLoop(1.0f / 60);
    auto* game = dynamic_cast<ThrowGame*>(MiniGame::runningGame());
    if (game) game->onTouchBegan(nullptr, nullptr);
    return game;
}

void BM_ThrowFrame(benchmark::State& state) {
    pm::NullRenderBackend& backend = setUpEngine();
    pm::Director* director = pm::Director::getInstance();
    director->runWithScene(pm::Scene::create());
    ThrowGame* game = startRun(director);
    if (!game) {
        state.SkipWithError("the throw game did not start");
        return;
    }

    std::vector<double> micros;
    size_t drawCalls = 0;
    int restarts = 0;
    for (auto _ : state) {
        play(game);
        // The sample covers the main loop alone; the player's decision above stays out of the
        // median.
        const double t0 = threadMicros();
        director->mainLoop(1.0f / 60);
        micros.push_back(threadMicros() - t0);
        drawCalls = std::max(drawCalls, backend.getLastFrameStats().drawCalls);

        // A finished run is replaced at once, with the benchmark clock paused. The old game
        // pointer must not be used after startRun, which replaces its scene.
        if (game->getState() == MiniGame::kStateOver) {
            state.PauseTiming();
            game = startRun(director);
            ++restarts;
            state.ResumeTiming();
            if (!game) {
                state.SkipWithError("the throw game did not restart");
                return;
            }
        }
    }
    if (!micros.empty()) {
        // Only the middle element needs its sorted place, so a full sort is spared. With 6000
        // samples that is index 3000, the upper of the two middle ones.
        std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
        state.counters["median_cpu_us"] = micros[micros.size() / 2];
    }
    state.counters["draw_calls"] = static_cast<double>(drawCalls);
    state.counters["restarts"] = restarts;
    state.counters["score"] = MiniGame::score();
}
// 6000 frames of 1/60 s make 100 seconds of play.
BENCHMARK(BM_ThrowFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
