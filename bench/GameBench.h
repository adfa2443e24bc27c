// The shared frame of the per-game benchmarks: the engine on the null renderer with one game's
// atlas, and an hour of play by the game's own bot, timed in batches of frames (update, visit,
// queue) in CPU time at minute 1 and minute 60, so a cost that grows with time shows.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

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
#include "games/GameBot.h"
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

// Starts a fresh run of game `gameIndex`, its bot at the ready prompt; null if it did not start.
inline MiniGame* startRun(int gameIndex, std::unique_ptr<GameBot>& bot) {
    pm::Director* director = pm::Director::getInstance();
    if (bot) bot->stop();
    bot.reset();
    director->replaceScene(kGameInfoTable[gameIndex].createScene());
    director->mainLoop(1.0f / 60);
    MiniGame* game = MiniGame::runningGame();
    if (game) bot = GameBot::create(game);
    return bot ? game : nullptr;
}

// An hour of play, and the minutes timed at either end.
constexpr int kMinute = 60 * 60;
constexpr int kHour = 60 * kMinute;

// Plays game `gameIndex` by its own bot for an hour of frames from the bot's first touch and
// times, in batches of frames, the first minute and the sixtieth. The bot looks before each frame
// as it does in a run; its own time is measured apart and taken out of the batch, so the figures
// are the game's frame alone. A run that ends starts afresh (outside any timing) and is counted.
// Reports the median batch of minute 1 and of minute 60 and their ratio, the bot's mean look,
// the draw calls and quads of the last frame, the lives lost, the restarts and the best score.
inline void runHour(benchmark::State& state, int gameIndex, int framesPerBatch = framebatch::kFrames) {
    setUpEngine(gameIndex);
    pm::Director* director = pm::Director::getInstance();
    director->runWithScene(pm::Scene::create());
    std::unique_ptr<GameBot> bot;
    MiniGame* game = startRun(gameIndex, bot);
    if (!game) {
        state.SkipWithError("the game did not start");
        return;
    }
    framebatch::Batches first(framesPerBatch), last(framesPerBatch);
    int restarts = 0, livesLost = 0, bestScore = 0;
    double botMicros = 0;
    long botFrames = 0;
    for (auto _ : state) {
        int played = 0;
        while (played < kHour) {
            framebatch::Batches* timed = nullptr;
            if (played < kMinute) timed = &first;
            if (played >= kHour - kMinute) timed = &last;
            const int lives = MiniGame::lives();
            double looked = 0;
            const double t0 = framebatch::threadMicros();
            for (int i = 0; i < framesPerBatch && game->getState() != MiniGame::kStateOver; ++i) {
                const double b0 = framebatch::threadMicros();
                bot->step();
                looked += framebatch::threadMicros() - b0;
                director->mainLoop(1.0f / 60);
                if (bot->firstTouchFrame() != 0) ++played;
            }
            const double spent = framebatch::threadMicros() - t0 - looked;
            botMicros += looked;
            botFrames += framesPerBatch;
            const bool over = game->getState() == MiniGame::kStateOver;
            if (timed && !over && bot->firstTouchFrame() != 0) timed->add(spent / framesPerBatch);
            livesLost += std::max(over ? 1 : 0, lives - MiniGame::lives());
            bestScore = std::max(bestScore, MiniGame::score());
            if (!over) continue;
            game = startRun(gameIndex, bot);
            ++restarts;
            if (!game) {
                state.SkipWithError("the game did not restart");
                return;
            }
        }
    }
    const double minute1 = first.median(), minute60 = last.median();
    first.report(state);
    state.counters["minute1_frame_cpu_us"] = minute1;
    state.counters["minute60_frame_cpu_us"] = minute60;
    state.counters["minute60_over_minute1"] = minute1 > 0 ? minute60 / minute1 : 0;
    state.counters["bot_look_cpu_us"] = botFrames > 0 ? botMicros / botFrames : 0;
    const pm::RenderStats stats = director->getRenderBackend()->renderStats();
    state.counters["draw_calls"] = static_cast<double>(stats.drawCalls);
    state.counters["quads"] = static_cast<double>(stats.quads);
    state.counters["lives_lost"] = livesLost;
    state.counters["restarts"] = restarts;
    state.counters["score"] = bestScore;
    if (bot) bot->stop();
}

// A game's benchmark: one hour of play, whatever repetitions the command line asks for.
#define PM_GAME_BENCHMARK(fn) BENCHMARK(fn)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond)

}  // namespace gamebench
