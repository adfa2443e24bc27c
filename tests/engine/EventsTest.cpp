/*
 * Sends touches and keys through the engine and checks which listeners hear them, in what order
 * and at which coordinates. Listeners built by listen() append "name:phase" entries to the
 * fixture's log, and a dispatch test compares that log with the expected sequence, so a missing,
 * extra or misplaced call shows up. Later tests change the frame size and check how frame pixels
 * map to design points under two resolution policies, the second through a fixture derived from
 * the first. The scene has to be running before layer() is used, because layers hang on it.
 */
#include "EngineTest.h"

using namespace pm;

namespace {
// A listener that records what reaches it.
EventListenerTouchOneByOne* listen(std::vector<std::string>& log, const std::string& name, bool claim,
                                   bool swallow) {
    // The log is captured by reference, so it must outlive the listener. The name and the claim
    // are copied, because callers pass temporaries. The claim becomes the result of onTouchBegan,
    // which decides whether later phases of that touch arrive.
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    l->onTouchBegan = [&log, name, claim](Touch*, Event*) {
        log.push_back(name + ":began");
        return claim;
    };
    l->onTouchMoved = [&log, name](Touch*, Event*) { log.push_back(name + ":moved"); };
    l->onTouchEnded = [&log, name](Touch*, Event*) { log.push_back(name + ":ended"); };
    l->onTouchCancelled = [&log, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
    return l;
}
}  // namespace

// Gives each test a running scene, its dispatcher and an empty log.
class EventsTest : public EngineTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since runScene() and the director's dispatcher are used
        // right after it.
        EngineTest::SetUp();
        scene = runScene();
        dispatcher = Director::getInstance()->getEventDispatcher();
    }
    // Attaches the layer to the running scene at once, so listeners bound to it are live. For
    // equal z the order of these calls matters: the later layer is in front.
    Layer* layer(int z) {
        Layer* l = Layer::create();
        scene->addChild(l, z);
        return l;
    }
    Scene* scene = nullptr;
    EventDispatcher* dispatcher = nullptr;
    std::vector<std::string> log;
};

// Registration order is shuffled on purpose of the check: only sorting by priority can give the
// expected log. No listener claims the touch, so it travels through all six: -5, -2, then the
// scene graph at z 5, the later z 0, the earlier z 0, and last +1.
TEST_F(EventsTest, PriorityOrderFixedNegativeThenFrontMostThenFixedPositive) {
    Layer* back = layer(0);
    Layer* front = layer(5);
    Layer* tieLater = layer(0);  // same z as back, added later: in front of it
    dispatcher->addEventListenerWithFixedPriority(listen(log, "fixed+1", false, false), 1);
    dispatcher->addEventListenerWithSceneGraphPriority(listen(log, "back", false, false), back);
    dispatcher->addEventListenerWithFixedPriority(listen(log, "fixed-2", false, false), -2);
    dispatcher->addEventListenerWithSceneGraphPriority(listen(log, "front", false, false), front);
    dispatcher->addEventListenerWithFixedPriority(listen(log, "fixed-5", false, false), -5);
    dispatcher->addEventListenerWithSceneGraphPriority(listen(log, "tie", false, false), tieLater);
    down(10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"fixed-5:began", "fixed-2:began", "front:began", "tie:began",
                                             "back:began", "fixed+1:began"}));
}

// A parent sits between its children: those with z 0 or more are asked before it, those with
// negative z after it. The parent registers first here, so registration order alone would give a
// different log.
TEST_F(EventsTest, ChildrenAreInFrontOfTheirParentAndNegativeZBehind) {
    Layer* parent = layer(0);
    Node* child = Node::create();
    Node* under = Node::create();
    parent->addChild(child, 0);
    parent->addChild(under, -1);
    dispatcher->addEventListenerWithSceneGraphPriority(listen(log, "parent", false, false), parent);
    dispatcher->addEventListenerWithSceneGraphPriority(listen(log, "under", false, false), under);
    dispatcher->addEventListenerWithSceneGraphPriority(listen(log, "child", false, false), child);
    down(1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"child:began", "parent:began", "under:began"}));
}

// Both listeners would claim, but the overlay at z 10 is asked first. Its swallowing claim ends
// the search, so the screen gets no "began" and therefore no "moved" or "ended" either.
TEST_F(EventsTest, SwallowingOverlayTakesTheTouchAndItsLaterPhases) {
    Layer* screen = layer(0);
    Layer* overlay = layer(10);
    dispatcher->addEventListenerWithSceneGraphPriority(listen(log, "screen", true, true), screen);
    dispatcher->addEventListenerWithSceneGraphPriority(listen(log, "overlay", true, true), overlay);
    down(5, 5);
    move(6, 6);
    up(6, 6);
    EXPECT_EQ(log, (std::vector<std::string>{"overlay:began", "overlay:moved", "overlay:ended"}));
}

// Two listeners can hold a claim on one touch when the front one does not swallow. Each then gets
// the end of the touch, in the same front to back order as the beginning.
TEST_F(EventsTest, NonSwallowingClaimLetsLowerListenersSeeTheTouch) {
    Layer* screen = layer(0);
    Layer* carousel = layer(10);
    dispatcher->addEventListenerWithSceneGraphPriority(listen(log, "screen", true, true), screen);
    dispatcher->addEventListenerWithSceneGraphPriority(listen(log, "carousel", true, false), carousel);
    down(5, 5);
    up(5, 5);
    EXPECT_EQ(log,
              (std::vector<std::string>{"carousel:began", "screen:began", "carousel:ended", "screen:ended"}));
}

// The listener is set to swallow but returns false from onTouchBegan. Without the claim, neither
// the move nor the end is delivered to it.
TEST_F(EventsTest, OnlyClaimedTouchesGetLaterPhases) {
    Layer* a = layer(0);
    dispatcher->addEventListenerWithSceneGraphPriority(listen(log, "a", false, true), a);
    down(1, 1);
    move(2, 2);
    up(2, 2);
    EXPECT_EQ(log, std::vector<std::string>{"a:began"});
}

TEST_F(EventsTest, ListenersOfNodesOffStageArePaused) {
    Layer* off = Layer::create();
    // Holds a reference of the test's own, so the layer survives both the time before it has a
    // parent and its removal from the scene.
    RefPtr<Layer> keep(off);
    dispatcher->addEventListenerWithSceneGraphPriority(listen(log, "off", true, true), off);
    down(1, 1);
    up(1, 1);
    EXPECT_TRUE(log.empty());
    scene->addChild(off);
    down(1, 1);
    EXPECT_EQ(log, std::vector<std::string>{"off:began"});
    // Taken off the stage while its claimed touch is still down. The listener pauses again, so the
    // following up adds nothing and the log stays at one entry.
    off->removeFromParentAndCleanup(false);
    up(1, 1);
    EXPECT_EQ(log.size(), 1u);
}

// A claim left behind by a lost touch must not attach itself to the next one. The first touch is
// claimed and its end is missed; the second is refused. If the old claim survived, the second
// touch's "moved" or "ended" could turn up in the log.
TEST_F(EventsTest, AClaimIsForgottenWhenItsTouchEndsUnseen) {
    Layer* a = layer(0);
    RefPtr<Layer> keep(a);
    // Captured by reference, so changing it between touches changes the listener's next answer.
    bool claim = true;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("began");
        return claim;
    };
    l->onTouchMoved = [&](Touch*, Event*) { log.push_back("moved"); };
    l->onTouchEnded = [&](Touch*, Event*) { log.push_back("ended"); };
    dispatcher->addEventListenerWithSceneGraphPriority(l, a);
    down(1, 1);
    a->removeFromParentAndCleanup(false);  // paused: the end goes unseen
    up(1, 1);
    scene->addChild(a);
    claim = false;
    down(1, 1);  // a new finger, possibly in the same memory as the old one
    move(2, 2);
    up(2, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"began", "began"}));
    EXPECT_TRUE(l->getClaimedTouches().empty());
}

// The dispatcher has to cope with its listener list and the scene graph changing under a running
// callback. The first touch still goes on to "b" after "a" has removed itself; the second finds
// only "b".
TEST_F(EventsTest, ListenerMayRemoveItselfAndItsNodeDuringItsCallback) {
    Layer* a = layer(5);
    Layer* b = layer(0);
    auto* la = EventListenerTouchOneByOne::create();
    la->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("a");
        // The running closure belongs to the listener being removed. After these two calls it uses
        // neither la nor a and just returns.
        dispatcher->removeEventListener(la);
        a->removeFromParent();
        return false;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(la, a);
    dispatcher->addEventListenerWithSceneGraphPriority(listen(log, "b", false, false), b);
    down(1, 1);
    up(1, 1);
    down(1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b:began", "b:began"}));
}

// A listener with fixed priority 3 comes after the scene graph, so if it joined the current pass
// it would hear the first touch right after "a". The expected log has it only after the second
// "a".
TEST_F(EventsTest, ListenerAddedDuringDispatchWaitsForTheNextTouch) {
    Layer* a = layer(0);
    auto* la = EventListenerTouchOneByOne::create();
    la->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("a");
        // The size is 1 only in the first callback, so just one extra listener is added.
        if (log.size() == 1)
            dispatcher->addEventListenerWithFixedPriority(listen(log, "new", false, false), 3);
        return false;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(la, a);
    down(1, 1, 1);
    down(1, 1, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "new:began"}));
}

TEST_F(EventsTest, EveryKeyboardListenerGetsEveryReleaseAndBackIsSix) {
    EXPECT_EQ(int(EventKeyboard::KeyCode::KEY_BACK), 6);
    std::vector<int> got;
    for (int i = 0; i < 2; ++i) {
        auto* k = EventListenerKeyboard::create();
        // Packs the listener index and the key code into one number: for code 6, listener 0 gives
        // 6 and listener 1 gives 106. The remainder by 100 is the code again, so the checks below
        // do not depend on which listener came first.
        k->onKeyReleased = [&got, i](EventKeyboard::KeyCode code, Event*) {
            got.push_back(i * 100 + int(code));
        };
        dispatcher->addEventListenerWithSceneGraphPriority(k, layer(i));
    }
    view->handleKey(EventKeyboard::KeyCode::KEY_BACK, true);
    EXPECT_TRUE(got.empty());
    view->handleKey(EventKeyboard::KeyCode::KEY_BACK, false);
    // An assertion and not an expectation, because the next lines index into the vector.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0] % 100, 6);
    EXPECT_EQ(got[1] % 100, 6);
}

// A finger key touches at the pointer (set by the host, else the last touch) while held, even with
// a dialog taking the keys; the other keys stay keys, and a release lifts the key's finger even if
// the key stopped being a finger in between.
TEST_F(EventsTest, FingerKeysTouchAtThePointerAndOtherKeysStayKeys) {
    // The finger-key hook reads this by reference at each call, so ENTER can change between finger
    // and key while it is held.
    bool enterIsFinger = false;
    HostHooks::setFingerKeys([&](int key) {
        return key == int(EventKeyboard::KeyCode::KEY_SPACE) ||
               (enterIsFinger && key == int(EventKeyboard::KeyCode::KEY_ENTER));
    });
    // Stands for a dialog that takes every key. SPACE must still touch, since a finger key is
    // turned into a touch and not offered as a key.
    HostHooks::setKeyInterceptor([](int, bool) { return true; });
    std::vector<Vec2> at;
    auto* touches = listen(log, "t", true, true);
    // Replaces the callback from listen() with one that also notes where the touch began; the
    // other phases keep logging as before.
    touches->onTouchBegan = [&](Touch* t, Event*) {
        log.push_back("t:began");
        at.push_back(t->getLocation());
        return true;
    };
    dispatcher->addEventListenerWithFixedPriority(touches, -1);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](EventKeyboard::KeyCode code, Event*) {
        log.push_back("key" + std::to_string(int(code)));
    };
    dispatcher->addEventListenerWithFixedPriority(keys, -1);

    intptr_t id = 0;
    float x = 100, y = 1036;  // 100 points up from the bottom of the 640 x 1136 frame
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
    // Forgets the host touch that placed the pointer. Only the log is cleared: at[0] still holds
    // that touch, so the one made by SPACE is at[1].
    log.clear();
    view->handleKey(EventKeyboard::KeyCode::KEY_SPACE, true);
    view->handleKey(EventKeyboard::KeyCode::KEY_SPACE, true);  // held: no second finger
    view->handleKey(EventKeyboard::KeyCode::KEY_SPACE, false);
    view->handleKey(EventKeyboard::KeyCode::KEY_ENTER, true);  // a key, which the dialog takes
    EXPECT_EQ(log, (std::vector<std::string>{"t:began", "t:ended"}));
    ASSERT_EQ(at.size(), 2u);
    EXPECT_FLOAT_EQ(at[1].x, 100);
    EXPECT_FLOAT_EQ(at[1].y, 100);

    HostHooks::setKeyInterceptor(nullptr);
    log.clear();
    enterIsFinger = true;
    // An explicit pointer overrides the last touch position. Since 568 is half of 1136, the
    // expected height is the same counted from the top or the bottom.
    view->setPointer(Vec2(320, 568));
    view->handleKey(EventKeyboard::KeyCode::KEY_ENTER, true);
    // ENTER turns back into a plain key before its release. The release must still end the touch
    // its press began, or that finger would stay down.
    enterIsFinger = false;
    view->handleKey(EventKeyboard::KeyCode::KEY_ENTER, false);
    view->handleKey(EventKeyboard::KeyCode::KEY_TAB, true);
    EXPECT_EQ(log, (std::vector<std::string>{"t:began", "t:ended", "key8"}));
    EXPECT_FLOAT_EQ(at.back().y, 568);

    // Held when the app leaves, the finger is cancelled.
    log.clear();
    view->handleKey(EventKeyboard::KeyCode::KEY_SPACE, true);
    // Ends the held finger as cancelled. The release of SPACE that follows has no finger left to
    // lift, so no "ended" is logged.
    view->cancelKeyFingers();
    view->handleKey(EventKeyboard::KeyCode::KEY_SPACE, false);
    EXPECT_EQ(log, (std::vector<std::string>{"t:began", "t:cancelled"}));
    HostHooks::setFingerKeys(nullptr);
}

TEST_F(EventsTest, TouchLocationsAreDesignPointsFromFramePixels) {
    // A 1280 x 1920 frame: no-border scale 2 (1920 / 1136 < 2), the width fits, the height overflows.
    view->setFrameSize(1280, 1920);
    EXPECT_FLOAT_EQ(view->getScaleX(), 2.0f);
    Size visible = view->getVisibleSize();
    EXPECT_FLOAT_EQ(visible.width, 640);
    EXPECT_FLOAT_EQ(visible.height, 960);
    // Of the 1136 design points 960 fit, so 176 are cut, half of them below: the visible area
    // starts at 88.
    EXPECT_FLOAT_EQ(view->getVisibleOrigin().y, (1136 - 960) / 2.0f);

    Vec2 seen;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        seen = t->getLocation();
        return true;
    };
    dispatcher->addEventListenerWithFixedPriority(l, -1);
    intptr_t id = 0;
    float x = 640, y = 0;  // top middle of the frame
    view->handleTouchesBegin(1, &id, &x, &y);
    // Frame pixels count y from the top, design points from the bottom. Pixel 640 at scale 2 is x
    // 320, and the top row is the upper edge of the visible area: 88 + 960 = 1048, which is 1136 -
    // 88.
    EXPECT_FLOAT_EQ(seen.x, 320);
    EXPECT_FLOAT_EQ(seen.y, 1136 - 88);
}

// No-border takes the larger of the two ratios. For 768 x 1024 these are 1.2 and about 0.9, so the
// scale is 1.2 and 1024 / 1.2, about 853, points of height show. For 1136 x 640 the width gives
// 1.775.
TEST_F(EventsTest, NoBorderScaleTableAndWideFrames) {
    struct Case {
        float fw, fh, scale, visW, visH;
    };
    for (Case c : {Case{640, 1136, 1, 640, 1136}, Case{768, 1024, 1.2f, 640, 1024 / 1.2f},
                   Case{1136, 640, 1775.0f / 1000, 640, 640 / 1.775f}}) {
        view->setFrameSize(c.fw, c.fh);
        EXPECT_NEAR(view->getScaleX(), c.scale, 1e-4) << c.fw << "x" << c.fh;
        EXPECT_NEAR(view->getVisibleSize().width, c.visW, 1e-3);
        EXPECT_NEAR(view->getVisibleSize().height, c.visH, 1e-3);
        // A round trip through both mappings must return the same point, whatever the scale and
        // the cut.
        Vec2 p = view->frameToDesign(view->designToFrame(Vec2(100, 700)));
        EXPECT_NEAR(p.x, 100, 1e-3);
        EXPECT_NEAR(p.y, 700, 1e-3);
    }
}

// The least a frame shows: the whole 640 width and a 4:3 frame's 853 1/3 of the height.
class ShowAtLeastTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        // The division is by 3.0f, so the least height is 853 1/3; whole-number division would
        // make it 853.
        view->setMinimumVisibleSize(640, 640 * 4 / 3.0f);
        view->setDesignResolutionSize(640, 1136, ResolutionPolicy::SHOW_AT_LEAST);
    }
};

// Covers widths from 640/1136 to 3/4 of the height, both ends included. In that range the two
// policies must agree exactly, so the checks use EXPECT_EQ and not a tolerance.
TEST_F(ShowAtLeastTest, ScreensThatNoBorderServesKeepItsNumbersBitForBit) {
    GLView* noBorder = GLView::create("no border");
    noBorder->setDesignResolutionSize(640, 1136, ResolutionPolicy::NO_BORDER);
    // The three bands, their edges, and shapes between them.
    for (Size f : {Size(640, 1136), Size(640, 960), Size(768, 1024), Size(1536, 2048), Size(800, 1280),
                   Size(1000, 1334), Size(600, 1065), Size(1200, 1200 * 1136 / 640)}) {
        SCOPED_TRACE(std::to_string(int(f.width)) + "x" + std::to_string(int(f.height)));
        view->setFrameSize(f.width, f.height);
        noBorder->setFrameSize(f.width, f.height);
        EXPECT_EQ(view->getScaleX(), noBorder->getScaleX());
        EXPECT_EQ(view->getScaleY(), noBorder->getScaleY());
        EXPECT_EQ(view->getVisibleOrigin(), noBorder->getVisibleOrigin());
        EXPECT_EQ(view->getVisibleSize(), noBorder->getVisibleSize());
        EXPECT_FALSE(view->hasBars());
        const Vec2 px(f.width * 0.3f, f.height * 0.8f);
        EXPECT_EQ(view->frameToDesign(px), noBorder->frameToDesign(px));
    }
}

// The expected boxes follow from the scale. At 1920 x 1080 it is 1080 / 853 1/3 = 1.265625, so 640
// points take 810 pixels and (1920 - 810) / 2 = 555 remain on each side. At 1080 x 1920 it is
// 1.6875, and 1136 points take 1917 pixels, leaving 1.5 above and below.
TEST_F(ShowAtLeastTest, OtherShapesShowTheWholeWidthAndEnoughHeightWithBars) {
    struct Case {
        float fw, fh;
        Rect visible;  // design points
        Rect inFrame;  // frame pixels, origin bottom left
    };
    const float least = 640 * 4 / 3.0f;
    const Case cases[] = {
        // Tall phones: the width sets the scale, bars above and below.
        {1170, 2532, Rect(0, 0, 640, 1136),
         Rect(0, (2532 - 1136 * 1170 / 640.0f) / 2, 1170, 1136 * 1170 / 640.0f)},
        {1080, 2400, Rect(0, 0, 640, 1136),
         Rect(0, (2400 - 1136 * 1080 / 640.0f) / 2, 1080, 1136 * 1080 / 640.0f)},
        {360, 800, Rect(0, 0, 640, 1136), Rect(0, (800 - 1136 * 0.5625f) / 2, 360, 1136 * 0.5625f)},
        // 16:9 is a hair taller than the design: bars of a pixel and a half.
        {1080, 1920, Rect(0, 0, 640, 1136), Rect(0, 1.5f, 1080, 1917)},
        // Landscape and squarer than 4:3: the 853 1/3 points set the scale, bars beside.
        {1920, 1080, Rect(0, (1136 - least) / 2, 640, least), Rect(555, 0, 810, 1080)},
        {2048, 1536, Rect(0, (1136 - least) / 2, 640, least), Rect(448, 0, 1152, 1536)},
        {1000, 1000, Rect(0, (1136 - least) / 2, 640, least), Rect(125, 0, 750, 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.fw)) + "x" + std::to_string(int(c.fh)));
        view->setFrameSize(c.fw, c.fh);
        const Vec2 o = view->getVisibleOrigin();
        const Size s = view->getVisibleSize();
        EXPECT_NEAR(o.x, c.visible.origin.x, 1e-3);
        EXPECT_NEAR(o.y, c.visible.origin.y, 1e-3);
        EXPECT_NEAR(s.width, c.visible.size.width, 1e-3);
        EXPECT_NEAR(s.height, c.visible.size.height, 1e-3);
        const Rect r = view->getVisibleFrameRect();
        EXPECT_NEAR(r.origin.x, c.inFrame.origin.x, 1e-2);
        EXPECT_NEAR(r.origin.y, c.inFrame.origin.y, 1e-2);
        EXPECT_NEAR(r.size.width, c.inFrame.size.width, 1e-2);
        EXPECT_NEAR(r.size.height, c.inFrame.size.height, 1e-2);
        EXPECT_TRUE(view->hasBars());
        // The corners of what is shown land on the corners of the box in the frame.
        const Vec2 low = view->designToFrame(o);
        EXPECT_NEAR(low.x, r.getMinX(), 1e-2);
        // designToFrame() counts y from the top and the frame rectangle from the bottom, so one of
        // them is flipped before they are compared.
        EXPECT_NEAR(c.fh - low.y, r.getMinY(), 1e-2);
    }
}

TEST_F(ShowAtLeastTest, AFingerPutDownOnABarIsNotTheGames) {
    view->setFrameSize(1920, 1080);  // the design's 810 pixels between x 555 and 1365
    Vec2 seen;
    auto* l = listen(log, "game", true, false);
    l->onTouchBegan = [&](Touch* t, Event*) {
        seen = t->getLocation();
        log.push_back("game:began");
        return true;
    };
    dispatcher->addEventListenerWithFixedPriority(l, -1);
    intptr_t id = 1;
    float x = 100, y = 540;
    // Pixel 100 lies left of 555, on the bar. The beginning is dropped, and the move and end with
    // the same id have no touch to continue.
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesMove(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(log.empty()) << log.front();

    // On the design it counts, mapped to its design point; dragged into a bar it is still followed.
    x = 960;
    view->handleTouchesBegin(1, &id, &x, &y);
    // (960 - 555) / 1.265625 = 320, and the middle row of the frame is the middle of the design,
    // 568.
    EXPECT_NEAR(seen.x, 320, 1e-3);
    EXPECT_NEAR(seen.y, 568, 1e-3);
    // Past 1365, on the right bar. The bar test applies to where a finger goes down, so this touch
    // keeps its moves and its end.
    x = 1800;
    view->handleTouchesMove(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
    EXPECT_EQ(log, (std::vector<std::string>{"game:began", "game:moved", "game:ended"}));

    // The design's own edge is not a bar.
    log.clear();
    x = 555;
    view->handleTouchesBegin(1, &id, &x, &y);
    EXPECT_EQ(log, (std::vector<std::string>{"game:began"}));
    // Lifts the finger so that no touch is left down when the test ends.
    view->handleTouchesCancel(1, &id, &x, &y);
}
