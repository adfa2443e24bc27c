// The egg's bot: drags the egg under the gap of the next pair, at a finger's speed.
#include <algorithm>
#include <cmath>

#include "engine/2d/Sprite.h"
#include "games/EggGame.h"
#include "games/GameBot.h"

using namespace pm;

namespace {

// Points a frame the finger moves at most.
constexpr float kFingerSpeed = 40;

class EggBot : public BotOf<EggGame> {
public:
    using BotOf::BotOf;

private:
    void look() override {
        EggGame& game = play();
        const Vec2 egg = game.getRole()->getPosition();
        if (game.getState() == MiniGame::kStateReady) {
            press(egg);
            return;
        }
        // The lowest pair that can still meet the egg once the move arrives.
        const float fallen = EggGame::kFallSpeed * static_cast<float>(delay());
        const Node* next = nullptr;
        for (const Node* pair : game.getPipes()) {
            if (pair->getPositionY() - fallen <= egg.y - EggGame::kHitReachY) continue;
            if (!next || pair->getPositionY() < next->getPositionY()) next = pair;
        }
        if (!next) return;
        // A move on its way counts as made.
        const float planned = egg.x + pendingMove().x;
        const float dx = std::clamp(next->getPositionX() - planned, -kFingerSpeed, kFingerSpeed);
        if (dx != 0) drag(Vec2(dx, 0));
    }
};

}  // namespace

std::unique_ptr<GameBot> bots::forEgg(EggGame* game, int delay) {
    return std::unique_ptr<GameBot>(new EggBot(game, delay));
}
