// The pieces added to the top corners, measured by their node bounds on every screen shape and in
// both languages: the prepare screen's top bar (gold, best score, sound switch, story button) with
// a rich player's figures, and the main page's sound switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameApp.h"
#include "core/Global.h"
#include "core/ValueSystem.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Application.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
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

// Measures the pieces in the top corners of the prepare screen and the main page for each
// combination of screen shape and language, and on the prepare screen for each game too. showShape
// sets the language and rebuilds the director; the test then stores its figures, creates the scene
// and collects the pieces as named boxes. expectInsideAndApart judges those boxes against the
// window and one another. Pieces without a getter are found through the frame they display, so
// their frames must be in the cache by then.
struct Shape {
    float w, h;
    const char* name;
};
const Shape kShapes[] = {
    {640, 1136, "640x1136"},   {640, 960, "640x960"},     {768, 1024, "768x1024"},
    {1170, 2532, "1170x2532"}, {1080, 2400, "1080x2400"}, {360, 800, "360x800"},
    {1920, 1080, "1920x1080"}, {1366, 768, "1366x768"},   {2048, 1536, "2048x1536"},
};
// The first letter also picks the best tag's picture in the prepare test: 'z' gives best_cn.png,
// anything else best_en.png. A further language needs a look at that choice.
const char* const kLanguages[] = {"en", "zh"};

// More gold than the best wheel prize and a first-class best score: the widest figures a player
// reaches.
constexpr int kRichGold = 1234567;
// Five digits beside the seven of the gold figure; both labels share the top bar, so their widths
// are tested together.
constexpr int kHighBest = 99999;

struct Named {
    std::string what;
    Box box;
};

// Gives Utility its language.
class LanguageApp : public pm::Application {
public:
    // Does no start-up work, because the tests restart the director and run the scenes themselves.
    bool applicationDidFinishLaunching() override { return true; }
};

class TopCornerTest : public screentest::GameScreenTest {
protected:
    // Call it before creating a scene: language, director and design resolution all have to be in
    // place when the layout is built. The resolution goes onto the new director's view, hence
    // after the restart.
    void showShape(const Shape& shape, const char* language) {
        m_app.setCurrentLanguageCode(language);
        restartDirector(shape.w, shape.h);
        GameApp::setDesignResolution(pm::Director::getInstance()->getOpenGLView());
    }
    static Box visible() {
        const pm::Vec2 o = pm::Director::getInstance()->getVisibleOrigin();
        const pm::Size s = pm::Director::getInstance()->getVisibleSize();
        return {o.x, o.y, o.x + s.width, o.y + s.height};
    }
    // Looks at direct children only and returns every match, so callers can insist on exactly one.
    static std::vector<pm::Sprite*> spritesShowing(pm::Node* parent, const std::string& frame) {
        std::vector<pm::Sprite*> found;
        pm::SpriteFrame* shown = pm::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
        // A frame missing from the cache gives an empty list, which the callers' size checks
        // report as a failure, and no null frame is compared.
        if (!shown) return found;
        for (pm::Node* child : parent->getChildren()) {
            auto* sprite = dynamic_cast<pm::Sprite*>(child);
            if (sprite && sprite->isFrameDisplayed(shown)) found.push_back(sprite);
        }
        return found;
    }
    static void expectInsideAndApart(const std::vector<Named>& pieces) {
        const Box window = visible();
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Box& b = pieces[i].box;
            EXPECT_GE(b.x0, window.x0) << pieces[i].what;
            EXPECT_LE(b.x1, window.x1) << pieces[i].what;
            EXPECT_GE(b.y0, window.y0) << pieces[i].what;
            EXPECT_LE(b.y1, window.y1) << pieces[i].what;
            // Each pair is compared once. With a single piece this loop does not run and only the
            // window check remains, which is how the main page test uses it.
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(overlap(b, pieces[j].box)) << pieces[j].what << " and " << pieces[i].what;
        }
    }
    // A fixture member, so it exists for the whole test body while showShape switches its language
    // from pass to pass.
    LanguageApp m_app;
};

TEST_F(TopCornerTest, PrepareTopBarIsWholeAndApartWithTheWidestFigures) {
    for (const Shape& shape : kShapes) {
        for (const char* language : kLanguages) {
            for (int game = 0; game < kGameCount; ++game) {
                SCOPED_TRACE(std::string(shape.name) + " " + language + " " + kGameInfoTable[game].key);
                showShape(shape, language);
                // Gold and best score are stored after the restart and before createScene, so the
                // scene is built with the wide figures. The score goes into the current game's own
                // slot.
                setGold(kRichGold);
                ValueSystem::GetInstance()->setSecureData(kGameInfoTable[game].bestSlot, kHighBest);
                Global::GetInstance()->m_curGame = game;
                runScene(PrepareLayer::createScene());
                auto* layer = runningLayer<PrepareLayer>();
                ASSERT_NE(layer, nullptr);
                ASSERT_NE(layer->getSoundButton(), nullptr);
                ASSERT_NE(layer->getBestLabel(), nullptr);

                std::vector<Named> pieces;
                const std::vector<pm::Sprite*> coin = spritesShowing(layer, "coin.png");
                // Exactly one match also makes front() valid on the next line.
                ASSERT_EQ(coin.size(), 1u) << "the gold coin";
                pieces.push_back({"gold coin", worldBox(coin.front())});
                pieces.push_back({"gold count", worldBox(layer->getGoldLabel())});
                const std::string tagFrame =
                    std::string("best") + (language[0] == 'z' ? "_cn.png" : "_en.png");
                const std::vector<pm::Sprite*> tag = spritesShowing(layer, tagFrame);
                ASSERT_EQ(tag.size(), 1u) << "the best tag";
                pieces.push_back({"best tag", worldBox(tag.front())});
                pieces.push_back({"best score", worldBox(layer->getBestLabel())});
                pieces.push_back({"sound switch", worldBox(layer->getSoundButton())});
                expectInsideAndApart(pieces);
                // The story button's padded art pokes past the top in the tallest band, as it always
                // has: the bar's other pieces only keep off it.
                const float barY = visible().y1 - 90;
                // Counted because the loop checks nothing if it finds no button: without the
                // count, a story button moved out of the bar would pass unnoticed.
                int storyButtons = 0;
                for (pm::Node* child : layer->getMenu()->getChildren()) {
                    const Box b = worldBox(child);
                    // Menu items are told apart by height. With the window's top at 1136, barY is
                    // 1046: an item centred at 1000 is skipped, one centred at 1080 is taken as
                    // the story button. The sound switch is passed over, as it is already among
                    // the pieces and would overlap itself.
                    if (child == layer->getSoundButton() || (b.y0 + b.y1) / 2 < barY) continue;
                    ++storyButtons;
                    for (const Named& piece : pieces)
                        EXPECT_FALSE(overlap(b, piece.box)) << "the story button and " << piece.what;
                }
                EXPECT_EQ(storyButtons, 1);
            }
        }
    }
}

TEST_F(TopCornerTest, MainPageSoundSwitchIsWholeAndClearOfTheCarousel) {
    for (const Shape& shape : kShapes) {
        for (const char* language : kLanguages) {
            SCOPED_TRACE(std::string(shape.name) + " " + language);
            showShape(shape, language);
            // Set ahead of createScene, so the page is built with the intro marked as done.
            Global::GetInstance()->m_bIntroDone = true;
            runScene(HelloWorld::createScene());
            auto* page = runningLayer<HelloWorld>();
            ASSERT_NE(page, nullptr);
            ASSERT_NE(page->getSoundButton(), nullptr);
            const Box button = worldBox(page->getSoundButton());
            expectInsideAndApart({{"sound switch", button}});
            // The arrows' art reaches past the design's sides, so only their clearance is asked.
            for (const pm::Node* arrow : {static_cast<pm::Node*>(page->getLeftArrow()),
                                          static_cast<pm::Node*>(page->getRightArrow())})
                EXPECT_FALSE(overlap(worldBox(arrow), button)) << "an arrow";
            // Only overlap with the switch is asked of these buttons here, not their place in the
            // window.
            for (pm::Node* other : page->getRateMenu()->getChildren())
                EXPECT_FALSE(overlap(worldBox(other), button)) << "rate or rank";
        }
    }
}

}  // namespace
