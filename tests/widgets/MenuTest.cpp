// The touch menu's margins and modes and the sprite button's press feedback, with real touches
// through the view and dispatcher.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "tests/games/GameTestSupport.h"
#include "widgets/MenuAdvance.h"
#include "widgets/MenuItemSpritePro.h"

using namespace pm;

namespace {

// A 100 x 50 image without art, so only the geometry matters.
Node* image() {
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    return node;
}

// Collects what a touch causes: `sounds` takes each effect the engine reports, and the two `below`
// counters take the touches that got past the menu. Tests drive it with down, move, up and tap,
// then compare these records with the buttons' own counters.
class MenuTest : public gametest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The observer captures this fixture, so TearDown has to clear it; a later effect would
        // otherwise write into a `sounds` that no longer exists.
        SimpleAudioEngine::getInstance()->setEffectObserver([this](const std::string& file, float gain) {
            sounds.push_back({file, gain});
        });
    }
    void TearDown() override {
        SimpleAudioEngine::getInstance()->setEffectObserver(nullptr);
        EngineTest::TearDown();
    }

    // A button centred at (x, y) that counts its firings.
    MenuItemSpritePro* button(float x, float y, int* fired) {
        // The call-back keeps the bare pointer, so the counter must live as long as the button can
        // still fire.
        MenuItemSpritePro* item = MenuItemSpritePro::create(image(), [fired](Ref*) { ++*fired; });
        item->setPosition(x, y);
        return item;
    }

    // A scene with a touch recorder below and the menu on top.
    MenuAdvance* stage(const std::vector<MenuItem*>& items, int mode = kMenuModeNormal,
                       const Rect& margin = Rect(-2, -2, 2, 2)) {
        Vector<MenuItem*> list;
        for (MenuItem* item : items)
            list.pushBack(item);
        MenuAdvance* menu = MenuAdvance::createWithArray(list);
        menu->setPosition(0, 0);
        // Set before run() brings the scene on stage, because MenuAdvance::onEnter reads the mode
        // once to decide whether its listener swallows touches.
        menu->m_touchMode = mode;
        menu->m_touchMargin = margin;

        Scene* scene = Scene::create();
        Layer* below = Layer::create();
        auto* listener = EventListenerTouchOneByOne::create();
        // Returning true claims the touch, which is what brings the matching onTouchEnded. `below`
        // joins the scene before the menu, so the menu is asked first and belowBegan stays 0 for a
        // touch it swallows.
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++belowBegan;
            return true;
        };
        listener->onTouchEnded = [this](Touch*, Event*) { ++belowEnded; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                              below);
        scene->addChild(below);
        scene->addChild(menu);
        run(scene);
        return menu;
    }

    struct Sound {
        std::string file;
        float gain;
    };
    std::vector<Sound> sounds;
    int belowBegan = 0;
    int belowEnded = 0;
};

TEST_F(MenuTest, MarginWidensTheHitArea) {
    struct Case {
        Rect margin;
        float outside;
        bool hit;
    };
    const Case cases[] = {
        {Rect(-2, -2, 2, 2), 1.5f, true},
        {Rect(-2, -2, 2, 2), 2.5f, false},
        {Rect(-16, -16, 16, 16), 15.0f, true},
        {Rect(-16, -16, 16, 16), 16.5f, false},
    };
    // Button spans x 150..250, y 275..325; try each side.
    for (const Case& c : cases) {
        int fired = 0;
        stage({button(200, 300, &fired)}, kMenuModeNormal, c.margin);
        const Vec2 points[] = {
            {150 - c.outside, 300}, {250 + c.outside, 300}, {200, 275 - c.outside}, {200, 325 + c.outside}};
        for (const Vec2& p : points) {
            SCOPED_TRACE(std::to_string(c.outside) + " at " + std::to_string(p.x) + "," +
                         std::to_string(p.y));
            // One counter serves all four sides, so each tap is judged by its own increase.
            const int before = fired;
            tap(p.x, p.y);
            EXPECT_EQ(fired - before, c.hit ? 1 : 0);
        }
        // A fresh engine for each margin, torn down while `fired` is still in scope. The
        // framework's closing TearDown pairs with the last SetUp made here.
        TearDown();
        SetUp();
    }
}

TEST_F(MenuTest, NormalModeHighlightFollowsTheFinger) {
    int firedA = 0, firedB = 0;
    MenuItemSpritePro* a = button(200, 300, &firedA);
    MenuItemSpritePro* b = button(200, 500, &firedB);
    stage({a, b});

    down(200, 300);
    EXPECT_EQ(a->getColor(), Color3B(150, 150, 150));
    // Between the buttons: A ends at y 325 and B starts at 475, so the selection becomes empty
    // while the touch stays tracked. That is why the next move can still pick up B.
    move(200, 400);
    EXPECT_EQ(a->getColor(), Color3B(255, 255, 255));
    move(200, 500);
    EXPECT_EQ(b->getColor(), Color3B(150, 150, 150));
    EXPECT_TRUE(b->isSelected());
    up(200, 500);
    EXPECT_EQ(firedA, 0);
    EXPECT_EQ(firedB, 1);
    EXPECT_EQ(b->getColor(), Color3B(255, 255, 255));
    // One firing, one sound. The observer sees the name with its extension, which m_clickSound
    // leaves out, and the 0.5 gain that fire() passes on.
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].file, "sfx_swooshing.mp3");
    EXPECT_FLOAT_EQ(sounds[0].gain, 0.5f);
    // The menu swallowed the touch.
    EXPECT_EQ(belowBegan, 0);
}

TEST_F(MenuTest, AMenuRemovedMidPressTakesTouchesWhenAddedAgain) {
    int fired = 0;
    MenuAdvance* menu = stage({button(200, 300, &fired)});
    Node* parent = menu->getParent();
    down(200, 300);
    // Removal drops the parent's reference, so the test holds one of its own until the menu has a
    // parent again.
    menu->retain();
    menu->removeFromParent();
    step();
    // The menu's listener is gone by now, so this release cannot reset the press; leaving the
    // stage must have done it. Were the menu still tracking, onTouchBegan would refuse the tap
    // below and `fired` would stay 0.
    up(200, 300);
    parent->addChild(menu);
    menu->release();
    step();
    tap(200, 300);
    EXPECT_EQ(fired, 1);
}

TEST_F(MenuTest, ScrollModeLetsTheCarouselSeeTouchesAndSwipesCancel) {
    int fired = 0;
    stage({button(200, 300, &fired)}, kMenuModeScroll);

    // A tap with a little jitter fires, and the layer below sees it too.
    down(200, 300);
    // Each move is measured from the previous one: (3, 4) and then (3, -4) both have a squared
    // length of 25, under the limit of 64.
    move(203, 304);
    move(206, 300);
    up(206, 300);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(belowBegan, 1);
    EXPECT_EQ(belowEnded, 1);

    // A swipe whose first move is more than 8 points fires nothing.
    down(200, 300);
    // 9 points squared is 81, over 64, so the press is dropped. Coming back to the start does not
    // revive it, though the layer below still counts the touch.
    move(209, 300);
    move(200, 300);
    up(200, 300);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(belowBegan, 2);
}

// Firing happens inside onTouchBegan; the release only takes the highlight away, so neither the
// counter nor the sounds grow after it.
TEST_F(MenuTest, PressModeFiresOnTouchDownOnly) {
    int fired = 0;
    stage({button(200, 300, &fired)}, kMenuModePress);
    down(200, 300);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(sounds.size(), 1u);
    up(200, 300);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(sounds.size(), 1u);
}

// All three buttons share one spot. The search runs from the last child back, passing over `off`
// and `invisible` before it reaches `under`.
TEST_F(MenuTest, HiddenOrDisabledItemsOnTopNeverTakeTouches) {
    int below = 0, hidden = 0, disabled = 0;
    MenuItemSpritePro* under = button(200, 300, &below);
    MenuItemSpritePro* invisible = button(200, 300, &hidden);
    MenuItemSpritePro* off = button(200, 300, &disabled);
    invisible->setVisible(false);
    off->setEnabled(false);
    stage({under, invisible, off});
    tap(200, 300);
    EXPECT_EQ(below, 1);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(disabled, 0);

    // Nothing under the touch: the layer below gets it.
    tap(500, 900);
    // A count of exactly 1 also shows that the first tap, which hit a button, was swallowed.
    EXPECT_EQ(belowBegan, 1);
}

TEST_F(MenuTest, EmptyClickSoundIsSilentAndAHiddenParentBlocks) {
    int fired = 0;
    MenuAdvance* menu = stage({button(200, 300, &fired)});
    menu->m_clickSound.clear();
    tap(200, 300);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(sounds.empty());

    // The menu's own visible flag is still true here; the press is refused because onTouchBegan
    // looks at every ancestor too.
    menu->getParent()->setVisible(false);
    tap(200, 300);
    EXPECT_EQ(fired, 1);
}

TEST_F(MenuTest, FixedPriorityGoesBeforeTheSceneGraph) {
    int fired = 0;
    MenuItemSpritePro* item = button(200, 300, &fired);
    Vector<MenuItem*> list;
    list.pushBack(item);
    MenuAdvance* menu = MenuAdvance::createWithArray(list);
    menu->setPosition(0, 0);
    // Needed before run(), since onEnter chooses the kind of listener from this value.
    menu->m_fixedPriority = -2;

    // The menu is drawn behind a layer that would swallow every touch.
    Scene* scene = Scene::create();
    scene->addChild(menu);
    Layer* cover = Layer::create();
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch*, Event*) {
        ++belowBegan;
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, cover);
    // Added after the menu, so by scene-graph order the cover would be asked first and the button
    // would never fire.
    scene->addChild(cover);
    run(scene);

    tap(200, 300);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(belowBegan, 0);
    ASSERT_NE(menu->m_pTouchListener, nullptr);
    EXPECT_EQ(menu->m_pTouchListener->getFixedPriority(), -2);

    // Keeps the menu alive after its parent lets go, so that its listener pointer can still be
    // read.
    RefPtr<MenuAdvance> keep(menu);
    menu->removeFromParent();
    EXPECT_EQ(menu->m_pTouchListener, nullptr);
}

TEST_F(MenuTest, AFixedPriorityMenuMayLeaveTheStageFromItsOwnButton) {
    // A fixed-priority listener has no node for the dispatcher to hold, and the scene holds the
    // menu's only reference: the release that ends the touch must not touch a freed menu.
    for (int mode : {kMenuModeNormal, kMenuModeScroll}) {
        SCOPED_TRACE(mode);
        // SetUp does not empty the list, so without this the second mode would count two sounds.
        sounds.clear();
        int fired = 0;
        MenuAdvance* menu = MenuAdvance::create();
        MenuItemSpritePro* item = MenuItemSpritePro::create(image(), [&](Ref*) {
            ++fired;
            // Runs onExit, and with it the listener's removal, while onTouchEnded is still on the
            // call stack.
            menu->removeFromParent();
        });
        item->setPosition(200, 300);
        menu->addChild(item);
        menu->setPosition(0, 0);
        menu->m_fixedPriority = -2;
        menu->m_touchMode = mode;
        Scene* scene = Scene::create();
        scene->addChild(menu);
        run(scene);

        tap(200, 300);
        EXPECT_EQ(fired, 1);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
        // The click is played after the call-back returns, so a count of 1 shows that fire() ran
        // to its end on a menu already off the stage.
        EXPECT_EQ(sounds.size(), 1u);
        TearDown();
        SetUp();
    }
}

// The press grows the button by a tenth of its own scale: 0.8 becomes 0.88, not 1.1.
TEST_F(MenuTest, GrowPressedTwiceReturnsToItsStartingScale) {
    int fired = 0;
    MenuItemSpritePro* item = button(200, 300, &fired);
    item->setEffects(MenuItemSpritePro::kEffectGrow);
    item->setScale(0.8f);
    stage({item});

    down(200, 300);
    step(8);
    EXPECT_NEAR(item->getScale(), 0.88f, 1e-4);
    up(200, 300);
    // The second press lands while the scale is still between 0.88 and 0.8. Taking that passing
    // value as the resting scale would leave the button slightly larger after each quick press.
    step(2);  // shrinking back
    down(200, 300);
    step(3);
    up(200, 300);
    step(20);
    EXPECT_NEAR(item->getScale(), 0.8f, 1e-4);
    EXPECT_EQ(fired, 2);
    // Grow alone leaves the colour alone.
    EXPECT_EQ(item->getColor(), Color3B(255, 255, 255));
}

// Effects are flags and combine: the press lowers the button by 3 points, from 300 to 297, and
// greys it, and the release must restore the exact starting height.
TEST_F(MenuTest, SinkMovesDownWhilePressed) {
    int fired = 0;
    MenuItemSpritePro* item = button(200, 300, &fired);
    item->setEffects(MenuItemSpritePro::kEffectSink | MenuItemSpritePro::kEffectGrey);
    stage({item});
    down(200, 300);
    EXPECT_FLOAT_EQ(item->getPositionY(), 297);
    EXPECT_EQ(item->getColor(), Color3B(150, 150, 150));
    up(200, 299);
    EXPECT_FLOAT_EQ(item->getPositionY(), 300);
    EXPECT_EQ(fired, 1);
}

}  // namespace
