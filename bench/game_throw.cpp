// CPU time of one throw frame (update, visit, queue) on the null renderer over a long run, with a
// player that drops the figure when the basket will be under it on landing.
// Goal: median 20 us or less.
#include <cmath>

#include "bench/GameBench.h"
#include "engine/2d/Sprite.h"
#include "games/ThrowGame.h"

namespace {

void play(ThrowGame* game) {
    pm::Sprite* role = game->getRole();
    pm::Sprite* basket = game->getBasket();
    if (!role || !basket || role->getTag() != ThrowGame::kTagRoleWaiting) return;
    // From the pipe the fall reaches the rim 28 frames after the release frame.
    if (std::fabs(role->getPositionY() - 728) > 0.5f) return;
    // The basket's tag serves as its speed in points a second, positive towards the left. The 29
    // frames are the release frame plus the 28 of the fall: at 378 with tag 120 it moves 58 points
    // and is at 320 on landing.
    const float landingX = basket->getPositionX() - 29 * basket->getTag() / 60.0f;
    if (std::fabs(landingX - role->getPositionX()) < 20) game->onTouchBegan(nullptr, nullptr);
}

void BM_ThrowFrame(benchmark::State& state) {
    gamebench::runGame<ThrowGame>(state, kGameThrow, play);
}
BENCHMARK(BM_ThrowFrame)->Iterations(gamebench::kBatches)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
