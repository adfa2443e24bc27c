// CPU time of one cat frame on the null renderer over a long run of a player that leaps when the
// flight would meet the bottom of the next lamp. Goal: median 20 µs or less.
#include <cmath>

#include "bench/GameBench.h"
#include "games/CatGame.h"

namespace {

// Where the leap's arc is, `dx` points ahead: 400 points a second across, 1000 up, 2200 down.
float arcRise(float dx) {
    const float t = dx / 400;
    return 1000 * t - 1100 * t * t;
}

void BM_CatFrame(benchmark::State& state) {
    gamebench::runGame<CatGame>(state, kGameCat, [](CatGame* game) {
        if (game->isJumping() || game->isTouchBlocked()) return;
        const pm::Vec2 at = game->rolePosition();
        const float feet = at.y - game->getRole()->getContentSize().height * 0.5f;
        for (const CatGame::tLight& light : game->getLights()) {
            if (CatGame::isCaught(light.pLight)) continue;
            const float reach = light.pLight->getContentSize().height * 0.92f + 14;
            const float theta = light.pLight->getRotation() * 0.017453292f;
            const float dx = light.pLight->getPositionX() - std::sin(theta) * reach - 2 - at.x;
            if (dx <= 0) continue;
            const float bottom = light.pLight->getPositionY() - std::cos(theta) * reach;
            // Leap when the arc meets it, or before the lamp lets go.
            if (std::fabs(feet + arcRise(dx) - bottom) < 30 || game->getLightTime() < 0.3f)
                game->onTouchBegan(nullptr, nullptr);
            return;
        }
    });
}
BENCHMARK(BM_CatFrame)->Iterations(gamebench::kBatches)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
