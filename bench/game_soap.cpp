// CPU time of one bubble frame (the physics step included) on the null renderer over a long run of
// a player that taps the bubble's underside whenever it falls below the middle. Goal: median 20 µs
// or less.
#include "bench/GameBench.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Event.h"
#include "engine/physics/PhysicsWorld.h"
#include "games/SoapGame.h"

namespace {

void BM_SoapFrame(benchmark::State& state) {
    pm::RefPtr<pm::Touch> finger(new pm::Touch());
    finger->release();
    gamebench::runGame<SoapGame>(state, kGameSoap, [&](SoapGame* game) {
        pm::PhysicsBody* body = game->getBubble();
        if (!body || !game->getRole()) return;
        const pm::Vec2 at = game->getRole()->getPosition();
        if (at.y > 500 || body->getVelocity().y > 0) return;
        // Under the centre and a little to the side the bubble drifts from, to keep it away from the walls.
        const float side = at.x < 320 ? -20.0f : 20.0f;
        finger->setTouchInfo(0, at + pm::Vec2(side, -30), at, true);
        game->onTouchBegan(finger.get(), nullptr);
    });
}
BENCHMARK(BM_SoapFrame)->Iterations(gamebench::kBatches)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
