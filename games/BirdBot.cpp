// The flapper's bot: it keeps a plan of flaps, worked out on the bird's own rules of flight, that
// clears the ground and the pipes for the next two seconds, gives its first and moves it on a
// frame; it searches anew only when the plan no longer gets through.
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <unordered_set>

#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "games/BirdGame.h"
#include "games/GameBot.h"

using namespace pm;

namespace {

// Kept clear of every edge, so a rounding the search does not share cannot kill.
constexpr float kMargin = 4;
// Frames searched: far enough that the last still has a way through what follows. A pair
// recycled in that time comes back beyond reach, so its unknown gap does not matter.
constexpr int kHorizon = 110;
constexpr int kPairs = 3;

class BirdBot : public BotOf<BirdGame> {
public:
    using BotOf::BotOf;

private:
    void look() override {
        BirdGame& game = play();
        const Size win = Director::getInstance()->getWinSize();
        const Vec2 middle(0.5f * win.width, 0.5f * win.height);
        if (game.getState() == MiniGame::kStateReady) {
            if (idle()) {
                tap(middle);
                m_committed.assign(static_cast<size_t>(delay() - 1), false);
            }
            return;
        }
        if (game.getPipes().size() != kPairs) return;
        // The last plan, a frame on, is kept while it still gets through: a search is dear.
        foresee(game);
        const bool kept = m_planned && keeps(game);
        m_planned = kept || plan(game);
        const bool flap = m_planned ? m_flaps[m_committed.size()] : false;
        m_committed.push_back(flap);
        if (flap) tap(middle);
        m_committed.pop_front();
    }

    bool alive(int k, float y) const {
        if (y - m_half <= m_groundY + kMargin) return false;
        for (int i = 0; i < kPairs; ++i) {
            if (std::fabs(m_birdX - m_pipeX[k][i]) >= BirdGame::kHitReachX) continue;
            return !std::isnan(m_gapY[k][i]) && std::fabs(y - m_gapY[k][i]) <= BirdGame::kHitReachY - kMargin;
        }
        return true;
    }

    // The gap the bird meets next after frame k, or the window's middle.
    float target(int k) const {
        float best = m_middleY, bestX = INFINITY;
        for (int i = 0; i < kPairs; ++i) {
            const float x = m_pipeX[k][i];
            if (x > m_birdX - BirdGame::kHitReachX && x < bestX && !std::isnan(m_gapY[k][i])) {
                bestX = x;
                best = m_gapY[k][i];
            }
        }
        return best;
    }

    // Frame k onwards from height y and speed v; `sinceFlap` names v (-1: the starting speed).
    bool search(int k, float y, float v, int sinceFlap) {
        if (k == kHorizon) return true;
        const uint64_t key =
            (uint64_t(k) << 48) | (uint64_t(sinceFlap + 1) << 32) | uint32_t(int32_t(std::lround(y * 4)));
        if (m_dead.count(key)) return false;
        const bool committed = k < static_cast<int>(m_committed.size());
        // Flap first when below the next gap's centre, else glide first.
        const bool low = y < target(k);
        for (bool flap : {low, !low}) {
            if (committed && flap != m_committed[static_cast<size_t>(k)]) continue;
            float speed = flap ? BirdGame::kFlapSpeed : v;
            speed -= BirdGame::kGravity;
            const float next = y + speed;
            if (!alive(k + 1, next)) continue;
            m_flaps[static_cast<size_t>(k)] = flap;
            if (search(k + 1, next, speed, flap ? 0 : (sinceFlap < 0 ? -1 : sinceFlap + 1))) return true;
        }
        m_dead.insert(key);
        return false;
    }

    // Moves the last plan on a frame and flies it from the game as it stands, its last frame a
    // glide or else a flap; false when that no longer gets through.
    bool keeps(const BirdGame& game) {
        for (int k = 0; k + 1 < kHorizon; ++k)
            m_flaps[static_cast<size_t>(k)] = m_flaps[static_cast<size_t>(k + 1)];
        for (bool last : {false, true}) {
            m_flaps[kHorizon - 1] = last;
            float y = game.getRole()->getPositionY(), v = game.getSpeedY();
            bool through = true;
            for (int k = 0; k < kHorizon && through; ++k) {
                v = (m_flaps[static_cast<size_t>(k)] ? BirdGame::kFlapSpeed : v) - BirdGame::kGravity;
                y += v;
                through = alive(k + 1, y);
            }
            if (through) return true;
        }
        return false;
    }

    // Plans from the game as it stands (after foresee); false when no way through was found.
    bool plan(const BirdGame& game) {
        m_dead.clear();
        m_flaps.fill(false);
        return search(0, game.getRole()->getPositionY(), game.getSpeedY(), -1);
    }

    // Where the pairs will be over the horizon, seen from the game as it stands.
    void foresee(const BirdGame& game) {
        m_birdX = game.getRole()->getPositionX();
        m_groundY = game.getGroundY();
        m_half = game.getRole()->getContentSize().width * 0.5f;
        m_middleY = 0.5f * Director::getInstance()->getWinSize().height;
        std::array<float, kPairs> x{}, gap{};
        for (int i = 0; i < kPairs; ++i) {
            x[i] = game.getPipes().at(static_cast<size_t>(i))->getPositionX();
            gap[i] = game.getPipes().at(static_cast<size_t>(i))->getPositionY();
        }
        m_pipeX[0] = x;
        m_gapY[0] = gap;
        for (int k = 1; k <= kHorizon; ++k) {
            int recycled = kPairs;
            for (int i = 0; i < kPairs; ++i) {
                x[i] -= BirdGame::kScrollSpeed;
                if (x[i] < BirdGame::kPipeRecycleX) recycled = i;
            }
            if (recycled < kPairs) {
                x[recycled] = std::fmax(std::fmax(x[0], x[1]), x[2]) + BirdGame::kPipeSpacing;
                gap[recycled] = NAN;
            }
            m_pipeX[k] = x;
            m_gapY[k] = gap;
        }
    }

    float m_birdX = 0, m_groundY = 0, m_half = 0, m_middleY = 0;
    // Where each pair is after frame k's scroll, and its gap then (NAN once it came back unseen).
    std::array<std::array<float, kPairs>, kHorizon + 1> m_pipeX{}, m_gapY{};
    std::array<bool, kHorizon> m_flaps{};
    std::unordered_set<uint64_t> m_dead;
    // Flaps already asked for that have not reached the game yet, first due first.
    std::deque<bool> m_committed;
    bool m_planned = false;  // m_flaps holds a way through
};

}  // namespace

std::unique_ptr<GameBot> bots::forBird(BirdGame* game, int delay) {
    return std::unique_ptr<GameBot>(new BirdBot(game, delay));
}
