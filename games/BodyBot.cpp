// The path keeper's bot: works out, over the rows coming down, which columns the figure can stand
// in frame by frame moving one column a frame at most, and keeps to a way that goes on.
#include <array>
#include <cmath>
#include <vector>

#include "engine/2d/Sprite.h"
#include "games/BodyGame.h"
#include "games/GameBot.h"

using namespace pm;

namespace {

// Frames looked ahead: longer than a row takes to pass the figure.
constexpr int kHorizon = 48;
constexpr int kColumns = BodyGame::kBodyGridColumns;

class BodyBot : public BotOf<BodyGame> {
public:
    using BotOf::BotOf;

private:
    void look() override {
        BodyGame& game = play();
        Sprite* role = game.getRole();
        if (game.getState() == MiniGame::kStateReady) {
            press(role->getPosition());
            return;
        }
        const Sprite* corner = game.getBlocks(true)[0][0];
        const float x0 = game.getGrid(true)->getPositionX() + corner->getPositionX();
        const float cell = BodyGame::kBodyCellSize.width;
        const float x = role->getPositionX() + pendingMove().x;
        const int column = static_cast<int>(std::lround((x - x0) / cell));
        // good[f][c]: standing in column c at frame f (from delay() on) leads on to the horizon.
        const int first = delay();
        std::vector<std::array<bool, kColumns>> good(static_cast<size_t>(kHorizon + 1));
        for (int f = kHorizon; f >= first; --f) {
            for (int c = 0; c < kColumns; ++c) {
                bool ok = stands(f, c);
                if (ok && f < kHorizon) {
                    ok = false;
                    for (int n = c - 1; n <= c + 1; ++n)
                        ok = ok || (n >= 0 && n < kColumns &&
                                    good[static_cast<size_t>(f + 1)][static_cast<size_t>(n)]);
                }
                good[static_cast<size_t>(f)][static_cast<size_t>(c)] = ok;
            }
        }
        const auto& now = good[static_cast<size_t>(first)];
        int to = column;
        if (column < 0 || column >= kColumns || !now[static_cast<size_t>(column)]) {
            for (int n : {column - 1, column + 1}) {
                if (n >= 0 && n < kColumns && now[static_cast<size_t>(n)]) to = n;
            }
        }
        const float dx = x0 + cell * static_cast<float>(to) - x;
        if (std::fabs(dx) > 0.01f) drag(Vec2(dx, 0));
    }

    // Whether the figure in column c, `frames` scrolls on, overlaps no hidden block.
    bool stands(int frames, int column) const {
        BodyGame& game = play();
        const float roleY = game.getRole()->getPositionY();
        const float reach = 0.5f * (BodyGame::kBodyCellSize.height + BodyGame::kBodyRoleSize.height);
        for (bool gridA : {true, false}) {
            const float gridY = game.getGrid(gridA)->getPositionY() - BodyGame::kScrollSpeed * frames;
            const BodyGame::tBlocks& rows = game.getBlocks(gridA);
            for (const auto& row : rows) {
                const Sprite* block = row[static_cast<size_t>(column)];
                if (std::fabs(gridY + block->getPositionY() - roleY) <= reach && !block->isVisible())
                    return false;
            }
        }
        return true;
    }
};

}  // namespace

std::unique_ptr<GameBot> bots::forBody(BodyGame* game, int delay) {
    return std::unique_ptr<GameBot>(new BodyBot(game, delay));
}
