// CPU time of one cat frame (update, visit, queue) on the null renderer at minute 1 and
// minute 60 of an hour played by the game's own bot. Goal: median 20 µs or less.
#include "bench/GameBench.h"

namespace {

void BM_CatFrame(benchmark::State& state) {
    gamebench::runHour(state, kGameCat);
}
PM_GAME_BENCHMARK(BM_CatFrame);

}  // namespace

BENCHMARK_MAIN();
