// Every atlas loads with the engine's frame cache, without a complaint, and holds every frame the game
// names; frames lie inside their textures and digit strips have the cells the labels step through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Label.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/GLView.h"
#include "engine/base/Log.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "tests/assets/AssetEngineTest.h"
#include "tests/assets/AssetNames.h"

namespace {

using assettest::gameFrames;

class AtlasTest : public assettest::AssetEngineTest {
protected:
    // Loads one atlas and checks the names in it; returns how many named frames were found.
    void expectAtlas(const std::string& plist, const std::vector<std::string>& names) {
        SCOPED_TRACE(plist);
        auto* cache = pm::SpriteFrameCache::getInstance();
        m_log.clear();
        cache->addSpriteFramesWithFile(plist);
        EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(plist));
        EXPECT_TRUE(m_log.empty()) << "loading logged: " << (m_log.empty() ? "" : m_log.front());
        for (const auto& name : names) {
            pm::SpriteFrame* frame = cache->getSpriteFrameByName(name);
            ASSERT_NE(frame, nullptr) << name;
            pm::Texture2D* texture = frame->getTexture();
            ASSERT_NE(texture, nullptr) << name;
            EXPECT_LE(texture->getPixelsWide(), 2048);
            EXPECT_LE(texture->getPixelsHigh(), 2048);
            const pm::Rect& r = frame->getRect();
            const float w = frame->isRotated() ? r.size.height : r.size.width;
            const float h = frame->isRotated() ? r.size.width : r.size.height;
            EXPECT_GE(r.origin.x, 0) << name;
            EXPECT_GE(r.origin.y, 0) << name;
            EXPECT_LE(r.origin.x + w, texture->getPixelsWide()) << name;
            EXPECT_LE(r.origin.y + h, texture->getPixelsHigh()) << name;
            EXPECT_GE(frame->getOriginalSize().width, r.size.width) << name;
            EXPECT_GE(frame->getOriginalSize().height, r.size.height) << name;
        }
    }

    pm::Size sizeOf(const std::string& name) {
        pm::SpriteFrame* frame = pm::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        return frame ? frame->getOriginalSize() : pm::Size();
    }
};

TEST_F(AtlasTest, SharedAndMainPageAtlasesHoldEveryNamedFrame) {
    expectAtlas("ingame.plist", assettest::ingameFrames());
    auto* cache = pm::SpriteFrameCache::getInstance();
    m_log.clear();
    cache->addSpriteFramesWithFile("intro1.plist");
    cache->addSpriteFramesWithFile("intro2.plist");
    EXPECT_TRUE(m_log.empty());
    for (const auto& name : assettest::introFrames())
        EXPECT_NE(cache->getSpriteFrameByName(name), nullptr) << name;
}

TEST_F(AtlasTest, EveryGameAtlasHoldsItsFrames) {
    for (int n = 1; n <= 12; ++n) {
        expectAtlas("game/" + std::to_string(n) + ".plist", gameFrames(n));
        pm::SpriteFrameCache::destroyInstance();
    }
}

TEST_F(AtlasTest, OverlayAtlasesHoldTheirFrames) {
    for (const auto& [plist, names] : assettest::overlayAtlases())
        expectAtlas(plist, names);
}

// Sizes the play is built on: full-screen pictures at scale 2, grounds as wide as the window, pipes that
// reach past the screen from any gap, the boxes the games collide with.
TEST_F(AtlasTest, PlaySpritesHaveTheSizesTheGamesAssume) {
    struct Case {
        int game;
        const char* frame;
        float minW, maxW, minH, maxH;
    };
    const Case cases[] = {
        {1, "bird_bg_0.png", 328, 328, 576, 576},     // two copies w - 1 apart at scale 2 cover 640;
                                                      // 8 more points on each side cover the shake
        {1, "bird_ground.png", 640, 640, 245, 1136},  // top edge at 245 reaches the bottom
        {1, "bird_pipe.png", 80, 130, 602, 1136},     // gap edge 535 to the top at 1136
        {2, "pant_ground.png", 640, 640, 171, 1136},
        {2, "pant_pipe.png", 100, 160, 590, 1136},  // 548 .. 1136 above a high gap
        {3, "ninja_ground.png", 640, 640, 248, 1136},
        {3, "ninja_obstacle.png", 320, 380, 27, 80},  // the 350-point deadly strip, 27 above the ground
        {4, "escape_obs.png", 64, 64, 64, 64},
        {4, "escape_obs_white.png", 64, 64, 64, 64},
        {4, "escape_outer.png", 600, 660, 600, 660},
        {4, "escape_inner.png", 450, 510, 450, 510},
        {5, "egg_pipe.png", 504, 700, 60, 140},       // from a gap at x 560 to the left edge
        {6, "cat_lighton.png", 60, 200, 1050, 1120},  // catch point 0.92 h + 14 about 1010 below the pivot
        {6, "cat_lightoff.png", 60, 200, 1050, 1120},
        {10, "body_block.png", 70, 70, 70, 70},
        {10, "body_bg.png", 328, 328, 568, 568},
        {11, "race_bg.png", 328, 328, 568, 568},
    };
    int loaded = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        if (c.game != loaded) {
            pm::SpriteFrameCache::destroyInstance();
            pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game/" + std::to_string(c.game) +
                                                                         ".plist");
            loaded = c.game;
        }
        const pm::Size s = sizeOf(c.frame);
        EXPECT_GE(s.width, c.minW);
        EXPECT_LE(s.width, c.maxW);
        EXPECT_GE(s.height, c.minH);
        EXPECT_LE(s.height, c.maxH);
    }
}

// Pieces that tile must not be trimmed: their frame is the whole source picture.
TEST_F(AtlasTest, TilingPiecesAreUntrimmed) {
    const std::vector<std::pair<int, std::string>> pieces = {
        {1, "bird_ground.png"},  {1, "bird_pipe.png"}, {1, "bird_bg_1.png"},   {2, "pant_ground.png"},
        {3, "ninja_ground.png"}, {5, "egg_bg.png"},    {7, "soap_ground.png"}, {9, "cloud_ground.png"},
        {10, "body_block.png"},  {11, "race_bg.png"}};
    for (const auto& [game, name] : pieces) {
        pm::SpriteFrameCache::destroyInstance();
        pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game/" + std::to_string(game) +
                                                                     ".plist");
        pm::SpriteFrame* frame = pm::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        ASSERT_NE(frame, nullptr) << name;
        EXPECT_EQ(frame->getRect().size.width, frame->getOriginalSize().width) << name;
        EXPECT_EQ(frame->getRect().size.height, frame->getOriginalSize().height) << name;
        EXPECT_EQ(frame->getOffset().x, 0) << name;
        EXPECT_EQ(frame->getOffset().y, 0) << name;
    }
}

TEST_F(AtlasTest, DigitStripsAndSplashLoad) {
    struct Strip {
        const char* file;
        int cellW, cellH;
    };
    for (const Strip& s :
         {Strip{"fonts/digital_big.png", 48, 72}, Strip{"fonts/digital_medium.png", 28, 40}}) {
        pm::Texture2D* t = pm::Director::getInstance()->getTextureCache()->addImage(s.file);
        ASSERT_NE(t, nullptr) << s.file;
        // '.', '/', then the ten digits: '9' is the twelfth cell
        EXPECT_GE(t->getPixelsWide(), 12 * s.cellW) << s.file;
        EXPECT_EQ(t->getPixelsWide() % s.cellW, 0) << s.file;
        EXPECT_EQ(t->getPixelsHigh(), s.cellH) << s.file;
    }
    pm::Texture2D* splash = pm::Director::getInstance()->getTextureCache()->addImage("Splash.png");
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->getPixelsWide(), 640);
    EXPECT_EQ(splash->getPixelsHigh(), 1136);
}

// The number labels step through the strips by whole cells; the text font draws the wheel's countdown and
// the Chinese alert texts with real glyphs of its own.
TEST_F(AtlasTest, NumberAndTextLabelsDrawFromTheShippedFiles) {
    pm::LabelAtlas* big = pm::LabelAtlas::create("0123456789", "fonts/digital_big.png", 48, 72, '.');
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->getContentSize().width, 480);
    EXPECT_EQ(big->getContentSize().height, 72);
    pm::LabelAtlas* medium = pm::LabelAtlas::create("1500", "fonts/digital_medium.png", 28, 40, '.');
    ASSERT_NE(medium, nullptr);
    EXPECT_EQ(medium->getContentSize().width, 112);

    auto* files = pm::FileUtils::getInstance();
    for (const char* f : {"strings", "strings_en", "fonts/FZCuYuan-M03S.LICENSE.txt"})
        EXPECT_TRUE(files->isFileExist(f)) << f;
    pm::LabelTTF* countdown = pm::LabelTTF::create("05:59:59", "fonts/FZCuYuan-M03S.ttf", 26);
    ASSERT_NE(countdown, nullptr);
    EXPECT_TRUE(countdown->hasFont());
    EXPECT_GT(countdown->getContentSize().width, 60);
    EXPECT_GT(countdown->getContentSize().height, 20);
    pm::LabelTTF* chinese = pm::LabelTTF::create("金币不足。", "fonts/FZCuYuan-M03S.ttf", 26);
    ASSERT_NE(chinese, nullptr);
    EXPECT_TRUE(chinese->hasFont());
    // five full-width characters are about five ems wide
    EXPECT_GT(chinese->getContentSize().width, 4 * 26 * 0.8f);
}

}  // namespace
