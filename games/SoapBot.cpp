// The bubble's bot: taps the falling bubble before it nears the floor, off its centre so that
// the kick also sends it back toward the middle.
#include <algorithm>

#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "games/GameBot.h"
#include "games/SoapGame.h"

using namespace pm;

namespace {

// Above the floor (the bottom of the screen), in bubble radii, the falling bubble is kicked from.
constexpr float kKickHeight = 4;
// Sideways speed asked for, per point from the middle, and the most the tap is off the centre,
// as a share of the bubble's radius.
constexpr float kHoming = 1.0f;
constexpr float kMostOff = 0.6f;

class SoapBot : public BotOf<SoapGame> {
public:
    using BotOf::BotOf;

private:
    void look() override {
        SoapGame& game = play();
        const Size win = Director::getInstance()->getWinSize();
        if (game.getState() == MiniGame::kStateReady) {
            if (idle()) tap(Vec2(0.5f * win.width, 0.5f * win.height));
            return;
        }
        PhysicsBody* bubble = game.getBubble();
        if (!bubble || !idle()) return;
        const Vec2 v = bubble->getVelocity();
        const float radius = game.getTouchRadius();
        // Where the centre will be when the touch arrives.
        const Vec2 centre = game.getRole()->getPosition() + v * (static_cast<float>(delay()) / 60);
        if (v.y >= 0 || centre.y - Director::getInstance()->getVisibleOrigin().y > kKickHeight * radius)
            return;
        const float wanted = kHoming * (0.5f * win.width - centre.x);
        const float off = std::clamp((wanted - SoapGame::kKeepSpeed * v.x) / SoapGame::kKickSide,
                                     -kMostOff * radius, kMostOff * radius);
        tap(Vec2(centre.x - off, centre.y));
    }
};

}  // namespace

std::unique_ptr<GameBot> bots::forSoap(SoapGame* game, int delay) {
    return std::unique_ptr<GameBot>(new SoapBot(game, delay));
}
