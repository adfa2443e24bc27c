// CPU time of one batter frame (update, visit, queue) on the null renderer, over a scripted run
// that swings at every ball and lets the bombs by. Goal: median under 20 us on the project machine.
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
#include "games/BaseballGame.h"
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
    char tmpl[] = "/tmp/pellomar_bench_baseball_XXXXXX";
    const char* dir = mkdtemp(tmpl);
    pm::FileUtils::getInstance()->setWritablePath(dir ? dir : "/tmp");
    pm::FileUtils::getInstance()->setSearchPaths({PELLOMAR_ASSET_DIR});
    pm::GLView* view = pm::GLView::create("bench");
    view->setDesignResolutionSize(640, 1136, pm::ResolutionPolicy::NO_BORDER);
    pm::Director::getInstance()->setOpenGLView(view);
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ingame.plist");
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(GameCatalogue::atlasName(kGameBaseball));
    pm::AnimationCache::getInstance()->addAnimationsWithFile(GameCatalogue::animationName(kGameBaseball));
    ValueSystem::GetInstance()->clearData();
    // Four lives, so that a run lasts.
    ValueSystem::GetInstance()->setSecureData(kGameInfoTable[kGameBaseball].roleSlot, 2);
    Global::GetInstance()->m_curGame = kGameBaseball;
}

// The scripted player: swings when a ball will be at the bat as the swing is judged.
void play(BaseballGame* game) {
    if (game->isSwinging()) return;
    const float batX = game->getRole()->getPositionX() + 20;
    for (const BaseballGame::tBaseball& ball : game->getBalls()) {
        if (ball.hit || ball.pBall->getTag() == BaseballGame::kTagBomb) continue;
        const float judgedX = ball.pBall->getPositionX() - 7 * ball.speedX / 60;
        if (judgedX > batX - 20 && judgedX < batX + 20) {
            game->onTouchBegan(nullptr, nullptr);
            return;
        }
    }
}

void BM_BaseballFrame(benchmark::State& state) {
    setUpEngine();
    pm::Director* director = pm::Director::getInstance();
    director->runWithScene(BaseballGame::createScene());
    director->mainLoop(1.0f / 60);
    auto* game = dynamic_cast<BaseballGame*>(MiniGame::runningGame());
    if (!game) {
        state.SkipWithError("the batter game did not start");
        return;
    }
    game->onTouchBegan(nullptr, nullptr);

    std::vector<double> micros;
    int restarts = 0;
    for (auto _ : state) {
        play(game);
        const double t0 = threadMicros();
        director->mainLoop(1.0f / 60);
        micros.push_back(threadMicros() - t0);

        if (game->getState() == MiniGame::kStateOver) {
            // The end of a run starts a fresh run, outside the timing.
            state.PauseTiming();
            director->replaceScene(BaseballGame::createScene());
            director->mainLoop(1.0f / 60);
            game = dynamic_cast<BaseballGame*>(MiniGame::runningGame());
            if (game) game->onTouchBegan(nullptr, nullptr);
            ++restarts;
            state.ResumeTiming();
            if (!game) {
                state.SkipWithError("the batter game did not restart");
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
BENCHMARK(BM_BaseballFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
