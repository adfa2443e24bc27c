// The shared frame of the per-game benchmarks: the engine on the null renderer with one game's
// atlas, and a long scripted run that times each frame (update, visit, queue) in CPU time.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "core/Slots.h"
#include "core/ValueSystem.h"
#include "engine/2d/Animation.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/GLView.h"
#include "games/GameCatalogue.h"
#include "games/MiniGame.h"

namespace gamebench {

// CPU time of this thread, in microseconds.
inline double threadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

inline void setUpEngine(int gameIndex) {
    static bool done = false;
    if (done) return;
    done = true;
    char tmpl[] = "/tmp/pellomar_bench_game_XXXXXX";
    const char* dir = mkdtemp(tmpl);
    pm::FileUtils::getInstance()->setWritablePath(dir ? dir : "/tmp");
    pm::FileUtils::getInstance()->setSearchPaths({PELLOMAR_ASSET_DIR});
    pm::GLView* view = pm::GLView::create("bench");
    view->setDesignResolutionSize(640, 1136, pm::ResolutionPolicy::NO_BORDER);
    pm::Director::getInstance()->setOpenGLView(view);
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ingame.plist");
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(GameCatalogue::atlasName(gameIndex));
    pm::AnimationCache::getInstance()->addAnimationsWithFile(GameCatalogue::animationName(gameIndex));
    ValueSystem::GetInstance()->clearData();
    // The strongest role, so a run lasts; a lost run starts afresh outside the timing anyway.
    ValueSystem::GetInstance()->setSecureData(kGameInfoTable[gameIndex].roleSlot, 2);
}

// Runs game `gameIndex` for the benchmark's iterations, calling `play(game)` before each frame
// and timing the frame alone; reports the median frame, the score reached and the restarts.
template <class T, class Play>
void runGame(benchmark::State& state, int gameIndex, Play play) {
    setUpEngine(gameIndex);
    pm::Director* director = pm::Director::getInstance();
    auto begin = [&]() -> T* {
        director->replaceScene(kGameInfoTable[gameIndex].createScene());
        director->mainLoop(1.0f / 60);
        T* game = dynamic_cast<T*>(MiniGame::runningGame());
        if (game) game->onTouchBegan(nullptr, nullptr);
        return game;
    };
    director->runWithScene(pm::Scene::create());
    T* game = begin();
    if (!game) {
        state.SkipWithError("the game did not start");
        return;
    }

    std::vector<double> micros;
    int restarts = 0;
    for (auto _ : state) {
        play(game);
        const double t0 = threadMicros();
        director->mainLoop(1.0f / 60);
        micros.push_back(threadMicros() - t0);

        if (game->getState() == MiniGame::kStateOver) {
            state.PauseTiming();
            game = begin();
            ++restarts;
            state.ResumeTiming();
            if (!game) {
                state.SkipWithError("the game did not restart");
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

}  // namespace gamebench
