// The death shake moves the game layer 8 points sideways and 8 down: whatever a game's backgrounds
// leave bare then shows the window's black, in every band.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "games/GameCatalogue.h"
#include "games/MiniGame.h"
#include "tests/games/PlayTestSupport.h"

namespace {

// Starts each game in each of three window sizes and checks that its background sprites still
// cover the whole window, at sampled points, once the shake has shifted the layer. collect walks
// the layer's tree and turns matching sprites into world boxes, and across spaces the sample
// points along one axis. Nothing is actually moved: the boxes are measured once at rest and the
// sample points are shifted the opposite way. A finished pass destroys the director and both
// caches, so frames and boxes must not be carried into the next one.
struct Box {
    float x0, y0, x1, y1;
    // Edges count as inside, so two boxes that meet exactly leave no bare line between them.
    bool holds(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// World boxes of every sprite under `node` that shows one of `frames`.
void collect(pm::Node* node, const std::vector<pm::SpriteFrame*>& frames, std::vector<Box>& out) {
    for (pm::Node* child : node->getChildren()) {
        if (auto* sprite = dynamic_cast<pm::Sprite*>(child)) {
            for (pm::SpriteFrame* frame : frames) {
                if (!sprite->isFrameDisplayed(frame)) continue;
                const pm::Size s = sprite->getContentSize();
                const pm::Vec2 a = sprite->convertToWorldSpace(pm::Vec2(0, 0));
                const pm::Vec2 b = sprite->convertToWorldSpace(pm::Vec2(s.width, s.height));
                // min and max put the corners in order when a negative scale swaps them. Two
                // opposite corners give the true box only while the sprite is not tilted.
                out.push_back(
                    {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
            }
        }
        // Descends whether or not the child matched, so backgrounds nested under plain nodes are
        // found too.
        collect(child, frames, out);
    }
}

// Points every 3 across [from, from + span], its two edges included.
std::vector<float> across(float from, float span) {
    std::vector<float> at;
    // Samples stay 0.25 inside the edges so that rounding there cannot decide a result. From 0
    // with span 640 the loop gives 0.25, 3.25 and so on to 639.25, and the last push adds 639.75.
    for (float d = 0.25f; d < span; d += 3)
        at.push_back(from + d);
    at.push_back(from + span - 0.25f);
    return at;
}

class BackgroundCoverTest : public gametest::PlayTest {};

TEST_F(BackgroundCoverTest, EveryGamesBackgroundsCoverTheWindowThroughTheShake) {
    struct Band {
        float w, h;
    };
    const Band bands[] = {{640, 1136}, {640, 960}, {768, 1024}};
    // The shake's reach, and the same to the other side.
    const pm::Vec2 shakes[] = {{8, -8}, {-8, -8}};
    for (const Band& band : bands) {
        for (int game = 0; game < kGameCount; ++game) {
            const std::string where = kGameInfoTable[game].key + std::string(" in ") +
                                      std::to_string(int(band.w)) + "x" + std::to_string(int(band.h));
            SCOPED_TRACE(where);
            setFrame(band.w, band.h);
            pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ingame.plist");
            MiniGame* layer = startGame<MiniGame>(game);
            ASSERT_NE(layer, nullptr);
            std::vector<pm::SpriteFrame*> frames;
            // Gathers the frames of all variants, so the test need not know which one the started
            // layer shows.
            for (int v = 0; v < kGameInfoTable[game].backgroundCount; ++v) {
                pm::SpriteFrame* frame = pm::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                    GameCatalogue::backgroundName(game, v));
                ASSERT_NE(frame, nullptr);
                frames.push_back(frame);
            }
            std::vector<Box> boxes;
            collect(layer, frames, boxes);
            // With no boxes every point would count as bare, which would hide the real cause: no
            // background sprite was found.
            ASSERT_FALSE(boxes.empty());

            const pm::Vec2 o = pm::Director::getInstance()->getVisibleOrigin();
            const pm::Size v = pm::Director::getInstance()->getVisibleSize();
            int bare = 0;
            std::string first;
            for (const pm::Vec2& shake : shakes) {
                for (float x : across(o.x, v.width)) {
                    for (float y : across(o.y, v.height)) {
                        bool covered = false;
                        // A layer moved by shake shows its point p - shake at window point p. For
                        // (8, -8), window point (0.25, 0.25) asks for (-7.75, 8.25), so the boxes
                        // must reach past the sides and the top, but not below the bottom.
                        for (const Box& box : boxes)
                            covered = covered || box.holds(x - shake.x, y - shake.y);
                        if (covered) continue;
                        if (!bare++) first = std::to_string(int(x)) + "," + std::to_string(int(y));
                    }
                }
            }
            EXPECT_EQ(bare, 0) << "points left bare, the first at " << first;
            pm::Director::destroyInstance();
            pm::SpriteFrameCache::destroyInstance();
            pm::AnimationCache::destroyInstance();
            testsupport::resetGlobalRunState();
        }
    }
}

}  // namespace
