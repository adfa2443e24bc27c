// The basket drop's bot: lets the figure go when its fall, as the game works it out, ends in the
// middle of the basket.
#include <cmath>

#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "games/GameBot.h"
#include "games/ThrowGame.h"

using namespace pm;

namespace {

class ThrowBot : public BotOf<ThrowGame> {
public:
    using BotOf::BotOf;

private:
    void look() override {
        ThrowGame& game = play();
        const Size win = Director::getInstance()->getWinSize();
        const Vec2 middle(0.5f * win.width, 0.5f * win.height);
        if (game.getState() == MiniGame::kStateReady) {
            if (idle()) tap(middle);
            return;
        }
        Sprite* role = game.getRole();
        Sprite* basket = game.getBasket();
        if (!role || !basket || role->getTag() != ThrowGame::kTagRoleWaiting || !idle()) {
            m_lastY = NAN;
            return;
        }
        // Still coming down the pipe: its height is not the one it will fall from.
        const float y0 = role->getPositionY();
        const bool settled = y0 == m_lastY;
        m_lastY = y0;
        if (!settled) return;
        const int frames = framesToRim(y0, game.getBasketY());
        if (frames < 0) return;
        const float step = static_cast<float>(basket->getTag()) / 60;
        // The basket moves in every frame up to the catch, the touch's own included.
        const float ahead =
            basket->getPositionX() - step * static_cast<float>(delay() + frames - 1) - role->getPositionX();
        if (ahead <= 0.5f * step && ahead > -ThrowGame::kCatchReach) tap(middle);
    }

    // Frames from the touch to the one in which the fall is inside the catch window, or -1.
    static int framesToRim(float y, float rim) {
        float speed = 0;
        for (int k = 1; k < 600; ++k) {
            speed -= ThrowGame::kGravity;
            y += speed / 60;
            if (rim - ThrowGame::kCatchDepth < y && y < rim) return k;
            if (y < rim - ThrowGame::kCatchDepth) return -1;
        }
        return -1;
    }

    float m_lastY = NAN;
};

}  // namespace

std::unique_ptr<GameBot> bots::forThrow(ThrowGame* game, int delay) {
    return std::unique_ptr<GameBot>(new ThrowBot(game, delay));
}
