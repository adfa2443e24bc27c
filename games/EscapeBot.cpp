// The arena's bot: each frame it moves the figure, at a finger's speed, to the place inside the
// inner box that stays furthest from the squares over the next frames, their bounces foreseen.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/2d/Sprite.h"
#include "games/EscapeGame.h"
#include "games/GameBot.h"

using namespace pm;

namespace {

constexpr float kFingerSpeed = 120;  // points a frame at most: a quick flick
constexpr float kGrid = 16;          // between the places weighed
constexpr int kAhead = 28;           // frames foreseen
constexpr int kGuesses = 3;          // speeds after a bounce
// A danger further off counts for less: the figure can still move away from it meanwhile.
constexpr float kLaterSlack = 2;
// Room kept from the inner box's edge, and a small pull toward the middle, where there is most room.
constexpr float kEdgeRoom = 4;
constexpr float kCentrePull = 0.2f;
// Room beyond this is worth no more than the middle's.
constexpr float kEnoughRoom = 60;

class EscapeBot : public BotOf<EscapeGame> {
public:
    using BotOf::BotOf;

private:
    void look() override {
        EscapeGame& game = play();
        Sprite* role = game.getRole();
        if (game.getState() == MiniGame::kStateReady) {
            press(role->getPosition());
            return;
        }
        foresee(game);
        const Vec2 from = role->getPosition() + pendingMove();
        const Vec2 c = game.getCenter();
        const float reachX = game.getInnerHalf().width - EscapeGame::kRoleMargin - kEdgeRoom;
        const float reachY = game.getInnerHalf().height - EscapeGame::kRoleMargin - kEdgeRoom;
        // Every place of the box is weighed by the way there at the finger's speed.
        Vec2 best = from;
        float bestScore = -INFINITY;
        for (float x = c.x - reachX; x <= c.x + reachX; x += kGrid) {
            for (float y = c.y - reachY; y <= c.y + reachY; y += kGrid) {
                const Vec2 to(x, y);
                // Room first: a place short of enough room ranks below every place with it, and
                // among those the middle's pull decides.
                const float r = room(from, to);
                const float pull = kCentrePull * (std::fabs(x - c.x) + std::fabs(y - c.y));
                const float score =
                    r >= kEnoughRoom ? kEnoughRoom - pull : r - kCentrePull * (reachX + reachY);
                if (score > bestScore) {
                    bestScore = score;
                    best = to;
                }
            }
        }
        Vec2 by = best - from;
        if (by.length() > kFingerSpeed) by = by.getNormalized() * kFingerSpeed;
        if (by.x != 0 || by.y != 0) drag(by);
    }
    // Where each square will be in each frame from the touch's on, bouncing as the game bounces
    // them; the speed after the first bounce is drawn at random, so each is foreseen at the
    // slowest, the middle and the fastest of the draws.
    void foresee(const EscapeGame& game) {
        const Vec2 c = game.getCenter();
        const Size outer = game.getOuterHalf();
        const float left = c.x - outer.width + EscapeGame::kSquareHalf;
        const float right = c.x + outer.width - EscapeGame::kSquareHalf;
        const float bottom = c.y - outer.height + EscapeGame::kSquareHalf;
        const float top = c.y + outer.height - EscapeGame::kSquareHalf;
        const float speeds[kGuesses] = {static_cast<float>(EscapeGame::kBounceSpeedMin),
                                        0.5f * (EscapeGame::kBounceSpeedMin + EscapeGame::kBounceSpeedMax),
                                        static_cast<float>(EscapeGame::kBounceSpeedMax)};
        const auto& squares = game.getSquares();
        m_count = std::min(squares.size(), m_at.size());
        for (size_t i = 0; i < m_count; ++i) {
            for (int g = 0; g < kGuesses; ++g) {
                Vec2 p = squares[i].pSprite->getPosition();
                Vec2 v = squares[i].velocity / 60;
                bool bounced = false;
                for (int f = 0; f + 1 < kAhead + delay(); ++f) {
                    p += v;
                    bool bounce = false;
                    if (p.x < left || p.x > right) {
                        v.x = -v.x;
                        p.x = std::clamp(p.x, left, right);
                        bounce = true;
                    }
                    if (p.y < bottom || p.y > top) {
                        v.y = -v.y;
                        p.y = std::clamp(p.y, bottom, top);
                        bounce = true;
                    }
                    if (bounce && !bounced) {
                        v = v.getNormalized() * (speeds[g] / 60);
                        bounced = true;
                    }
                    if (f + 1 >= delay())
                        m_at[i][static_cast<size_t>(g)][static_cast<size_t>(f + 1 - delay())] = p;
                }
            }
        }
    }

    // The least room between the figure and any square over the frames foreseen, the figure
    // going from `from` toward `to` at the finger's speed.
    float room(const Vec2& from, const Vec2& to) const {
        const float touch = EscapeGame::kSquareHalf + EscapeGame::kRoleHalf;
        const Vec2 way = to - from;
        const float length = way.length();
        float least = INFINITY;
        for (int f = 0; f < kAhead; ++f) {
            const float along = std::min(length, kFingerSpeed * static_cast<float>(f + 1));
            const Vec2 p = length > 0 ? from + way * (along / length) : from;
            for (size_t i = 0; i < m_count; ++i) {
                for (const auto& path : m_at[i]) {
                    const Vec2& s = path[static_cast<size_t>(f)];
                    const float gap = std::max(std::fabs(s.x - p.x), std::fabs(s.y - p.y)) - touch;
                    least = std::min(least, gap + kLaterSlack * static_cast<float>(f));
                }
            }
        }
        return least;
    }

    std::array<std::array<std::array<Vec2, kAhead>, kGuesses>, 4> m_at{};
    size_t m_count = 0;
};

}  // namespace

std::unique_ptr<GameBot> bots::forEscape(EscapeGame* game, int delay) {
    return std::unique_ptr<GameBot>(new EscapeBot(game, delay));
}
