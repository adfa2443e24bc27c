// CPU time of one bird frame (update, visit, queue) on the null renderer over a long run of a
// player that never dies: before each batch it plans the batch's flaps on the bird's own
// rules, so the batch itself only plays. Goal: median under 0.2 ms on the project machine.
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "bench/GameBench.h"
#include "engine/2d/Sprite.h"
#include "games/BirdGame.h"

namespace {

// The bird's rules, as BirdGame applies them each frame.
constexpr float kScrollSpeed = BirdGame::kScrollSpeed;
constexpr float kGravity = BirdGame::kGravity;
constexpr float kFlapSpeed = BirdGame::kFlapSpeed;
constexpr float kPipeRecycleX = BirdGame::kPipeRecycleX;
constexpr float kPipeSpacing = BirdGame::kPipeSpacing;
constexpr float kHitReachX = BirdGame::kHitReachX;
constexpr float kHitReachY = BirdGame::kHitReachY;
// Kept clear of every edge, so a rounding the copy does not share cannot kill.
constexpr float kMargin = 4;
// Far enough that a batch's last frame still has a way through what follows. A pair recycled
// in that time comes back beyond reach, so its unknown gap does not matter.
constexpr int kHorizon = framebatch::kFrames + 60;

struct Planner {
    float birdX = 0, groundY = 0, half = 0;
    // Where each pair is after frame k's scroll, and its gap then (NAN once it came back unseen).
    std::array<std::array<float, 3>, kHorizon + 1> pipeX{}, gapY{};
    std::array<bool, kHorizon> flaps{};
    std::unordered_set<uint64_t> dead;

    bool alive(int k, float y) const {
        if (y - half <= groundY + kMargin) return false;
        for (size_t i = 0; i < 3; ++i) {
            if (std::fabs(birdX - pipeX[k][i]) >= kHitReachX) continue;
            return !std::isnan(gapY[k][i]) && std::fabs(y - gapY[k][i]) <= kHitReachY - kMargin;
        }
        return true;
    }

    // The gap the bird meets next after frame k, or the window's middle.
    float target(int k) const {
        float best = 568, bestX = 1e9f;
        for (size_t i = 0; i < 3; ++i) {
            if (pipeX[k][i] > birdX - kHitReachX && pipeX[k][i] < bestX && !std::isnan(gapY[k][i])) {
                bestX = pipeX[k][i];
                best = gapY[k][i];
            }
        }
        return best;
    }

    // Frame k onwards from height y and speed v; `sinceFlap` identifies v (-1: the starting speed).
    bool search(int k, float y, float v, int sinceFlap) {
        if (k == kHorizon) return true;
        const uint64_t key =
            (uint64_t(k) << 48) | (uint64_t(sinceFlap + 1) << 32) | uint32_t(int32_t(std::lround(y * 4)));
        if (dead.count(key)) return false;
        // Flap first when below the next gap's centre, else glide first.
        const bool low = y < target(k);
        for (bool flap : {low, !low}) {
            float speed = flap ? kFlapSpeed : v;
            speed -= kGravity;
            const float next = y + speed;
            if (!alive(k + 1, next)) continue;
            flaps[k] = flap;
            if (search(k + 1, next, speed, flap ? 0 : (sinceFlap < 0 ? -1 : sinceFlap + 1))) return true;
        }
        dead.insert(key);
        return false;
    }

    // Plans from the game as it stands; false when no way through was found.
    bool plan(BirdGame* game) {
        birdX = game->getRole()->getPositionX();
        groundY = game->getGroundY();
        half = game->getRole()->getContentSize().width * 0.5f;
        const auto& pipes = game->getPipes();
        if (pipes.size() != 3) return false;
        std::array<float, 3> x{}, gap{};
        for (size_t i = 0; i < 3; ++i) {
            x[i] = pipes.at(i)->getPositionX();
            gap[i] = pipes.at(i)->getPositionY();
        }
        pipeX[0] = x;
        gapY[0] = gap;
        for (int k = 1; k <= kHorizon; ++k) {
            size_t recycled = 3;
            for (size_t i = 0; i < 3; ++i) {
                x[i] -= kScrollSpeed;
                if (x[i] < kPipeRecycleX) recycled = i;
            }
            if (recycled < 3) {
                x[recycled] = std::fmax(std::fmax(x[0], x[1]), x[2]) + kPipeSpacing;
                gap[recycled] = NAN;
            }
            pipeX[k] = x;
            gapY[k] = gap;
        }
        dead.clear();
        flaps.fill(false);
        return search(0, game->getRole()->getPositionY(), game->getSpeedY(), -1);
    }
};

void BM_BirdFrame(benchmark::State& state) {
    Planner planner;
    int unplanned = 0;
    gamebench::runBatches<BirdGame>(
        state, kGameBird,
        [&](BirdGame* game) {
            if (!planner.plan(game)) ++unplanned;
        },
        [&](BirdGame* game, int i) {
            if (planner.flaps[i]) game->onTouchBegan(nullptr, nullptr);
        });
    state.counters["unplanned_batches"] = unplanned;
}
BENCHMARK(BM_BirdFrame)->Iterations(gamebench::kBatches)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
