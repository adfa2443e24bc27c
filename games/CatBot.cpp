// The lamp leaper's bot: before each frame it flies a leap from where the figure is, on the
// game's own rules (the lamps swinging and scrolling as the game moves them), and leaps when that
// flight ends well under a lamp not yet reached.
#include <array>
#include <cmath>

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "games/CatGame.h"
#include "games/GameBot.h"

using namespace pm;

namespace {

// A catch this far inside the catching distance (as shares of its square) is taken at once; one
// nearer its edge only when waiting would not bring a better one, and none beyond the second.
constexpr float kGoodCatch = 0.3f;
constexpr float kSafeCatch = 0.9f;
// Seconds left on the lamp below which any catch will do.
constexpr float kLastMoment = 0.4f;
constexpr int kMostLamps = 16;

class CatBot : public BotOf<CatGame> {
public:
    using BotOf::BotOf;

private:
    void look() override {
        CatGame& game = play();
        const Size win = Director::getInstance()->getWinSize();
        const Vec2 middle(0.5f * win.width, 0.5f * win.height);
        const Vec2 at = game.rolePosition();
        const Vec2 moved = at - m_lastAt;
        m_lastAt = at;
        if (game.getState() == MiniGame::kStateReady) {
            if (idle()) tap(middle);
            return;
        }
        if (!idle() || game.isJumping() || game.isTouchBlocked()) return;
        // A leap now, against one a frame later from where the figure will have swung to.
        const float now = catchOf(game, at, 0);
        if (now >= kSafeCatch * CatGame::kCatchReach2) return;
        const float later = catchOf(game, at + moved, 1);
        const bool hurry = !game.isOnBox() && game.getLightTime() < kLastMoment;
        if (now <= later || now < kGoodCatch * CatGame::kCatchReach2 || hurry) tap(middle);
    }

    // The squared distance from the feet to a lamp's bottom at the catch of a leap whose touch
    // comes next, or infinity when it catches nothing before the figure is lost.
    Vec2 m_lastAt;
    float catchOf(const CatGame& game, const Vec2& start, int wait) const {
        struct tLamp {
            float x, y, rotation, speed, reach;
            bool caught;
        };
        std::array<tLamp, kMostLamps> lamps{};
        size_t count = 0;
        for (const CatGame::tLight& light : game.getLights()) {
            if (count == lamps.size()) break;
            const Sprite* lamp = light.pLight;
            lamps[count++] = {
                lamp->getPositionX(),
                lamp->getPositionY(),
                lamp->getRotation(),
                light.speed,
                lamp->getContentSize().height * lamp->getAnchorPoint().y + CatGame::kCatchBeyond,
                CatGame::isCaught(lamp)};
        }
        const SpriteFrame* frame =
            SpriteFrameCache::getInstance()->getSpriteFrameByName(game.jumpFrameName());
        const float half = frame ? 0.5f * frame->getOriginalSize().height : 0;
        float y = start.y, speedY = CatGame::kJumpSpeedY;
        const float dx = CatGame::kJumpSpeedX / 60;
        for (int k = 0; k < wait; ++k) {
            for (size_t i = 0; i < count; ++i) {
                tLamp& l = lamps[i];
                l.speed -= l.rotation * CatGame::kSwingPull / 60;
                l.rotation += l.speed / 60;
            }
        }
        for (int k = 0; k < 600; ++k) {
            speedY -= CatGame::kGravity;
            y += speedY / 60;
            const float feet = y - half;
            for (size_t i = 0; i < count; ++i) {
                const tLamp& l = lamps[i];
                if (l.caught) continue;
                const float theta = l.rotation * CatGame::kDegToRad;
                const float bx = l.x - std::sin(theta) * l.reach - 2 - start.x;
                const float by = l.y - std::cos(theta) * l.reach - feet;
                const float d2 = bx * bx + by * by;
                if (d2 < CatGame::kCatchReach2) return d2;
            }
            for (size_t i = 0; i < count; ++i) {
                tLamp& l = lamps[i];
                l.speed -= l.rotation * CatGame::kSwingPull / 60;
                l.rotation += l.speed / 60;
                l.x -= dx;
            }
            if (y < CatGame::kFallOut) break;
        }
        return INFINITY;
    }
};

}  // namespace

std::unique_ptr<GameBot> bots::forCat(CatGame* game, int delay) {
    return std::unique_ptr<GameBot>(new CatBot(game, delay));
}
