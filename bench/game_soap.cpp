// CPU time of one bubble frame (update, visit, queue, the physics step included) on the null renderer at
// minute 1 and minute 60 of an hour played by the game's own bot. Goal: median 20 µs or less.
#include "bench/GameBench.h"

namespace {

void BM_SoapFrame(benchmark::State& state) {
    gamebench::runHour(state, kGameSoap);
}
PM_GAME_BENCHMARK(BM_SoapFrame);

}  // namespace

BENCHMARK_MAIN();
