// The climber's bot: jumps when the jump, worked out on the game's own rules, lands well on a
// cloud of the row above; and at once, if any landing is left, when its cloud is about to carry it
// off the screen's edge.
#include <cmath>

#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "games/CloudGame.h"
#include "games/GameBot.h"

using namespace pm;

namespace {

// How far inside a cloud's half width a landing must be to be taken without need.
constexpr float kGoodLanding = 20;
// Frames of footing left below which a landing nearer the edge will do.
constexpr float kFootingFrames = 150;
// Frames a landing should leave the figure to ride before the row carries it to the edge.
constexpr float kLongRide = 40;

class CloudBot : public BotOf<CloudGame> {
public:
    using BotOf::BotOf;

private:
    void look() override {
        CloudGame& game = play();
        const Size win = Director::getInstance()->getWinSize();
        const Vec2 middle(0.5f * win.width, 0.5f * win.height);
        if (game.getState() == MiniGame::kStateReady) {
            if (idle()) tap(middle);
            return;
        }
        if (!idle() || game.isJumping() || game.isRevivePending()) return;
        // The less footing is left, the nearer a cloud's edge a landing may be; and a landing
        // that the row above would soon carry to the screen's edge waits for a better one.
        const float landing = landingRoom(game);
        const float footing = static_cast<float>(footingLeft(game));
        const float urgency = std::fmin(1.0f, footing / kFootingFrames);
        if (landing > 0 && landing >= kGoodLanding * urgency && rideAbove(game) >= kLongRide * urgency)
            tap(middle);
    }

    // Frames the row above would carry the figure, landed where it stands, before the edge.
    float rideAbove(const CloudGame& game) const {
        const CloudPlatform* row = nextRow(game);
        if (!row) return 0;
        const float w = Director::getInstance()->getWinSize().width;
        const float step = cloudStep(row);
        const float x = game.getRole()->getPositionX();
        const float edge = step < 0 ? CloudGame::kEdge : w - CloudGame::kEdge;
        return step == 0 ? INFINITY : std::fabs(edge - x) / std::fabs(step);
    }

    // The row a jump now would aim for, as the game chooses it.
    static const CloudPlatform* nextRow(const CloudGame& game) {
        const CloudPlatform* current = game.getCurPlatform();
        if (!current) return game.getPlatforms().empty() ? nullptr : game.getPlatforms().front();
        const CloudPlatform* best = nullptr;
        float bestRise = CloudGame::kReach;
        for (const CloudPlatform* row : game.getPlatforms()) {
            const float rise = row->getPositionY() - current->getPositionY();
            if (rise > 0 && rise < bestRise) {
                best = row;
                bestRise = rise;
            }
        }
        return best;
    }

    static float cloudStep(const CloudPlatform* row) {
        const float step = static_cast<float>(row->getSpeed()) / 60;
        return row->isMovingLeft() ? -step : step;
    }

    // How far inside its cloud the landing of a jump whose touch comes next is (the worse of the
    // clouds moving before or after the figure in a frame), or a negative number with no landing.
    float landingRoom(const CloudGame& game) const {
        const CloudPlatform* row = nextRow(game);
        if (!row) return -1;
        const Vec2 at = game.getRole()->getPosition();
        float y = at.y, rowY = row->getPositionY(), speed = CloudGame::kJumpSpeed;
        const float rise = game.getGroundY() + CloudGame::kScrollAbove;
        const float step = cloudStep(row);
        for (int frame = delay(); frame < delay() + 600; ++frame) {
            speed -= CloudGame::kGravity;
            if (speed > 0 && y > rise) {
                rowY -= speed / 60;
            } else if (speed < 0 && y - rowY >= CloudGame::kLandBelow && y - rowY < CloudGame::kLandAbove) {
                float worst = INFINITY;
                for (int moved : {frame - 1, frame}) {
                    float nearest = INFINITY;
                    for (const Sprite* cloud : row->getClouds())
                        nearest = std::fmin(nearest, std::fabs(cloud->getPositionX() + step * moved - at.x));
                    worst = std::fmin(worst, CloudGame::kCloudHalf - nearest);
                }
                return worst;
            } else {
                y += speed / 60;
            }
            if (speed < 0 && y - rowY < CloudGame::kLandBelow) return -1;
        }
        return -1;
    }

    // Frames until the figure stands on no cloud of its row, carried along as the game carries it.
    int footingLeft(const CloudGame& game) const {
        const CloudPlatform* row = game.getCurPlatform();
        if (!row || game.isOnGround()) return 1000;
        const float w = Director::getInstance()->getWinSize().width;
        const float step = cloudStep(row);
        float x = game.getRole()->getPositionX();
        for (int frame = 1; frame < 120; ++frame) {
            x = std::fmin(std::fmax(x + step, CloudGame::kEdge), w - CloudGame::kEdge);
            bool on = false;
            for (const Sprite* cloud : row->getClouds())
                on = on || std::fabs(cloud->getPositionX() + step * frame - x) < CloudGame::kCloudHalf;
            if (!on) return frame;
        }
        return 1000;
    }
};

}  // namespace

std::unique_ptr<GameBot> bots::forCloud(CloudGame* game, int delay) {
    return std::unique_ptr<GameBot>(new CloudBot(game, delay));
}
