// The shared frame of the per-game benchmarks: the engine on the null renderer with one game's
// atlas, and a long scripted run timed in batches of frames (update, visit, queue) in CPU time.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

#include "app/GameServices.h"
#include "bench/FrameBatch.h"
#include "core/Global.h"
#include "core/Slots.h"
#include "core/ValueSystem.h"
#include "engine/2d/Animation.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/GLView.h"
#include "engine/renderer/RenderBackend.h"
#include "games/GameCatalogue.h"
#include "games/MiniGame.h"

namespace gamebench {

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
    // As at launch: the sounds loaded, the device open (its first open waits on the driver), the
    // in-game atlas added and textures in the game's upload format.
    pm::SimpleAudioEngine::getInstance()->hasDevice();
    installGameServices();
    Global::GetInstance()->preLoadRes();
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(GameCatalogue::atlasName(gameIndex));
    pm::AnimationCache::getInstance()->addAnimationsWithFile(GameCatalogue::animationName(gameIndex));
    ValueSystem::GetInstance()->clearData();
    // The strongest role, so a run lasts; a lost run starts afresh outside the timing anyway.
    ValueSystem::GetInstance()->setSecureData(kGameInfoTable[gameIndex].roleSlot, 2);
}

// Starts a fresh run of game `gameIndex` and gives its first touch; null if it did not start.
template <class T>
T* startRun(int gameIndex) {
    pm::Director* director = pm::Director::getInstance();
    director->replaceScene(kGameInfoTable[gameIndex].createScene());
    director->mainLoop(1.0f / 60);
    T* game = dynamic_cast<T*>(MiniGame::runningGame());
    if (game) game->onTouchBegan(nullptr, nullptr);
    return game;
}

// Runs game `gameIndex` in batches of frames, one batch an iteration. `beforeBatch(game)` runs
// outside the timing (a planning player thinks there); `beforeFrame(game, i)` runs before frame i
// of the batch, inside it, so it should be a light touch. A batch in which the run ends is not
// kept: a fresh run starts outside the timing. Reports the median frame of the batches kept, the
// draw calls and quads of the last frame, the lives lost, the restarts and the score reached.
template <class T, class BeforeBatch, class BeforeFrame>
void runBatches(benchmark::State& state, int gameIndex, BeforeBatch beforeBatch, BeforeFrame beforeFrame,
                int framesPerBatch = framebatch::kFrames) {
    setUpEngine(gameIndex);
    pm::Director* director = pm::Director::getInstance();
    director->runWithScene(pm::Scene::create());
    T* game = startRun<T>(gameIndex);
    if (!game) {
        state.SkipWithError("the game did not start");
        return;
    }

    framebatch::Batches batches(framesPerBatch);
    int restarts = 0, livesLost = 0, bestScore = 0;
    // One batch of play; false when the run ended in it and a fresh one had to start.
    auto playBatch = [&](bool timed) {
        beforeBatch(game);
        const int lives = MiniGame::lives();
        if (timed) batches.start();
        for (int i = 0; i < framesPerBatch && game->getState() != MiniGame::kStateOver; ++i) {
            beforeFrame(game, i);
            director->mainLoop(1.0f / 60);
        }
        const bool over = game->getState() == MiniGame::kStateOver;
        if (timed && !over) batches.stop();
        livesLost += std::max(over ? 1 : 0, lives - MiniGame::lives());
        bestScore = std::max(bestScore, MiniGame::score());
        if (!over) return true;
        if (timed) state.PauseTiming();
        game = startRun<T>(gameIndex);
        ++restarts;
        if (timed) state.ResumeTiming();
        return false;
    };
    // The first frames of a run still settle its art in: not play.
    playBatch(false);
    if (!game) {
        state.SkipWithError("the game did not restart");
        return;
    }
    livesLost = restarts = 0;
    for (auto _ : state) {
        if (!playBatch(true) && !game) {
            state.SkipWithError("the game did not restart");
            return;
        }
    }
    batches.report(state);
    const pm::RenderStats stats = director->getRenderBackend()->renderStats();
    state.counters["draw_calls"] = static_cast<double>(stats.drawCalls);
    state.counters["quads"] = static_cast<double>(stats.quads);
    state.counters["lives_lost"] = livesLost;
    state.counters["restarts"] = restarts;
    state.counters["score"] = bestScore;
}

// A player that looks at the game before each frame and may touch it.
template <class T, class Play>
void runGame(benchmark::State& state, int gameIndex, Play play, int framesPerBatch = framebatch::kFrames) {
    runBatches<T>(
        state, gameIndex, [](T*) {}, [&](T* game, int) { play(game); }, framesPerBatch);
}

// Six thousand frames a repetition in batches of 50.
constexpr int kBatches = 6000 / framebatch::kFrames;

}  // namespace gamebench
