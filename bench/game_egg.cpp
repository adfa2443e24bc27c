// CPU time of one egg frame (update, visit, queue) on the null renderer at minute 1 and
// minute 60 of an hour played by the game's own bot. Goal: median 20 µs or less.
#include "bench/GameBench.h"

namespace {

void BM_EggFrame(benchmark::State& state) {
    gamebench::runHour(state, kGameEgg);
}
PM_GAME_BENCHMARK(BM_EggFrame);

}  // namespace

BENCHMARK_MAIN();
