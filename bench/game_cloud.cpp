// CPU time of one cloud frame on the null renderer over a long run of a player that jumps when
// a cloud of the row above is about to pass over it. Goal: median 20 µs or less.
#include <cmath>

#include "bench/GameBench.h"
#include "engine/2d/Sprite.h"
#include "games/CloudGame.h"

namespace {

void BM_CloudFrame(benchmark::State& state) {
    gamebench::runGame<CloudGame>(state, kGameCloud, [](CloudGame* game) {
        if (game->isJumping() || game->isRevivePending()) return;
        // A jump comes down on the row above about 26 frames later: lead the cloud by that.
        const float x = game->getRole()->getPositionX();
        for (CloudPlatform* row : game->getPlatforms()) {
            const float rise = row->getPositionY() - game->getRole()->getPositionY();
            if (rise <= 0 || rise >= 600) continue;
            const float lead = (row->isMovingLeft() ? -row->getSpeed() : row->getSpeed()) * 26.0f / 60;
            for (pm::Sprite* cloud : row->getClouds()) {
                if (std::fabs(cloud->getPositionX() + lead - x) < 30) {
                    game->onTouchBegan(nullptr, nullptr);
                    return;
                }
            }
        }
    });
}
BENCHMARK(BM_CloudFrame)->Iterations(gamebench::kBatches)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
