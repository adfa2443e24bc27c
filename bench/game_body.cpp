// CPU time of one body frame (update, visit, queue, its 1 100 blocks hit-tested) on the null renderer at
// minute 1 and minute 60 of an hour played by the game's own bot. Goals: median 20 us or less; a handful of
// draw calls.
#include "bench/GameBench.h"

namespace {

void BM_BodyFrame(benchmark::State& state) {
    gamebench::runHour(state, kGameBody);
}
PM_GAME_BENCHMARK(BM_BodyFrame);

}  // namespace

BENCHMARK_MAIN();
