/*
 * Checks timed callbacks, per-frame updates and basic node behaviour by advancing the engine frame
 * by frame and reading plain counters or logs. The scheduler tests share a counting node that is
 * already a child of the running scene, so its timers run from the first step. The node tests
 * build small trees of their own and mostly ask for results directly, without running frames. New
 * nodes start out owned by the autorelease pool, so whatever must outlive a frame is given to a
 * parent or held in a RefPtr first.
 */
#include <thread>

#include "EngineTest.h"

using namespace pm;

namespace {
// A node that counts its selector runs.
class Counter : public Node {
public:
    static Counter* create() {
        auto* c = new Counter();
        // The pool gives up its reference when the frame ends, so a caller has to attach or hold
        // the node before stepping.
        c->autorelease();
        return c;
    }
    void tick(float) { ++ticks; }
    void once(float dt) {
        ++onces;
        lastDt = dt;
    }
    void selfStop(float) {
        ++ticks;
        // Removes the timer whose callback is still running, so the scheduler has to cope with its
        // entry going away in mid-call.
        unschedule(schedule_selector(Counter::selfStop));
    }
    void update(float) override { ++updates; }
    int ticks = 0, onces = 0, updates = 0;
    float lastDt = 0;
};
}  // namespace

class SchedulerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        counter = Counter::create();
        // The running scene now holds the counter, which keeps it alive across steps and lets its
        // timers run.
        scene->addChild(counter);
    }
    Scene* scene = nullptr;
    Counter* counter = nullptr;
};

TEST_F(SchedulerTest, RepeatNRunsNPlusOneTimes) {
    struct Case {
        unsigned repeat;
        float interval;
        int expected;
    };
    // The count given is of repeats after the first run, so 2 means 3 runs. Interval 0 runs on
    // each frame. The longest case needs about 0.3 s, well inside the 120 frames stepped.
    for (Case c : {Case{0, 0.1f, 1}, Case{2, 0.1f, 3}, Case{4, 0, 5}}) {
        counter->ticks = 0;
        counter->schedule(schedule_selector(Counter::tick), c.interval, c.repeat, 0);
        step(120);
        EXPECT_EQ(counter->ticks, c.expected) << "repeat " << c.repeat;
        // A finished timer takes itself off the scheduler, which also lets the next case schedule
        // the same selector afresh.
        EXPECT_FALSE(counter->isScheduled(schedule_selector(Counter::tick)));
    }
}

TEST_F(SchedulerTest, IntervalDelayAndOnce) {
    // The frame of scheduling does not count; then every 0.5 s.
    counter->schedule(schedule_selector(Counter::tick), 0.5f);
    // One frame arms the timer and 30 frames of 1/60 s make up the 0.5 s, hence 31. The second run
    // needs only 30.
    step(31);
    EXPECT_EQ(counter->ticks, 1);
    step(30);
    EXPECT_EQ(counter->ticks, 2);

    counter->scheduleOnce(schedule_selector(Counter::once), 0.2f);
    // 0.2 s is 12 frames after the arming one, so 12 steps are one short. Two more reach the due
    // frame with one to spare for rounding.
    step(12);
    EXPECT_EQ(counter->onces, 0);
    step(2);
    EXPECT_EQ(counter->onces, 1);
    EXPECT_NEAR(counter->lastDt, 0.2f, 1e-6);
    step(30);
    EXPECT_EQ(counter->onces, 1);
}

TEST_F(SchedulerTest, UnscheduleFromInsideTheCallback) {
    counter->schedule(schedule_selector(Counter::selfStop));
    step(10);
    EXPECT_EQ(counter->ticks, 1);
}

TEST_F(SchedulerTest, UpdateRunsEveryFrameAfterActions) {
    std::vector<std::string> order;
    counter->runAction(RepeatForever::create(Sequence::create(
        CallFunc::create([&] { order.push_back("action"); }), DelayTime::create(0), nullptr)));
    counter->schedule([&](float) { order.push_back("timer"); }, "t");
    counter->scheduleUpdate();
    step(1);  // the timer's first frame only arms it
    order.clear();
    step(1);
    // The update ran on both frames, whereas the timer spent the first one arming. The counter is
    // not cleared with the log, so it shows 2.
    EXPECT_EQ(counter->updates, 2);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order.front(), "action");
    EXPECT_EQ(order.back(), "timer");
}

TEST_F(SchedulerTest, OffStageNodesArePausedAndRemovalStopsEverything) {
    Counter* loose = Counter::create();
    // Without this reference the loose node would die with the pool on the first step, and again
    // on leaving its parent.
    RefPtr<Counter> keep(loose);
    loose->scheduleUpdate();
    step(5);
    EXPECT_EQ(loose->updates, 0);
    scene->addChild(loose);
    step(5);
    // Updates need no arming frame: five frames on stage give exactly five calls, and the five
    // spent off stage are not made up for.
    EXPECT_EQ(loose->updates, 5);
    loose->removeFromParent();
    step(5);
    EXPECT_EQ(loose->updates, 5);
}

TEST_F(SchedulerTest, WorkerThreadsHandWorkToTheMainThread) {
    std::thread::id mainId = std::this_thread::get_id(), ranOn;
    bool ran = false;
    std::thread worker([&] {
        Director::getInstance()->getScheduler()->performFunctionInMainThread([&] {
            ran = true;
            ranOn = std::this_thread::get_id();
        });
    });
    // Joining first means the flags are read with no other thread running. The work must still be
    // waiting then, which shows that the worker only queued it.
    worker.join();
    EXPECT_FALSE(ran);
    step(1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(ranOn, mainId);
}

class NodeTest : public EngineTest {};

TEST_F(NodeTest, ZOrderTiesKeepArrivalOrder) {
    Node* parent = Node::create();
    RefPtr<Node> keep(parent);
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, 0);
    parent->addChild(c, 1);
    parent->addChild(d, -1);
    // No frame visits this parent, so the sort is asked for by hand before the order is read.
    parent->sortAllChildren();
    std::vector<Node*> got(parent->getChildren().begin(), parent->getChildren().end());
    EXPECT_EQ(got, (std::vector<Node*>{d, b, a, c}));
    // Reordering makes the node the last arrival among its equals.
    a->setLocalZOrder(1);
    parent->reorderChild(a, 1);
    parent->sortAllChildren();
    got.assign(parent->getChildren().begin(), parent->getChildren().end());
    EXPECT_EQ(got, (std::vector<Node*>{d, b, c, a}));
}

TEST_F(NodeTest, ColourAndOpacityCascadeOnlyWhenEnabled) {
    Node* parent = Node::create();
    RefPtr<Node> keep(parent);
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setColor(Color3B(150, 150, 150));
    parent->setOpacity(128);
    // Cascading is off by default, so the child keeps its own white and 255.
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);

    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(150, 150, 150));
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B::WHITE) << "the child does not cascade itself";

    child->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    // Integer steps: 128 * 128 / 255 is 64 for the child, and the grandchild's own 255 scaled by
    // 64 stays 64.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128 * 128 / 255 * 255 / 255);
    EXPECT_EQ(child->getOpacity(), 128) << "the real value is kept";

    Sprite* late = Sprite::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedColor(), Color3B(150, 150, 150));
    // A child added late takes on the parent's values at once, down to its vertices. The colour
    // stays 150 and is not multiplied by the alpha of 128.
    EXPECT_EQ(late->getQuad().bl.colors, Color4B(150, 150, 150, 128));
}

TEST_F(NodeTest, TransformsAndSpaceConversions) {
    Node* parent = Node::create();
    RefPtr<Node> keep(parent);
    parent->setPosition(100, 200);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(10, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 0);
    child->setRotation(90);  // clockwise
    parent->addChild(child);

    // The child's local (0, 0) is its bottom-left corner, 5 left and 10 below its anchor.
    Vec2 w = child->convertToWorldSpace(Vec2(0, 0));
    // Rotating (-5, -10) by 90 degrees clockwise gives (-10, 5); then scale 2 and offsets.
    EXPECT_NEAR(w.x, 100 + 2 * (10 - 10), 1e-4);
    EXPECT_NEAR(w.y, 200 + 2 * (0 + 5), 1e-4);
    Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    // The AR form measures from the anchor, so zero maps to the child's position: 100 + 2 * 10 =
    // 120.
    EXPECT_NEAR(child->convertToWorldSpaceAR(Vec2()).x, 120, 1e-4);

    // The box is in the parent's space, so the parent's scale is left out. Turned by 90 degrees,
    // 10 x 20 becomes 20 x 10 centred on (10, 0).
    Rect bb = child->getBoundingBox();
    EXPECT_NEAR(bb.origin.x, 0, 1e-4);
    EXPECT_NEAR(bb.origin.y, -5, 1e-4);
    EXPECT_NEAR(bb.size.width, 20, 1e-4);
    EXPECT_NEAR(bb.size.height, 10, 1e-4);

    child->setRotation(0);
    child->ignoreAnchorPointForPosition(true);
    // The position now names the bottom-left corner. With the anchor in play the origin would be
    // (5, -10).
    EXPECT_EQ(child->getBoundingBox().origin, Vec2(10, 0));
}

TEST_F(NodeTest, UserObjectIsRetainedAndTagsFindChildren) {
    Node* parent = Node::create();
    RefPtr<Node> keep(parent);
    Node* obj = Node::create();
    parent->setUserObject(obj);
    AutoreleasePool::getInstance()->clear();
    // The pool has let go, so the one reference left is the parent's.
    EXPECT_EQ(obj->getReferenceCount(), 1u);
    Node* child = Node::create();
    parent->addChild(child, 0, 42);
    EXPECT_EQ(parent->getChildByTag(42), child);
    parent->removeChildByTag(42);
    EXPECT_EQ(parent->getChildByTag(42), nullptr);
}

TEST_F(NodeTest, EnterAndExitHooksFollowTheRunningScene) {
    struct Hooked : Node {
        std::vector<std::string>* log;
        void onEnter() override {
            Node::onEnter();
            log->push_back("enter");
        }
        void onExit() override {
            Node::onExit();
            log->push_back("exit");
        }
    };
    std::vector<std::string> log;
    Scene* scene = runScene();
    auto* h = new Hooked();
    // Must come before addChild, because entering a running scene calls onEnter at once and that
    // writes to the log.
    h->log = &log;
    h->autorelease();
    scene->addChild(h);
    EXPECT_EQ(log, std::vector<std::string>{"enter"});
    EXPECT_TRUE(h->isRunning());
    Director::getInstance()->replaceScene(Scene::create());
    step(1);
    // The log is read rather than the node, which may have gone with the old scene.
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "exit"}));
}

TEST_F(NodeTest, AutoreleasedObjectsLiveUntilTheFrameEnds) {
    RefPtr<Node> watch;
    {
        Node* n = Node::create();
        watch = n;
    }
    // One reference is the pool's, still to be released, and the other is the RefPtr's.
    EXPECT_EQ(watch->getReferenceCount(), 2u);
    step(1);
    EXPECT_EQ(watch->getReferenceCount(), 1u);
}
