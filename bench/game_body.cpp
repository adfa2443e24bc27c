// CPU time of one body frame (update, visit, queue with its 1 100 blocks hit-tested) on the null
// renderer over a long run, with a player that keeps to the path; and the draw calls of a frame.
// Goals: median 20 us or less; a handful of draw calls.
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
#include "games/BodyGame.h"

namespace {

// Only differences of two readings are used. The unit is the microsecond: 1 s and 250 000 ns read
// as 1 000 250.
double threadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// The backend is static because the director keeps a pointer to it after this returns. It is
// handed back so that the benchmark can read its draw calls.
pm::NullRenderBackend& setUpEngine() {
    static pm::NullRenderBackend backend;
    static bool done = false;
    if (done) return backend;
    done = true;
    char tmpl[] = "/tmp/pellomar_bench_body_XXXXXX";
    const char* dir = mkdtemp(tmpl);
    pm::FileUtils::getInstance()->setWritablePath(dir ? dir : "/tmp");
    pm::FileUtils::getInstance()->setSearchPaths({PELLOMAR_ASSET_DIR});
    // Installed before the atlases load, so their textures are never made for another backend.
    pm::Director::getInstance()->setRenderBackend(&backend);
    pm::GLView* view = pm::GLView::create("bench");
    view->setDesignResolutionSize(640, 1136, pm::ResolutionPolicy::NO_BORDER);
    pm::Director::getInstance()->setOpenGLView(view);
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ingame.plist");
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game/10.plist");
    pm::AnimationCache::getInstance()->addAnimationsWithFile("game/10_anim.plist");
    ValueSystem::GetInstance()->clearData();
    return backend;
}

// The player: puts the figure on a column shown in every row its box (and the next frame's
// scroll) covers, the nearest one to where it is.
void keepToThePath(BodyGame* game) {
    pm::Sprite* role = game->getRole();
    const float y = role->getPositionY();
    // Starts with all columns; each row within reach then strikes out those it does not show. What
    // is left is open in all of these rows.
    std::vector<int> common;
    for (int c = 0; c < BodyGame::kBodyGridColumns; ++c)
        common.push_back(c);
    for (bool gridA : {true, false}) {
        // Judges the grid about 3 lower than it is now, where the coming frame will have it: a
        // grid at 100 counts as 97.
        const float gridY = game->getGrid(gridA)->getPositionY() - 3.0000002f;
        const BodyGame::tBlocks& rows = game->getBlocks(gridA);
        for (size_t r = 0; r < rows.size(); ++r) {
            const float rowY = gridY + rows[r][0]->getPositionY();
            // A block reaches 35 up and down and the figure's box 12, so rows whose centre is more
            // than 47 away are skipped. With the figure at 300, rows from 253 to 347 count.
            if (rowY + 35 < y - 12 || rowY - 35 > y + 12) continue;
            std::vector<int> kept;
            for (int c : common) {
                if (rows[r][c]->isVisible()) kept.push_back(c);
            }
            common.swap(kept);
        }
    }
    // No column is open throughout, so the figure stays put; if that ends the run, the benchmark
    // starts another.
    if (common.empty()) return;
    const pm::Sprite* any = game->getBlocks(true)[0][0];
    // Column 0 gives the origin and columns are 70 apart: with x0 = 35, column 3 lies at 245.
    const float x0 = any->getPositionX();
    int best = common.front();
    for (int c : common) {
        // The strict comparison keeps the lower column when two are equally near.
        if (std::fabs(x0 + 70 * c - role->getPositionX()) < std::fabs(x0 + 70 * best - role->getPositionX()))
            best = c;
    }
    // The figure is moved directly rather than by touches, so it reaches the column in one step
    // however far it is.
    role->setPositionX(x0 + 70 * best);
}

// Serves the first run and the restarts alike. The result is null when no BodyGame is running
// after the first frame.
BodyGame* startRun(pm::Director* director) {
    director->replaceScene(BodyGame::createScene());
    director->mainLoop(1.0f / 60);
    auto* game = dynamic_cast<BodyGame*>(MiniGame::runningGame());
    if (game) game->onTouchBegan(nullptr, nullptr);
    return game;
}

void BM_BodyFrame(benchmark::State& state) {
    pm::NullRenderBackend& backend = setUpEngine();
    pm::Director* director = pm::Director::getInstance();
    // startRun() replaces the running scene, so an empty one has to be there first.
    director->runWithScene(pm::Scene::create());
    BodyGame* game = startRun(director);
    if (!game) {
        state.SkipWithError("the body game did not start");
        return;
    }

    std::vector<double> micros;
    size_t drawCalls = 0;
    int restarts = 0;
    for (auto _ : state) {
        keepToThePath(game);
        const double t0 = threadMicros();
        director->mainLoop(1.0f / 60);
        micros.push_back(threadMicros() - t0);
        // Keeps the worst frame, not the last. It is read before a restart, whose own frame would
        // overwrite the counts.
        drawCalls = std::max(drawCalls, backend.getLastFrameStats().drawCalls);

        if (game->getState() == MiniGame::kStateOver) {
            state.PauseTiming();
            // The new run's first frame falls in the pause and gets no sample, so neither time
            // includes building the scene.
            game = startRun(director);
            ++restarts;
            state.ResumeTiming();
            if (!game) {
                state.SkipWithError("the body game did not restart");
                return;
            }
        }
    }
    if (!micros.empty()) {
        // The median is little moved by a few slow frames, unlike a mean. Samples are reordered,
        // which no longer matters here.
        std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
        state.counters["median_cpu_us"] = micros[micros.size() / 2];
    }
    state.counters["draw_calls"] = static_cast<double>(drawCalls);
    state.counters["restarts"] = restarts;
}
BENCHMARK(BM_BodyFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
