// CPU time of one ninja frame on the null renderer over a long run of a player that jumps on the
// one frame that clears the obstacle ahead. Goal: median 20 µs or less.
#include "bench/GameBench.h"
#include "engine/2d/Sprite.h"
#include "games/NinjaGame.h"

namespace {

void BM_NinjaFrame(benchmark::State& state) {
    gamebench::runGame<NinjaGame>(state, kGameNinja, [](NinjaGame* game) {
        const pm::Vec2 feet = game->getRole()->getPosition();
        if (feet.y > game->getGroundY()) return;
        for (pm::Node* obstacle : game->getPipes()) {
            // The first frame the obstacle is this close, a jump is in the air while it passes.
            const float ahead = obstacle->getPositionX() - feet.x;
            if (ahead > 208.4f && ahead <= 215) game->onTouchBegan(nullptr, nullptr);
        }
    });
}
BENCHMARK(BM_NinjaFrame)->Iterations(gamebench::kBatches)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
