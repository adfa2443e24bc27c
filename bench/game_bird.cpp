// CPU time of one bird frame (update, visit, queue) on the null renderer, over a scripted run
// that keeps the bird flying through the gaps. Goal: median under 0.2 ms on the project machine.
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
#include "games/BirdGame.h"

namespace {

// CPU time of this thread, in microseconds.
double threadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Both parts become microseconds: 2 s and 500 000 ns give 2 000 500.
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

void setUpEngine() {
    // The engine objects are shared by the whole process, so a repeated run of the benchmark skips
    // the set-up.
    static bool done = false;
    if (done) return;
    done = true;
    // mkdtemp() writes the final name over the X's, so this must be a writable array and not a
    // string literal.
    char tmpl[] = "/tmp/pellomar_bench_bird_XXXXXX";
    const char* dir = mkdtemp(tmpl);
    pm::FileUtils::getInstance()->setWritablePath(dir ? dir : "/tmp");
    // Comes before the loads below, which name their files relative to this directory.
    pm::FileUtils::getInstance()->setSearchPaths({PELLOMAR_ASSET_DIR});
    pm::GLView* view = pm::GLView::create("bench");
    view->setDesignResolutionSize(640, 1136, pm::ResolutionPolicy::NO_BORDER);
    pm::Director::getInstance()->setOpenGLView(view);
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ingame.plist");
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game/1.plist");
    pm::AnimationCache::getInstance()->addAnimationsWithFile("game/1_anim.plist");
    ValueSystem::GetInstance()->clearData();
}

// The scripted player: flaps whenever the bird sinks below the gap it meets next.
void play(BirdGame* game) {
    const float birdX = game->getRole()->getPositionX();
    const pm::Node* next = nullptr;
    for (pm::Node* pair : game->getPipes()) {
        // A pair more than 85 behind the bird no longer counts; of the rest the leftmost wins.
        // With the bird at 200 and pairs at 100, 330 and 560, the first is dropped (100 is not
        // above 115) and 330 is taken.
        if (pair->getPositionX() > birdX - 85 && (!next || pair->getPositionX() < next->getPositionX()))
            next = pair;
    }
    // Aims 40 below the pair's own position, or at height 600 while no pair is ahead.
    const float target = next ? next->getPositionY() - 40 : 600;
    // Flaps only while sinking, so a bird still rising from the last flap gets no second one. For
    // a pair at 500 the target is 460: at 450 it flaps with speed -30 but not with +30.
    if (game->getRole()->getPositionY() < target && game->getSpeedY() < 0)
        game->onTouchBegan(nullptr, nullptr);
}

void BM_BirdFrame(benchmark::State& state) {
    setUpEngine();
    pm::Director* director = pm::Director::getInstance();
    director->runWithScene(BirdGame::createScene());
    // A frame passes between handing over the scene and asking for the running game, here and at a
    // restart.
    director->mainLoop(1.0f / 60);
    auto* game = dynamic_cast<BirdGame*>(MiniGame::runningGame());
    if (!game) {
        state.SkipWithError("the bird game did not start");
        return;
    }
    game->onTouchBegan(nullptr, nullptr);

    std::vector<double> micros;
    int restarts = 0;
    for (auto _ : state) {
        play(game);
        const double t0 = threadMicros();
        director->mainLoop(1.0f / 60);
        // The clock is read before push_back() runs, so growing the vector is not in the sample;
        // nor is play().
        micros.push_back(threadMicros() - t0);

        if (game->getState() == MiniGame::kStateOver) {
            // A crash into a pipe starts a fresh run, outside the timing.
            state.PauseTiming();
            director->replaceScene(BirdGame::createScene());
            director->mainLoop(1.0f / 60);
            // The old pointer belongs to the replaced scene, so it must be fetched anew before the
            // next play().
            game = dynamic_cast<BirdGame*>(MiniGame::runningGame());
            if (game) game->onTouchBegan(nullptr, nullptr);
            ++restarts;
            state.ResumeTiming();
            if (!game) {
                state.SkipWithError("the bird game did not restart");
                return;
            }
        }
    }
    if (!micros.empty()) {
        // Puts the middle sample in its place without a full sort: of 6 000 samples, the one at
        // index 3000.
        std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
        state.counters["median_cpu_us"] = micros[micros.size() / 2];
    }
    state.counters["score"] = ValueSystem::GetInstance()->getSecureData(kSlotScore);
    state.counters["restarts"] = restarts;
}
// 6 000 frames are 100 s of play; the fixed number keeps score and restarts comparable between
// runs.
BENCHMARK(BM_BirdFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
