// CPU time of one body frame (update, visit, queue with its 1 100 blocks hit-tested) on the null
// renderer over a long run, with a player that keeps to the path. Goals: median 20 us or less; a
// handful of draw calls.
#include <cmath>
#include <vector>

#include "bench/GameBench.h"
#include "engine/2d/Sprite.h"
#include "games/BodyGame.h"

namespace {

// The player: puts the figure on a column shown in every row its box (and the next frame's
// scroll) covers, the nearest one to where it is.
void keepToThePath(BodyGame* game) {
    pm::Sprite* role = game->getRole();
    const float y = role->getPositionY();
    std::vector<int> common;
    for (int c = 0; c < BodyGame::kBodyGridColumns; ++c)
        common.push_back(c);
    for (bool gridA : {true, false}) {
        const float gridY = game->getGrid(gridA)->getPositionY() - 3.0000002f;
        const BodyGame::tBlocks& rows = game->getBlocks(gridA);
        for (size_t r = 0; r < rows.size(); ++r) {
            const float rowY = gridY + rows[r][0]->getPositionY();
            if (rowY + 35 < y - 12 || rowY - 35 > y + 12) continue;
            std::vector<int> kept;
            for (int c : common) {
                if (rows[r][c]->isVisible()) kept.push_back(c);
            }
            common.swap(kept);
        }
    }
    if (common.empty()) return;
    const pm::Sprite* any = game->getBlocks(true)[0][0];
    const float x0 = any->getPositionX();
    int best = common.front();
    for (int c : common) {
        if (std::fabs(x0 + 70 * c - role->getPositionX()) < std::fabs(x0 + 70 * best - role->getPositionX()))
            best = c;
    }
    role->setPositionX(x0 + 70 * best);
}

void BM_BodyFrame(benchmark::State& state) {
    gamebench::runGame<BodyGame>(state, kGameBody, keepToThePath);
}
BENCHMARK(BM_BodyFrame)->Iterations(gamebench::kBatches)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
