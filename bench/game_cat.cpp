// CPU time of one cat frame (update, visit, queue) on the null renderer, over a scripted run
// that leaps from lamp to lamp. Goal: median under 20 us on the project machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/Global.h"
#include "core/Slots.h"
#include "core/ValueSystem.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/GLView.h"
#include "games/CatGame.h"
#include "screens/GameCatalogue.h"

namespace {

// CPU time of this thread, in microseconds.
double threadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

void setUpEngine() {
    static bool done = false;
    if (done) return;
    done = true;
    char tmpl[] = "/tmp/pellomar_bench_cat_XXXXXX";
    const char* dir = mkdtemp(tmpl);
    pm::FileUtils::getInstance()->setWritablePath(dir ? dir : "/tmp");
    pm::FileUtils::getInstance()->setSearchPaths({PELLOMAR_ASSET_DIR});
    pm::GLView* view = pm::GLView::create("bench");
    view->setDesignResolutionSize(640, 1136, pm::ResolutionPolicy::NO_BORDER);
    pm::Director::getInstance()->setOpenGLView(view);
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ingame.plist");
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(GameCatalogue::atlasName(kGameCat));
    pm::AnimationCache::getInstance()->addAnimationsWithFile(GameCatalogue::animationName(kGameCat));
    ValueSystem::GetInstance()->clearData();
}

// The scripted player: leaves the box at once and each lamp once it has swung a while.
void play(CatGame* game) {
    if (game->isJumping() || game->isTouchBlocked()) return;
    if (game->isOnBox() || game->getLightTime() < 2.5f) game->onTouchBegan(nullptr, nullptr);
}

void BM_CatFrame(benchmark::State& state) {
    setUpEngine();
    pm::Director* director = pm::Director::getInstance();
    director->runWithScene(CatGame::createScene());
    director->mainLoop(1.0f / 60);
    auto* game = dynamic_cast<CatGame*>(MiniGame::runningGame());
    if (!game) {
        state.SkipWithError("the cat game did not start");
        return;
    }
    game->onTouchBegan(nullptr, nullptr);  // only starts

    std::vector<double> micros;
    int restarts = 0;
    for (auto _ : state) {
        play(game);
        const double t0 = threadMicros();
        director->mainLoop(1.0f / 60);
        micros.push_back(threadMicros() - t0);

        if (game->getState() == MiniGame::kStateOver) {
            // The last fall starts a fresh run, outside the timing.
            state.PauseTiming();
            director->replaceScene(CatGame::createScene());
            director->mainLoop(1.0f / 60);
            game = dynamic_cast<CatGame*>(MiniGame::runningGame());
            if (game) game->onTouchBegan(nullptr, nullptr);
            ++restarts;
            state.ResumeTiming();
            if (!game) {
                state.SkipWithError("the cat game did not restart");
                return;
            }
        }
    }
    if (!micros.empty()) {
        std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
        state.counters["median_cpu_us"] = micros[micros.size() / 2];
    }
    state.counters["score"] = ValueSystem::GetInstance()->getSecureData(kSlotScore);
    state.counters["restarts"] = restarts;
}
BENCHMARK(BM_CatFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
