// Buttons near the bottom of the main page and the prepare screens, measured by their node bounds
// in every band: the main page's pair keeps off the window's bottom edge, the reward row and the
// wheel button keep clear of the ground's grass line, and nothing leaves the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameApp.h"
#include "core/Global.h"
#include "core/TimeKeeping.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/base/NotificationCenter.h"
#include "games/GameCatalogue.h"
#include "screens/HelloWorld.h"
#include "screens/PrepareLayer.h"
#include "screens/SoundButton.h"
#include "tests/screens/ScreenTestSupport.h"
#include "widgets/MenuAdvance.h"
#include "widgets/MenuItemSpritePro.h"

namespace {

using screentest::Box;
using screentest::overlap;
using screentest::worldBox;

// Builds the main page and the prepare screen at many window sizes and compares the world boxes of
// their buttons with the window, the ground's top edge and one another. Each pass restarts the
// director, sets the Global fields the scene is built with, runs the scene and only then measures,
// because boxes from an earlier pass say nothing about the new layout. CrowdingTest checks three
// bands against the margins and the grass line. ShapeCrowdingTest reuses its window helpers on a
// longer list of shapes, after applying the game's own design resolution.
struct Band {
    float w, h;
    const char* name;
};
// The names do more than label failures: beyondTheArt matches them against kBeyondTheArt, so a
// renamed band must be renamed there too.
const Band kBands[] = {{640, 1136, "640x1136"}, {640, 960, "640x960"}, {768, 1024, "768x1024"}};

// Where the grass line crosses a button's row, no button height clears it: only the layout's
// numbers could. Listed so the test says so, and fails when the layout moves.
struct Beyond {
    // Must equal the name of an entry in kBands, or the exception never applies.
    const char* band;
    int game;
    // Either "rewards" or "wheel", the two words the grass line test asks about.
    const char* what;
};
const Beyond kBeyondTheArt[] = {
    {"640x960", kGamePant, "rewards"},  // the grass line 13 above the row's centre
    {"640x1136", kGameSoap, "wheel"},   // the grass line 23 under the wheel's centre
    {"640x1136", kGameCloud, "wheel"},
};

// Both names are compared as std::string, by content; comparing the bare char pointers would
// compare addresses instead.
bool beyondTheArt(const Band& band, int game, const std::string& what) {
    for (const Beyond& b : kBeyondTheArt)
        if (band.name == std::string(b.band) && b.game == game && what == b.what) return true;
    return false;
}

// Screen shapes as the game sets up its view: the bands, tall phones, landscape windows, tablets.
const Band kShapes[] = {
    {640, 1136, "640x1136"},   {640, 960, "640x960"},     {768, 1024, "768x1024"},
    {1170, 2532, "1170x2532"}, {1080, 2400, "1080x2400"}, {360, 800, "360x800"},
    {1080, 1920, "1080x1920"}, {1920, 1080, "1920x1080"}, {1366, 768, "1366x768"},
    {2048, 1536, "2048x1536"}, {1536, 2048, "1536x2048"}, {800, 1280, "800x1280"},
};

class CrowdingTest : public screentest::GameScreenTest {
protected:
    // The window in world coordinates, the same space as worldBox, so the two can be compared
    // directly. The origin is added because the visible area need not start at 0,0.
    static Box visible() {
        const pm::Vec2 o = pm::Director::getInstance()->getVisibleOrigin();
        const pm::Size s = pm::Director::getInstance()->getVisibleSize();
        return {o.x, o.y, o.x + s.width, o.y + s.height};
    }
    // Touching an edge passes. The four sides are separate expectations, so one run reports every
    // side that sticks out.
    static void expectInside(const Box& b, const Box& window, const std::string& what) {
        EXPECT_GE(b.x0, window.x0) << what;
        EXPECT_LE(b.x1, window.x1) << what;
        EXPECT_GE(b.y0, window.y0) << what;
        EXPECT_LE(b.y1, window.y1) << what;
    }
    // The row lies on one side of the grass line: its buttons keep to that side.
    static void expectClearOf(const Box& b, float grass, float centreY, const std::string& what) {
        // The centre decides which side is demanded. With grass at 245, a centre at 200 requires a
        // top edge of at most 245, and a centre at 300 requires a bottom edge of at least 245. A
        // centre exactly on the line counts as above.
        if (centreY < grass) {
            EXPECT_LE(b.y1, grass) << what << " reaches over the grass line";
        } else {
            EXPECT_GE(b.y0, grass) << what << " reaches under the grass line";
        }
    }
};

TEST_F(CrowdingTest, MainPageButtonsKeepOffTheBottomEdge) {
    // Far enough that the pair does not read as cut off by the edge.
    constexpr float kMargin = 10;
    for (const Band& band : kBands) {
        SCOPED_TRACE(band.name);
        restartDirector(band.w, band.h);
        // Set before createScene, so the page is built with the intro already marked as done.
        Global::GetInstance()->m_bIntroDone = true;
        runScene(HelloWorld::createScene());
        auto* page = runningLayer<HelloWorld>();
        ASSERT_NE(page, nullptr);
        // Pins the count, so the loop below cannot pass by having no buttons to look at.
        ASSERT_EQ(page->getRateMenu()->getChildrenCount(), 2u);  // rate and rank
        const Box window = visible();
        for (pm::Node* button : page->getRateMenu()->getChildren()) {
            const Box b = worldBox(button);
            expectInside(b, window, "main page button");
            // Stricter than the bottom check in expectInside, which would accept a button touching
            // the edge.
            EXPECT_GE(b.y0, window.y0 + kMargin);
        }
    }
}

TEST_F(CrowdingTest, RewardRowAndWheelClearTheGrassLine) {
    for (const Band& band : kBands) {
        for (int game = 0; game < kGameCount; ++game) {
            // Games without a ground have no grass line to measure against.
            if (!kGameInfoTable[game].ground) continue;
            SCOPED_TRACE(std::string(band.name) + " " + kGameInfoTable[game].key);
            restartDirector(band.w, band.h);
            Global::GetInstance()->m_curGame = game;
            runScene(PrepareLayer::createScene());
            auto* layer = runningLayer<PrepareLayer>();
            ASSERT_NE(layer, nullptr);
            // Posted once the scene is running and before the wheel item is required. Keep that
            // order: the checks below need the item.
            pm::NotificationCenter::getInstance()->postNotification(kNotificationNetworkTime,
                                                                    TimeText::create("2026-12-23 08:00:00"));
            ASSERT_NE(layer->getWheelItem(), nullptr);
            // The top edge of the ground node's box serves as the grass line, in the same world
            // coordinates as the buttons.
            const float grass = worldBox(layer->getGround1()).y1;
            const Box window = visible();

            std::vector<Box> row;
            // The tags are listed in left-to-right screen order. The overlap check below relies on
            // it, since it compares each button only with the one before.
            for (int tag : {kTagRateReward, kTagShareReward, kTagFreeCoins}) {
                pm::Node* item = layer->getMenu()->getChildByTag(tag);
                ASSERT_NE(item, nullptr) << tag;
                row.push_back(worldBox(item));
            }
            for (size_t i = 0; i < row.size(); ++i) {
                expectInside(row[i], window, "reward button");
                if (i) {
                    EXPECT_LE(row[i - 1].x1, row[i].x0) << "reward buttons overlap";
                }
            }
            const Box& first = row.front();
            // The first button's centre stands for the whole row, so all three are held to the
            // same side even if their heights differ.
            const float rowY = (first.y0 + first.y1) / 2;
            // Strict on both ends: a button that only touches the line is not crossed by it.
            const bool rowCrossed = first.y0 < grass && grass < first.y1;
            // A listed case must still be crossed. When a layout change clears it, this
            // expectation fails and asks for the entry to be removed, so the list cannot go stale
            // unnoticed.
            if (beyondTheArt(band, game, "rewards")) {
                EXPECT_TRUE(rowCrossed) << "now clear: take it off the list";
            } else {
                for (const Box& b : row)
                    expectClearOf(b, grass, rowY, "reward button");
            }

            const Box wheel = worldBox(layer->getWheelItem());
            expectInside(wheel, window, "wheel button");
            if (beyondTheArt(band, game, "wheel")) {
                // Only the bottom edge is tested, because the listed wheels have their centre
                // above the line and can cross it only downwards.
                EXPECT_LT(wheel.y0, grass) << "now clear: take it off the list";
            } else {
                expectClearOf(wheel, grass, (wheel.y0 + wheel.y1) / 2, "wheel button");
            }
        }
    }
}

struct Named {
    std::string what;
    Box box;
};

class ShapeCrowdingTest : public CrowdingTest {
protected:
    // The design resolution is set on the view of the restarted director, so the restart comes
    // first. Scenes must be created after this call to be laid out for the new shape.
    void showShape(const Band& shape) {
        restartDirector(shape.w, shape.h);
        GameApp::setDesignResolution(pm::Director::getInstance()->getOpenGLView());
    }
    // Each whole inside the view, and no two on top of each other.
    static void expectInsideAndApart(const std::vector<Named>& buttons) {
        const Box window = visible();
        for (size_t i = 0; i < buttons.size(); ++i) {
            expectInside(buttons[i].box, window, buttons[i].what);
            // j stays below i, so each pair is compared once and no button with itself: four
            // buttons give six comparisons.
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(overlap(buttons[i].box, buttons[j].box))
                    << buttons[j].what << " and " << buttons[i].what;
        }
    }
};

TEST_F(ShapeCrowdingTest, PrepareButtonsAreWholeAndApartOnEveryShape) {
    pm::SpriteFrame* coinFrame = nullptr;
    for (const Band& shape : kShapes) {
        for (int game = 0; game < kGameCount; ++game) {
            SCOPED_TRACE(std::string(shape.name) + " " + kGameInfoTable[game].key);
            showShape(shape);
            Global::GetInstance()->m_curGame = game;
            runScene(PrepareLayer::createScene());
            auto* layer = runningLayer<PrepareLayer>();
            ASSERT_NE(layer, nullptr);
            pm::NotificationCenter::getInstance()->postNotification(kNotificationNetworkTime,
                                                                    TimeText::create("2026-12-23 08:00:00"));
            ASSERT_NE(layer->getWheelItem(), nullptr);

            std::vector<Named> buttons;
            // Looked up on each pass, after the scene is built. The coin has no getter here, so it
            // is recognised by the frame it displays.
            coinFrame = pm::SpriteFrameCache::getInstance()->getSpriteFrameByName("coin.png");
            for (pm::Node* child : layer->getChildren()) {
                auto* sprite = dynamic_cast<pm::Sprite*>(child);
                if (sprite && coinFrame && sprite->isFrameDisplayed(coinFrame))
                    buttons.push_back({"gold coin", worldBox(sprite)});
            }
            // Counts coins only because nothing else has been pushed yet, so it has to stay ahead
            // of the next push.
            ASSERT_EQ(buttons.size(), 1u) << "the gold coin";
            buttons.push_back({"gold count", worldBox(layer->getGoldLabel())});
            buttons.push_back({"sound switch", worldBox(layer->getSoundButton())});
            buttons.push_back({"best score", worldBox(layer->getBestLabel())});
            for (MenuItemSpritePro* item : {layer->getStartItem(), layer->getUnlockGameItem()}) {
                // A hidden item takes no room on screen, so it is left out of the overlap check.
                if (item->isVisible())
                    buttons.push_back(
                        {item == layer->getStartItem() ? "start" : "unlock game", worldBox(item)});
            }
            buttons.push_back({"games", worldBox(layer->getChangeGameItem())});
            buttons.push_back({"wheel", worldBox(layer->getWheelItem())});
            const std::pair<int, const char*> row[] = {
                {kTagRateReward, "rate"}, {kTagShareReward, "share"}, {kTagFreeCoins, "free gold"}};
            for (const auto& reward : row) {
                pm::Node* item = layer->getMenu()->getChildByTag(reward.first);
                // Stops here when a tag has no item, before worldBox is given a null node.
                ASSERT_NE(item, nullptr) << reward.second;
                buttons.push_back({reward.second, worldBox(item)});
            }
            expectInsideAndApart(buttons);
        }
    }
}

TEST_F(ShapeCrowdingTest, MainPageButtonsAreWholeAndApartOnEveryShape) {
    for (const Band& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        showShape(shape);
        Global::GetInstance()->m_bIntroDone = true;
        runScene(HelloWorld::createScene());
        auto* page = runningLayer<HelloWorld>();
        ASSERT_NE(page, nullptr);
        std::vector<Named> buttons;
        for (pm::Node* button : page->getRateMenu()->getChildren())
            buttons.push_back({"rate or rank", worldBox(button)});
        // The switch and the title are counted on top of these two, so the later check for 4 holds
        // only if exactly one title sprite was found.
        ASSERT_EQ(buttons.size(), 2u);
        buttons.push_back({"sound switch", worldBox(page->getSoundButton())});
        // The switch's corner is clear of the title too.
        pm::SpriteFrame* title =
            pm::SpriteFrameCache::getInstance()->getSpriteFrameByName("gameselect_en.png");
        for (pm::Node* child : page->getChildren()) {
            auto* sprite = dynamic_cast<pm::Sprite*>(child);
            if (sprite && title && sprite->isFrameDisplayed(title))
                buttons.push_back({"title", worldBox(sprite)});
        }
        ASSERT_EQ(buttons.size(), 4u) << "the title";
        expectInsideAndApart(buttons);
        // The arrows' art reaches 9 points past the design's sides in every band; they keep clear of
        // the buttons all the same.
        for (const pm::Node* arrow :
             {static_cast<pm::Node*>(page->getLeftArrow()), static_cast<pm::Node*>(page->getRightArrow())}) {
            for (const Named& b : buttons)
                EXPECT_FALSE(overlap(worldBox(arrow), b.box)) << "an arrow and " << b.what;
        }
    }
}

}  // namespace
