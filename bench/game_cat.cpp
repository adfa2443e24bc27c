// CPU time of one cat frame on the null renderer over a long run of a player that leaves the box
// at once and each lamp once it has swung a while. Goal: median 20 µs or less.
#include "bench/GameBench.h"
#include "games/CatGame.h"

namespace {

void BM_CatFrame(benchmark::State& state) {
    gamebench::runGame<CatGame>(state, kGameCat, [](CatGame* game) {
        if (game->isJumping() || game->isTouchBlocked()) return;
        if (game->isOnBox() || game->getLightTime() < 2.5f) game->onTouchBegan(nullptr, nullptr);
    });
}
BENCHMARK(BM_CatFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
