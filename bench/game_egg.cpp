// CPU time of one egg frame on the null renderer over a long run of a player that keeps the egg
// on the gap it meets next. Goal: median 20 µs or less.
#include <cmath>

#include "bench/GameBench.h"
#include "engine/2d/Sprite.h"
#include "games/EggGame.h"

namespace {

void BM_EggFrame(benchmark::State& state) {
    gamebench::runGame<EggGame>(state, kGameEgg, [](EggGame* game) {
        pm::Sprite* egg = game->getRole();
        const pm::Node* next = nullptr;
        for (pm::Node* pair : game->getPipes()) {
            if (pair->getPositionY() > egg->getPositionY() - 110 &&
                (!next || pair->getPositionY() < next->getPositionY()))
                next = pair;
        }
        // A finger's drag, a few points a frame towards the gap.
        if (next) {
            const float dx = next->getPositionX() - egg->getPositionX();
            egg->setPositionX(egg->getPositionX() + std::fmax(-6.0f, std::fmin(6.0f, dx)));
        }
    });
}
BENCHMARK(BM_EggFrame)->Iterations(gamebench::kBatches)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
