/*
 * Checks the two picture overlays, the story of the current game and the promotion card, from the
 * choice of their picture to the way they close. Both open through Global, need a step to enter
 * the scene and are then looked up by tag. The language comes from an application object owned by
 * the fixture, and the overlays turn it into the suffix of a frame name. Positions and opacities
 * are read at chosen moments, because both the card's entrance and its exit are animated.
 */
#include <gtest/gtest.h>

#include "OverlayTestSupport.h"
#include "core/Global.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Application.h"
#include "games/GameCatalogue.h"
#include "overlays/PromoteLayer.h"
#include "overlays/StoryLayer.h"
#include "screens/PrepareLayer.h"
#include "widgets/MenuAdvance.h"
#include "widgets/MenuItemSpritePro.h"

namespace {

// Gives Utility its language.
class LanguageApp : public pm::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
};

// GoogleTest builds a new fixture for each test and SetUp puts the language back to English, so a
// test that ends in Chinese does not affect the next one.
class StoryPromoteTest : public overlaytest::OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        m_app.setCurrentLanguageCode("en");
    }
    StoryLayer* openStory() {
        Global::GetInstance()->showLayer_story();
        step();
        return overlay<StoryLayer>(kTagOverlayStory);
    }
    PromoteLayer* openPromote(int page) {
        Global::GetInstance()->showLayer_promote(page);
        step();
        return overlay<PromoteLayer>(kTagOverlayPromote);
    }
    LanguageApp m_app;
};

TEST_F(StoryPromoteTest, TheStoryPictureIsTheGameNumberInThePlayersLanguage) {
    struct Case {
        int game;
        const char* language;
        const char* picture;
    };
    // The picture number is the game index plus one, so game 11 gives 12, and the language code zh
    // becomes the suffix cn.
    const Case cases[] = {{0, "en", "1_en.png"},
                          {kGameCat, "en", "6_en.png"},
                          {kGameCat, "zh", "6_cn.png"},
                          {11, "zh", "12_cn.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        m_app.setCurrentLanguageCode(c.language);
        openPlainScreen();
        // Game, language and atlas are all in place before the story opens, since it picks its
        // picture by frame name on opening.
        Global::GetInstance()->m_curGame = c.game;
        pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(GameCatalogue::atlasName(c.game));
        StoryLayer* story = openStory();
        ASSERT_NE(story, nullptr);
        EXPECT_EQ(story->getPictureName(), c.picture);
        EXPECT_EQ(story->getPicture()->getContentSize(), pm::Size(320, 568)) << "the frame was found";
        // A frame of 320 by 568 at scale 2 covers 640 by 1136.
        EXPECT_FLOAT_EQ(story->getPicture()->getScale(), 2.0f);
    }
}

TEST_F(StoryPromoteTest, TapsOutsideTheStoryCloseButtonDoNothing) {
    overlaytest::CountingLayer* screen = openPlainScreen();
    StoryLayer* story = openStory();
    advance(0.5f);
    EXPECT_EQ(story->getTouchPriority(), -200);
    EXPECT_EQ(story->getMenu()->m_fixedPriority, -201);
    pm::Node* close = story->getMenu()->getChildren().at(0);
    ASSERT_EQ(close->getPosition(), pm::Vec2(560, 898));
    // The button's right edge is its centre plus half its width; the taps at 20 and 12 points
    // beyond it fall on either side of the 16-point margin.
    const float right = 560 + close->getContentSize().width / 2;
    // The points are the middle of the picture, two places near opposite corners and one just past
    // the close button's margin.
    for (pm::Vec2 p :
         {pm::Vec2(320, 568), pm::Vec2(20, 20), pm::Vec2(620, 1100), pm::Vec2(right + 20, 898)}) {
        SCOPED_TRACE(p.x);
        tap(p);
        step();
        EXPECT_EQ(overlay<StoryLayer>(kTagOverlayStory), story);
        EXPECT_FALSE(story->isClosing());
    }
    // The story swallows even the taps it ignores, so none may reach the screen below.
    EXPECT_EQ(screen->touches, 0);
    // The picture fills the screen; the close button must be drawn over it to be seen.
    EXPECT_GT(story->getMenu()->getLocalZOrder(), story->getPicture()->getLocalZOrder());
    tap(pm::Vec2(right + 12, 898));  // inside the 16-point margin
    EXPECT_TRUE(story->isClosing());
    advance(0.5f);
    EXPECT_EQ(overlay<StoryLayer>(kTagOverlayStory), nullptr);
    EXPECT_EQ(screen->touches, 0);
}

TEST_F(StoryPromoteTest, ThePrepareScreensStoryButtonOpensTheStory) {
    freshStage();
    Global::GetInstance()->m_curGame = kGameCat;
    runScene(PrepareLayer::createScene());
    // This taps a fixed point of the prepare screen instead of asking for the button, so moving
    // the story button there breaks this test.
    tap(pm::Vec2(570, 1091));
    StoryLayer* story = overlay<StoryLayer>(kTagOverlayStory);
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->getPictureName(), "6_en.png");
    EXPECT_EQ(story->getPicture()->getContentSize(), pm::Size(320, 568));
    // The back key is the story's, not the prepare screen's.
    backKey();
    EXPECT_TRUE(story->isClosing());
    // A full second leaves time for the prepare screen to go away, had it acted on the same key.
    advance(1.0f);
    EXPECT_NE(runningLayer<PrepareLayer>(), nullptr);
}

TEST_F(StoryPromoteTest, TheCardShowsItsPageAndRisesWhileFadingIn) {
    struct Case {
        int page;
        const char* card;
    };
    // Page 0 has no card of its own and gets the one of page 3.
    const Case cases[] = {{1, "promote_vobi_en.png"},
                          {2, "promote_kranto_en.png"},
                          {3, "promote_pellagrin_en.png"},
                          {0, "promote_pellagrin_en.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        openPlainScreen();
        PromoteLayer* layer = openPromote(c.page);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getCardName(), c.card);
        MenuItemSpritePro* card = layer->getCard();
        EXPECT_GT(card->getContentSize().width, 100) << "the frame was found";
        // One step after opening, the card is still on its way: partly transparent and below its
        // resting height of 568.
        EXPECT_LT(card->getOpacity(), 255);
        EXPECT_LT(card->getPositionY(), 568);
        advance(0.35f);
        EXPECT_EQ(card->getPosition(), pm::Vec2(320, 568));
        EXPECT_EQ(card->getOpacity(), 255);
        // The close button sits inside the card's top-right corner.
        MenuItemSpritePro* close = layer->getCloseCard();
        // The card's centre plus half its size is its corner; taking off half the close button's
        // own size makes the two corners meet.
        const pm::Size cs = card->getContentSize(), xs = close->getContentSize();
        EXPECT_EQ(close->getPosition(),
                  pm::Vec2(320 + cs.width / 2 - xs.width / 2, 568 + cs.height / 2 - xs.height / 2));
        EXPECT_EQ(close->getOpacity(), 255);
    }
    // The name is worked out from the language at the time of the call and needs no open layer.
    m_app.setCurrentLanguageCode("zh");
    EXPECT_EQ(PromoteLayer::cardName(2), "promote_kranto_cn.png");
}

TEST_F(StoryPromoteTest, TheCardOpensTheStorePageAndStaysTheCloseButtonLetsItFall) {
    overlaytest::CountingLayer* screen = openPlainScreen();
    PromoteLayer* layer = openPromote(2);
    advance(0.35f);
    // With its centre at 320, 568 the card also covers this point 68 below it.
    tap(pm::Vec2(320, 500));
    EXPECT_EQ(m_bridge.countOf("promoteOther"), 1);
    EXPECT_EQ(overlay<PromoteLayer>(kTagOverlayPromote), layer);
    tap(pm::Vec2(30, 30));  // beside the card
    // The count stays at 1, so a tap beside the card neither opens the page nor closes the layer.
    EXPECT_EQ(m_bridge.countOf("promoteOther"), 1);
    EXPECT_EQ(screen->touches, 0);

    tap(worldOf(layer->getCloseCard()));
    EXPECT_TRUE(layer->isClosing());
    // A tenth of a second into the exit, position, card opacity and dimmer must all have left
    // their resting values; 0.15 s later the layer is gone.
    advance(0.1f);
    EXPECT_LT(layer->getCard()->getPositionY(), 568);
    EXPECT_LT(layer->getCard()->getOpacity(), 255);
    EXPECT_LT(layer->getDimmer()->getOpacity(), 200);
    advance(0.15f);
    EXPECT_EQ(overlay<PromoteLayer>(kTagOverlayPromote), nullptr);
    EXPECT_EQ(PromoteLayer::getClassInstance(), nullptr);
}

}  // namespace
