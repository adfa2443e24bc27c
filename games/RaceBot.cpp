// The race's bot: keeps to the lane the next oncoming car is not in.
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "games/GameBot.h"
#include "games/RaceGame.h"

using namespace pm;

namespace {

class RaceBot : public BotOf<RaceGame> {
public:
    using BotOf::BotOf;

private:
    void look() override {
        RaceGame& game = play();
        const Size win = Director::getInstance()->getWinSize();
        const Vec2 middle(0.5f * win.width, 0.5f * win.height);
        if (game.getState() == MiniGame::kStateReady) {
            if (idle()) tap(middle);
            return;
        }
        // A switch still on its way has not shown in the lane yet.
        if (!idle()) return;
        // The nearest car that will still be ahead when the touch arrives.
        const float roleY = game.getRole()->getPositionY();
        const float arrive = RaceGame::kRoadSpeed * static_cast<float>(delay());
        const Node* next = nullptr;
        for (const Node* row : game.getCars()) {
            const float above = row->getPositionY() - roleY - arrive;
            if (above <= 0) continue;
            if (!next || row->getPositionY() < next->getPositionY()) next = row;
        }
        if (next && RaceGame::getCarNodeIsLeft(next) == game.isLeft()) tap(middle);
    }
};

}  // namespace

std::unique_ptr<GameBot> bots::forRace(RaceGame* game, int delay) {
    return std::unique_ptr<GameBot>(new RaceBot(game, delay));
}
