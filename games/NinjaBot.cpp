// The runner's bot: works out, on the game's own rules, the frames from which a jump clears what
// comes, and jumps in the middle of them.
#include <cmath>
#include <vector>

#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "games/GameBot.h"
#include "games/NinjaGame.h"

using namespace pm;

namespace {

// Frames looked ahead: a jump and the run-up to it.
constexpr int kHorizon = 160;

class NinjaBot : public BotOf<NinjaGame> {
public:
    using BotOf::BotOf;

private:
    void look() override {
        NinjaGame& game = play();
        const Size win = Director::getInstance()->getWinSize();
        const Vec2 middle(0.5f * win.width, 0.5f * win.height);
        if (game.getState() == MiniGame::kStateReady) {
            if (idle()) tap(middle);
            return;
        }
        if (!idle() || game.getRole()->getPositionY() > game.getGroundY()) return;
        // Standing is fine while nothing reaches the feet.
        if (clears(0)) return;
        const int now = delay();
        int first = -1, last = -1;
        for (int at = 1; at <= kHorizon; ++at) {
            const bool safe = clears(at);
            if (safe && first < 0) first = at;
            if (safe) last = at;
            if (!safe && first >= 0) {
                if (last >= now) break;
                first = last = -1;
            }
        }
        // In the middle of the frames that clear it; with none, at once, the immunity may carry
        // the rest.
        if (first < 0 || first + last <= 2 * now) tap(middle);
    }

    // Whether a jump whose touch comes `at` frames on (0: none) gets through the horizon unhit.
    bool clears(int at) const {
        NinjaGame& game = play();
        const float ground = game.getGroundY();
        const Vec2 start = game.getRole()->getPosition();
        float y = start.y, speed = game.getSpeedY();
        std::vector<Vec2> obstacles;
        for (const Node* obstacle : game.getPipes())
            obstacles.push_back(obstacle->getPosition());
        for (int frame = 1; frame <= kHorizon; ++frame) {
            if (frame == at && y <= ground) speed = NinjaGame::kJumpSpeed;
            for (Vec2& o : obstacles)
                o.x -= NinjaGame::kScrollSpeed;
            speed -= NinjaGame::kGravity;
            y += speed;
            if (y <= ground) y = ground;
            for (const Vec2& o : obstacles) {
                if (std::fabs(start.x - o.x) >= NinjaGame::kHitReachX) continue;
                const Rect strip(o.x + NinjaGame::kStripLeft, o.y + NinjaGame::kStripBottom,
                                 NinjaGame::kStripWidth, NinjaGame::kStripHeight);
                for (float dx : {-NinjaGame::kFootSpread, 0.0f, NinjaGame::kFootSpread}) {
                    if (strip.containsPoint(Vec2(start.x + dx, y))) return false;
                }
                break;
            }
        }
        return true;
    }
};

}  // namespace

std::unique_ptr<GameBot> bots::forNinja(NinjaGame* game, int delay) {
    return std::unique_ptr<GameBot>(new NinjaBot(game, delay));
}
