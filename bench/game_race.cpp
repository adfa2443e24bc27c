// CPU time of one race frame on the null renderer over a long run of a player that switches
// lanes when a car is about to reach it. Goal: median 20 µs or less.
#include "bench/GameBench.h"
#include "engine/2d/Sprite.h"
#include "games/RaceGame.h"

namespace {

void BM_RaceFrame(benchmark::State& state) {
    gamebench::runGame<RaceGame>(state, kGameRace, [](RaceGame* game) {
        const float base = game->getRole()->getPositionY();
        for (pm::Node* row : game->getCars()) {
            const float above = row->getPositionY() - 20.000002f - base;
            if (above > 0 && above < 210 && RaceGame::getCarNodeIsLeft(row) == game->isLeft()) {
                game->onTouchBegan(nullptr, nullptr);
                return;
            }
        }
    });
}
BENCHMARK(BM_RaceFrame)->Iterations(gamebench::kBatches)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
