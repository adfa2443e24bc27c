/*
 * Checks the timing and end values of node actions by running them on a node in a live scene and
 * stepping whole frames of 1/60 s. The first step an action sees only starts its clock, so after n
 * steps it has run for (n - 1)/60 s, and the step counts below follow from that. Each test starts
 * its actions, steps to a moment before or after an expected change, then reads the node's state
 * or its count of running actions. A finished action leaves that count.
 */
#include <cmath>

#include "EngineTest.h"

using namespace pm;

class ActionsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // runScene() already steps one frame, before the node exists, so the tests count their own
        // steps from one.
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

TEST_F(ActionsTest, MoveToReachesTargetAfterItsDurationInFrames) {
    // 0.4 s at 60 fps: the first step only starts the clock, so the end lands on step 25.
    node->runAction(MoveTo::create(0.4f, Vec2(100, 0)));
    // 24 steps make 23/60 = 0.383 s, just short of the end; the next one makes 24/60 = 0.4 s.
    step(24);
    EXPECT_LT(node->getPositionX(), 100.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Each engine curve is compared with a formula written out here, at seven points that include both
// ends, where an easing has to give 0 and 1.
TEST_F(ActionsTest, EasingCurvesMatchTheirFormulas) {
    struct Case {
        const char* name;
        std::function<float(float)> curve;
        std::function<float(float)> formula;
    };
    // Four parabolas that meet at t = 0.364, 0.727 and 0.909. The last one ends at 1: for t = 1
    // the squared term is 7.5625 * 0.04545 * 0.04545 = 0.015625, added to 0.984375.
    auto bounce = [](float t) {
        if (t < 1 / 2.75f) return 7.5625f * t * t;
        if (t < 2 / 2.75f) return 7.5625f * (t - 1.5f / 2.75f) * (t - 1.5f / 2.75f) + 0.75f;
        if (t < 2.5f / 2.75f) return 7.5625f * (t - 2.25f / 2.75f) * (t - 2.25f / 2.75f) + 0.9375f;
        return 7.5625f * (t - 2.625f / 2.75f) * (t - 2.625f / 2.75f) + 0.984375f;
    };
    // The lambdas fix the rate so that the two-argument curves fit the one-argument type. For
    // easeOut the exponent is the inverse of the rate, 1 / 0.4 = 2.5.
    std::vector<Case> cases = {
        {"easeIn 0.5", [](float t) { return tweenfunc::easeIn(t, 0.5f); },
         [](float t) { return std::pow(t, 0.5f); }},
        {"easeOut 0.4", [](float t) { return tweenfunc::easeOut(t, 0.4f); },
         [](float t) { return std::pow(t, 1 / 0.4f); }},
        {"sineOut", tweenfunc::sineEaseOut, [](float t) { return std::sin(t * float(M_PI) / 2); }},
        {"bounceOut", tweenfunc::bounceEaseOut, bounce},
        {"bounceInOut", tweenfunc::bounceEaseInOut,
         [&](float t) { return t < 0.5f ? (1 - bounce(1 - 2 * t)) / 2 : bounce(2 * t - 1) / 2 + 0.5f; }},
    };
    for (const auto& c : cases)
        for (float t : {0.0f, 0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f})
            EXPECT_NEAR(c.curve(t), c.formula(t), 1e-5f) << c.name << " at " << t;
}

TEST_F(ActionsTest, EaseWrapsTheInnerActionProgress) {
    // Half-way through an ease-in of rate 0.5 the move is at sqrt(0.5) of its way.
    node->runAction(EaseIn::create(MoveBy::create(1.0f, Vec2(100, 0)), 0.5f));
    step(31);  // first step starts the clock; 30 more make 0.5 s
    // That is about 70.71, while a plain linear move would be at 50, so an ease that is ignored
    // fails here.
    EXPECT_NEAR(node->getPositionX(), 100 * std::sqrt(0.5f), 0.01f);
}

TEST_F(ActionsTest, SequenceRunsCallbacksInOrderAtTheirTimes) {
    std::vector<std::string> calls;
    node->runAction(
        Sequence::create(CallFunc::create([&] { calls.push_back("a"); }), DelayTime::create(0.1f),
                         CallFuncN::create([&](Node* n) { calls.push_back(n == node ? "b" : "?"); }),
                         CallFunc::create([&] { calls.push_back("c"); }), nullptr));
    step(1);
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    // Now at step 4, or 3/60 = 0.05 s, which is still inside the delay.
    step(3);
    EXPECT_EQ(calls.size(), 1u);
    // Step 8 is 7/60 = 0.117 s. The delay is over and both remaining callbacks have run, as
    // neither takes time of its own. The "b" also shows that CallFuncN passes the node the action
    // runs on.
    step(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    // Further steps must not fire the callbacks of a finished sequence again.
    step(5);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(ActionsTest, SequenceOfOneActionStillRuns) {
    int n = 0;
    // The null ends the argument list, so this sequence holds a single action. Three steps would
    // reveal a callback that is lost or repeated.
    node->runAction(Sequence::create(CallFunc::create([&] { ++n; }), nullptr));
    step(3);
    EXPECT_EQ(n, 1);
}

TEST_F(ActionsTest, BlinkTogglesAndRestoresVisibility) {
    // 1 s, 2 blinks: each half-second slice is hidden in its first half.
    node->runAction(Blink::create(1.0f, 2));
    std::vector<bool> seen;
    // seen[i] is recorded after i + 1 steps, so it belongs to t = i/60 s and the last entry to t =
    // 1 s. Within a slice the node is hidden for 0.25 s: t = 35/60 is 0.083 s into the second
    // slice and hidden, t = 50/60 is 0.333 s into it and shown.
    for (int i = 0; i < 61; ++i) {
        step();
        seen.push_back(node->isVisible());
    }
    EXPECT_FALSE(seen[5]);   // t = 5/60
    EXPECT_TRUE(seen[20]);   // t = 20/60
    EXPECT_FALSE(seen[35]);  // t = 35/60
    EXPECT_TRUE(seen[50]);   // t = 50/60
    step(2);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Starting from hidden tells restoring the old state apart from simply showing the node at the
    // end.
    node->setVisible(false);
    node->runAction(Blink::create(0.2f, 1));
    step(20);
    EXPECT_FALSE(node->isVisible()) << "the original visibility comes back";
}

TEST_F(ActionsTest, RepeatAndRepeatForeverCountLoops) {
    int n = 0;
    node->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++n; }), nullptr), 3));
    // 59/60 s would be long enough for nine rounds of 0.1 s, so a count of 3 shows that the limit
    // holds.
    step(60);
    EXPECT_EQ(n, 3);

    int m = 0;
    Action* forever = RepeatForever::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++m; }), nullptr));
    node->runAction(forever);
    step(601);  // 10 s after the first step
    // Ten seconds hold 100 rounds of 0.1 s; 99 is accepted because summed float times may fall
    // just short of the last one.
    EXPECT_GE(m, 99);
    EXPECT_LE(m, 100);
    // Only the endless action is left, as the Repeat above has finished.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, SpawnRunsBothAndLastsAsTheLonger) {
    node->runAction(Spawn::create(MoveTo::create(0.2f, Vec2(10, 0)), FadeOut::create(0.4f), nullptr));
    // 13/60 = 0.217 s: the move of 0.2 s is done, the fade is a little over half-way.
    step(14);
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-3);
    EXPECT_GT(node->getOpacity(), 0);
    // 26 steps in all make 25/60 = 0.417 s, past the longer action, so the spawn as a whole is
    // finished.
    step(12);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RelativeMovesAndJumpsAddUp) {
    // Both moves run at the same time on one node. Each must add its own share to the current
    // position; if one wrote positions counted from its start, it would wipe out the other's.
    node->runAction(MoveBy::create(0.5f, Vec2(50, 0)));
    node->runAction(MoveBy::create(0.5f, Vec2(0, 30)));
    step(40);
    EXPECT_NEAR(node->getPositionX(), 50.0f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 30.0f, 1e-3);

    node->setPosition(0, 0);
    node->runAction(JumpBy::create(1.0f, Vec2(100, 0), 40, 1));
    // 30/60 s is half the jump: half of the 100 across, and the full height of 40 because there is
    // a single hop.
    step(31);
    EXPECT_NEAR(node->getPositionX(), 50.0f, 0.01f);
    EXPECT_NEAR(node->getPositionY(), 40.0f, 0.01f);  // top of the hop
    // 61 steps make exactly 1 s, when the hop is back on its starting height.
    step(30);
    EXPECT_NEAR(node->getPositionY(), 0.0f, 0.01f);
    // JumpTo takes a target, not an offset, so the node goes from (100, 0) to (7, 8) whatever its
    // start.
    node->runAction(JumpTo::create(0.1f, Vec2(7, 8), 5, 2));
    step(10);
    EXPECT_NEAR(node->getPositionX(), 7, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 8, 1e-3);
}

TEST_F(ActionsTest, ScaleRotateAndFadeEndExactly) {
    node->setRotation(350);
    node->runAction(RotateTo::create(0.1f, 10));  // the short way: +20 degrees
    node->runAction(ScaleTo::create(0.1f, 2.0f, 3.0f));
    node->setOpacity(0);
    node->runAction(FadeIn::create(0.1f));
    // 3/60 = 0.05 s is half-way. Turning the long way, down from 350 to 10, would already give
    // less than 350.
    step(4);
    EXPECT_GT(node->getRotation(), 350.0f);
    step(4);
    // The angle isn't wrapped: 350 + 20 stays 370, though the target was given as 10.
    EXPECT_FLOAT_EQ(node->getRotation(), 370.0f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionsTest, ReverseUndoesRelativeActions) {
    auto* move = MoveBy::create(0.1f, Vec2(20, -10));
    // The reverse is made before the move has run, which works because a relative move knows its
    // offset in advance: (20, -10) and then (-20, 10). 19/60 = 0.317 s covers both halves of 0.1
    // s.
    node->runAction(Sequence::create(move, move->reverse(), nullptr));
    step(20);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-4);
}

TEST_F(ActionsTest, TagsFindAndStopActions) {
    Action* a = RepeatForever::create(MoveBy::create(1, Vec2(1, 0)));
    a->setTag(100);
    node->runAction(a);
    node->runAction(DelayTime::create(5));
    EXPECT_EQ(node->getActionByTag(100), a);
    node->stopActionByTag(100);
    EXPECT_EQ(node->getActionByTag(100), nullptr);
    // The untagged delay is still there, so stopping by tag took nothing else with it.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, ActionsOfANodeOffStageWaitUntilItEnters) {
    Node* loose = Node::create();
    loose->runAction(MoveTo::create(0.1f, Vec2(10, 0)));
    // Ten steps would be enough to finish the 0.1 s move, so a position of 0 shows that its clock
    // did not run.
    step(10);
    EXPECT_EQ(loose->getPositionX(), 0.0f);
    scene->addChild(loose);
    step(10);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 10.0f);
}

TEST_F(ActionsTest, CallbackMayRemoveItsOwnNodeAndStopOtherActions) {
    // The callback takes the node out of the scene, so this reference keeps it alive for the
    // checks that follow.
    RefPtr<Node> keep(node);
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    node->runAction(Sequence::create(DelayTime::create(0.05f),
                                     CallFuncN::create([](Node* n) { n->removeFromParent(); }), nullptr));
    // The delay of 0.05 s is over around step 4, so the move has covered only a few of its 100
    // points when the node is removed.
    step(10);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    float x = node->getPositionX();
    EXPECT_GT(x, 0.0f);
    step(10);
    EXPECT_EQ(node->getPositionX(), x) << "cleanup stopped the move";
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, AnimateShowsFramesAtTheirUnitsAndSharesTheDelay) {
    // The frames are looked up by name below, so the atlas has to be loaded first.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas2.plist");
    auto* cache = SpriteFrameCache::getInstance();
    Vector<AnimationFrame*> frames{AnimationFrame::create(cache->getSpriteFrameByName("plain.png"), 1),
                                   AnimationFrame::create(cache->getSpriteFrameByName("turned.png"), 2)};
    Animation* anim = Animation::create(frames, 0.1f);
    AnimationCache::getInstance()->addAnimation(anim, "walk");
    Sprite* s = Sprite::createWithSpriteFrameName("plain.png");
    scene->addChild(s);

    // The shared animation's delay set before making the action holds for every later user.
    AnimationCache::getInstance()->getAnimation("walk")->setDelayPerUnit(0.06f);
    Animate* first = Animate::create(AnimationCache::getInstance()->getAnimation("walk"));
    Animate* second = Animate::create(AnimationCache::getInstance()->getAnimation("walk"));
    // The frames take 1 + 2 = 3 units, and 3 * 0.06 = 0.18 s. The delay of 0.1 s given at creation
    // would have made 0.3 s.
    EXPECT_FLOAT_EQ(first->getDuration(), 0.18f);
    EXPECT_FLOAT_EQ(second->getDuration(), 0.18f);

    s->runAction(first);
    step(1);
    EXPECT_TRUE(s->isFrameDisplayed(cache->getSpriteFrameByName("plain.png")));
    // The first frame holds for one unit, up to 0.06 s; the second is shown from there to 0.18 s.
    step(4);  // 4/60 s > 0.06 s
    EXPECT_TRUE(s->isFrameDisplayed(cache->getSpriteFrameByName("turned.png")));
}
