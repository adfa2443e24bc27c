// The batter's bot: swings when the ball, as it flies, will be at the bat when the swing is
// judged, and never when a bomb will be within the bat's reach then.
#include <cmath>

#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "games/BaseballGame.h"
#include "games/GameBot.h"

using namespace pm;

namespace {

class BaseballBot : public BotOf<BaseballGame> {
public:
    using BotOf::BotOf;

private:
    void look() override {
        BaseballGame& game = play();
        const Size win = Director::getInstance()->getWinSize();
        const Vec2 middle(0.5f * win.width, 0.5f * win.height);
        if (game.getState() == MiniGame::kStateReady) {
            if (idle()) tap(middle);
            return;
        }
        if (!idle() || game.isSwinging() || game.isBombHit()) return;
        const float bat = game.getRole()->getPositionX() + BaseballGame::kHitPointOffset.x;
        // The balls move in the touch's frame and in every frame up to the judgement.
        const float frames = static_cast<float>(delay()) + std::round(BaseballGame::kSwingDelay * 60);
        bool ball = false;
        for (const BaseballGame::tBaseball& b : game.getBalls()) {
            if (b.hit) continue;
            const float step = b.speedX / 60;
            const float at = b.pBall->getPositionX() - step * frames;
            if (b.pBall->getTag() == BaseballGame::kTagBomb) {
                if (std::fabs(at - bat) < BaseballGame::kBombReach) return;
            } else if (at - bat <= 0.5f * std::fabs(step) && at - bat > -BaseballGame::kCleanReach) {
                ball = true;
            }
        }
        if (ball) tap(middle);
    }
};

}  // namespace

std::unique_ptr<GameBot> bots::forBaseball(BaseballGame* game, int delay) {
    return std::unique_ptr<GameBot>(new BaseballBot(game, delay));
}
