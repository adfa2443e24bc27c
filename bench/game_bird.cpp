// CPU time of one bird frame (update, visit, queue) on the null renderer at minute 1 and
// minute 60 of an hour played by the game's own bot. Goal: median under 0.2 ms on the project machine.
#include "bench/GameBench.h"

namespace {

void BM_BirdFrame(benchmark::State& state) {
    gamebench::runHour(state, kGameBird);
}
PM_GAME_BENCHMARK(BM_BirdFrame);

}  // namespace

BENCHMARK_MAIN();
