// The hold-to-rise bot: holds while the figure, let go now, would come to rest below the next
// gap's centre, and lets go otherwise.
#include <algorithm>
#include <cmath>

#include "engine/2d/Sprite.h"
#include "games/GameBot.h"
#include "games/PantsGame.h"

using namespace pm;

namespace {

// How far toward the pair after the next one the figure leans while still in the next one's
// reach, well inside its gap.
constexpr float kLean = 40;

class PantsBot : public BotOf<PantsGame> {
public:
    using BotOf::BotOf;

private:
    void look() override {
        PantsGame& game = play();
        Sprite* role = game.getRole();
        if (game.getState() == MiniGame::kStateReady) {
            press(role->getPosition());
            return;
        }
        const float x = role->getPositionX();
        // The pairs not yet behind the figure, nearest first.
        const Node* next = nullptr;
        const Node* after = nullptr;
        for (const Node* pair : game.getPipes()) {
            if (pair->getPositionX() <= x - PantsGame::kHitReachX) continue;
            if (!next || pair->getPositionX() < next->getPositionX()) {
                after = next;
                next = pair;
            } else if (!after || pair->getPositionX() < after->getPositionX()) {
                after = pair;
            }
        }
        if (!next) return;
        float target = next->getPositionY();
        if (after) target += std::clamp(after->getPositionY() - target, -kLean, kLean);
        // Where the figure comes to rest from here under the opposite push, turning round
        // being the quicker push.
        const float speed = game.getSpeedY();
        const float frames = std::fabs(speed) / PantsGame::kThrustReverse;
        const float rest = role->getPositionY() + speed * PantsGame::kFrameStep * (frames + 1) * 0.5f +
                           speed * PantsGame::kFrameStep * static_cast<float>(delay());
        if (rest < target) {
            press(role->getPosition());
        } else {
            lift();
        }
    }
};

}  // namespace

std::unique_ptr<GameBot> bots::forPants(PantsGame* game, int delay) {
    return std::unique_ptr<GameBot>(new PantsBot(game, delay));
}
