// CPU time of one pants frame on the null renderer over a long run of a player that holds while
// the figure is below the next gap. Goal: median 20 µs or less.
#include "bench/GameBench.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Event.h"
#include "games/PantsGame.h"

namespace {

void BM_PantsFrame(benchmark::State& state) {
    pm::RefPtr<pm::Touch> finger(new pm::Touch());
    finger->release();
    gamebench::runGame<PantsGame>(state, kGamePant, [&](PantsGame* game) {
        const float x = game->getRole()->getPositionX();
        const pm::Node* next = nullptr;
        for (pm::Node* pair : game->getPipes()) {
            if (pair->getPositionX() > x - 130 && (!next || pair->getPositionX() < next->getPositionX()))
                next = pair;
        }
        const bool low = game->getRole()->getPositionY() < (next ? next->getPositionY() : 568.0f);
        if (low && !game->getTouch()) game->onTouchBegan(finger.get(), nullptr);
        if (!low && game->getTouch()) game->onTouchEnded(finger.get(), nullptr);
    });
}
BENCHMARK(BM_PantsFrame)->Iterations(gamebench::kBatches)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
