/*
 * Drives menus, scene changes and the frame loop through simulated touches and steps of 1/60 s.
 * The button helper builds items that write their name to a log owned by the test, so the log
 * shows which callbacks ran and in what order. Scene changes are requested from the Director and
 * then given steps to take effect before the running scene is examined.
 */
#include "EngineTest.h"

using namespace pm;

namespace {
class MainLayer : public Layer {
public:
    static MainLayer* create() {
        auto* l = new MainLayer();
        l->init();
        l->autorelease();
        return l;
    }
};
}  // namespace

class SceneFlowTest : public EngineTest {
protected:
    // The callback holds log by reference, so the log must outlive the item, while the name is
    // copied. Normal, selected and disabled images are separate sprites because the item switches
    // their visibility individually.
    MenuItemSprite* button(std::vector<std::string>& log, const std::string& name, Vec2 at) {
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas2.plist");
        auto* item = MenuItemSprite::create(
            Sprite::createWithSpriteFrameName("plain.png"), Sprite::createWithSpriteFrameName("turned.png"),
            Sprite::createWithSpriteFrameName("plain.png"), [&log, name](Ref*) { log.push_back(name); });
        item->setPosition(at);
        return item;
    }
};

TEST_F(SceneFlowTest, MenuFiresOnReleaseOverAnEnabledVisibleItem) {
    Scene* scene = runScene();
    std::vector<std::string> log;
    MenuItemSprite* a = button(log, "a", Vec2(100, 100));  // 16 x 8 around (100, 100)
    MenuItemSprite* b = button(log, "b", Vec2(100, 100));  // on top of a
    Menu* menu = Menu::create(a, b, nullptr);
    // With the menu at the origin, item positions equal touch coordinates.
    menu->setPosition(0, 0);
    scene->addChild(menu);

    down(101, 101);
    EXPECT_TRUE(b->isSelected());
    EXPECT_TRUE(b->getSelectedImage()->isVisible());
    EXPECT_FALSE(b->getNormalImage()->isVisible());
    up(101, 101);
    EXPECT_EQ(log, std::vector<std::string>{"b"});
    EXPECT_FALSE(b->isSelected());

    // b is first disabled, then enabled but hidden; both times the touch falls through to a, so
    // the log reads b, a, a.
    b->setEnabled(false);
    EXPECT_TRUE(b->getDisabledImage()->isVisible());
    down(101, 101);
    up(101, 101);
    b->setEnabled(true);
    b->setVisible(false);
    down(101, 101);
    up(101, 101);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "a"}))
        << "disabled or hidden items on top are passed over";

    down(300, 300);  // on no item: not taken
    up(300, 300);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(SceneFlowTest, AnItemTakenOutOfTheMenuDuringATouchIsNotActivated) {
    Scene* scene = runScene();
    std::vector<std::string> log;
    const std::vector<std::pair<const char*, std::function<void(Menu*, MenuItem*)>>> removals = {
        {"one", [](Menu* m, MenuItem* item) { m->removeChild(item, true); }},
        {"all", [](Menu* m, MenuItem*) { m->removeAllChildren(); }},
    };
    for (const auto& removal : removals) {
        SCOPED_TRACE(removal.first);
        log.clear();
        // The removal drops the menu's reference in the middle of the touch; this one keeps the
        // item alive until after the release.
        RefPtr<MenuItemSprite> item(button(log, removal.first, Vec2(50, 50)));
        Menu* menu = Menu::createWithItem(item.get());
        menu->setPosition(0, 0);
        scene->addChild(menu);
        down(50, 50);
        removal.second(menu, item.get());
        up(50, 50);
        EXPECT_TRUE(log.empty());
        menu->removeFromParent();
    }
}

TEST_F(SceneFlowTest, MenuCallbackMayReplaceTheSceneAndRemoveTheMenu) {
    Scene* scene = runScene();
    std::vector<std::string> log;
    MenuItemSprite* a = button(log, "a", Vec2(50, 50));
    Menu* menu = Menu::createWithItem(a);
    menu->setPosition(0, 0);
    scene->addChild(menu);
    // The menu is taken out of the scene while it is still running its own item's callback, so
    // whatever follows the callback must cope with the menu having lost its parent.
    a->setCallback([&](Ref*) {
        log.push_back("fired");
        menu->removeFromParent();
        Director::getInstance()->replaceScene(Scene::create());
    });
    down(50, 50);
    up(50, 50);
    step(2);
    EXPECT_EQ(log, std::vector<std::string>{"fired"});
    EXPECT_NE(Director::getInstance()->getRunningScene(), scene);
}

TEST_F(SceneFlowTest, FadeTransitionSwapsScenesAfterItsDurationAndBlocksTouches) {
    Scene* first = runScene();
    // Keeps first alive after the Director lets go of it, because isRunning is read at the end.
    RefPtr<Scene> keepFirst(first);
    first->addChild(MainLayer::create());
    Scene* second = Scene::create();
    second->addChild(Layer::create());
    Director::getInstance()->replaceScene(TransitionFade::create(0.6f, second));
    step(1);
    auto* transition = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(transition, nullptr);
    EXPECT_FALSE(Director::getInstance()->getEventDispatcher()->isEnabled());
    EXPECT_TRUE(second->isRunning());
    step(15);  // fading out: 0.23 s of the 0.3 s half
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    // About 0.6 s in by now, past the 0.3 s midpoint where the visible scene changes; the 5 steps
    // after this let the fade finish.
    step(20);
    EXPECT_TRUE(second->isVisible());
    step(5);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), second);
    EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled());
    EXPECT_FALSE(first->isRunning());
}

TEST_F(SceneFlowTest, ASecondFadeDuringTheFirstStillEndsOnItsScene) {
    runScene();
    Scene* middle = Scene::create();
    Scene* last = Scene::create();
    RefPtr<Scene> keepMiddle(middle), keepLast(last);
    Node* ticking = Node::create();
    middle->addChild(ticking);
    // Repeats forever so that it cannot stop by itself: a single 1 s move could end within the 70
    // steps and hide a scene that was still ticking.
    ticking->runAction(RepeatForever::create(MoveBy::create(1, Vec2(60, 0))));
    Director::getInstance()->replaceScene(TransitionFade::create(0.6f, middle));
    step(10);
    Director::getInstance()->replaceScene(TransitionFade::create(0.6f, last));
    step(60);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), last);
    EXPECT_TRUE(last->isRunning());
    EXPECT_FALSE(middle->isRunning()) << "the abandoned incoming scene left with its transition";
    // An action still running would move the node 10 units in the next 10 steps.
    float x = ticking->getPositionX();
    step(10);
    EXPECT_EQ(ticking->getPositionX(), x) << "and its actions stopped";
    EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled());
}

TEST_F(SceneFlowTest, StoppedFrameLoopRunsNothingAndEndStopsTheApp) {
    Scene* scene = runScene();
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(1, Vec2(60, 0)));
    Director* d = Director::getInstance();
    d->stopAnimation();
    step(30);
    EXPECT_EQ(n->getPositionX(), 0);
    d->startAnimation();
    // 60 units a second is one per step, and the first step only starts the action, so 31 steps
    // give 30. Counting the 30 stopped steps as well would give about 60.
    step(31);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3) << "no jump after the pause";
    d->end();
    step(1);
    EXPECT_TRUE(d->isEnded());
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_TRUE(view->windowShouldClose());
}
