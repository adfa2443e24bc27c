// CPU time of one escape frame (update, visit, queue) on the null renderer over a long run: the
// figure sits still, so a square soon ends each run. Runs last about a second, so frames are timed
// ten at a time, and a batch in which the run ends is left out. Goal: median 20 us or less.
#include "bench/GameBench.h"
#include "games/EscapeGame.h"

namespace {

constexpr int kFramesPerBatch = 10;

void BM_EscapeFrame(benchmark::State& state) {
    gamebench::runGame<EscapeGame>(
        state, kGameEscape, [](EscapeGame*) {}, kFramesPerBatch);
}
BENCHMARK(BM_EscapeFrame)->Iterations(6000 / kFramesPerBatch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
