// CPU time of one batter frame on the null renderer over a long run of a player that swings at
// every ball and lets the bombs by. Goal: median 20 µs or less.
#include "bench/GameBench.h"
#include "engine/2d/Sprite.h"
#include "games/BaseballGame.h"

namespace {

void BM_BaseballFrame(benchmark::State& state) {
    gamebench::runGame<BaseballGame>(state, kGameBaseball, [](BaseballGame* game) {
        if (game->isSwinging()) return;
        // Swing when a ball will be at the bat as the swing is judged.
        const float batX = game->getRole()->getPositionX() + 20;
        for (const BaseballGame::tBaseball& ball : game->getBalls()) {
            if (ball.hit || ball.pBall->getTag() == BaseballGame::kTagBomb) continue;
            const float judgedX = ball.pBall->getPositionX() - 7 * ball.speedX / 60;
            if (judgedX > batX - 20 && judgedX < batX + 20) {
                game->onTouchBegan(nullptr, nullptr);
                return;
            }
        }
    });
}
BENCHMARK(BM_BaseballFrame)->Iterations(gamebench::kBatches)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
