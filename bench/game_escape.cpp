// CPU time of one escape frame (update, visit, queue) on the null renderer at minute 1 and
// minute 60 of an hour played by the game's own bot. Goal: median 20 us or less.
#include "bench/GameBench.h"

namespace {

void BM_EscapeFrame(benchmark::State& state) {
    gamebench::runHour(state, kGameEscape);
}
PM_GAME_BENCHMARK(BM_EscapeFrame);

}  // namespace

BENCHMARK_MAIN();
