// The bird driven frame by frame in the headless director.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/Global.h"
#include "core/Slots.h"
#include "core/Utility.h"
#include "core/ValueSystem.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Sprite.h"
#include "games/BirdGame.h"
#include "games/GameCatalogue.h"
#include "games/GameRecorder.h"
#include "tests/games/GameTestSupport.h"

using namespace pm;

namespace {

// Speed the bird loses in each frame, in points per frame. A flap sets 12, so the first move after
// it is 12 - 0.6966667 = 11.3033 points.
constexpr float kGravity = 0.6966667f;

// Drives a real bird run one frame at a time. Touches are sent before a step and take effect in
// it, and results are read from the game object, the stored values and the recorded sounds.
class BirdTest : public gametest::EngineTest {
protected:
    // Starts a bird run with the given role chosen.
    BirdGame* start(int role = 0) {
        // The role has to be stored before the scene is created, because the figure, its icon and
        // the number of lives follow from it.
        ValueSystem::GetInstance()->setSecureData(kSlotRoleFirst, role);
        run(BirdGame::createScene());
        auto* game = dynamic_cast<BirdGame*>(MiniGame::runningGame());
        // ASSERT can't be used in a function that returns a value, so a failed start gives back
        // null and callers that care check for it.
        EXPECT_NE(game, nullptr);
        return game;
    }

    // The bird's x and y.
    static Vec2 bird(BirdGame* game) { return game->getRole()->getPosition(); }

    // Frames at which an effect was played.
    static std::vector<unsigned> playsOf(const std::string& name) {
        // The recorder numbers frames as frame() does, so these can be compared with it or
        // subtracted from each other.
        std::vector<unsigned> frames;
        for (const auto& record : GameRecorder::sounds()) {
            if (record.name == name) frames.push_back(record.frame);
        }
        return frames;
    }

    // Steps until the predicate holds (at most `limit` frames); returns the frames stepped.
    template <class Pred>
    int stepUntil(Pred pred, int limit = 600) {
        // The predicate is first asked after one step, so success is at least 1. Callers test for
        // a result above 0, since -1 means the limit ran out.
        for (int i = 1; i <= limit; ++i) {
            step();
            if (pred()) return i;
        }
        return -1;
    }

    // Puts a pair where the next update will find it at `dx`, `dy` from the bird.
    static void placePairNextFrame(BirdGame* game, int index, float dx, float dy) {
        const Vec2 b = bird(game);
        // The coming update takes gravity off the speed first and then moves the bird. Three
        // frames after a flap the speed is 9.91, so the bird will be 9.2133 higher.
        const float nextY = b.y + game->getSpeedY() - kGravity;
        // The pair moves 4.5333338 points left in that same update, so it starts that much further
        // right. Call this just before the step: a touch in between would reset the speed and
        // spoil the height.
        game->getPipes().at(index)->setPosition(b.x + dx + 4.5333338f, nextY + dy);
    }
};

TEST_F(BirdTest, ReadyStateScrollsOnlyTheScenery) {
    BirdGame* game = start();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getScoreLabel()->getString(), "0");
    std::vector<float> pipeX;
    for (Node* pair : game->getPipes())
        pipeX.push_back(pair->getPositionX());
    const float ground = game->getGround(0)->getPositionX();

    // Sentinels beyond any real height, so the first frame sets both.
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 600; ++i) {
        step();
        lowest = std::min(lowest, bird(game).y);
        highest = std::max(highest, bird(game).y);
    }

    EXPECT_EQ(game->getState(), MiniGame::kStateReady);
    EXPECT_EQ(MiniGame::lives(), 1);
    EXPECT_NE(game->getGround(0)->getPositionX(), ground);
    // Ten seconds without a touch leave the pipes exactly where they were, while the ground has
    // moved.
    for (size_t i = 0; i < pipeX.size(); ++i)
        EXPECT_EQ(game->getPipes().at(i)->getPositionX(), pipeX[i]);
    // Only the bob moves the bird: 16 points down and back from where it started.
    EXPECT_NEAR(highest, 568, 0.01);
    // Looser than the upper bound, since a frame need not land exactly on the lowest point of the
    // bob.
    EXPECT_NEAR(lowest, 552, 0.5);
    EXPECT_TRUE(playsOf("sfx_hit").empty());
}

TEST_F(BirdTest, FirstTouchFlapsAndStartsTheRun) {
    BirdGame* game = start();
    // Lets the bob carry the bird off its starting height, so the position check below tells
    // "where it was" from "where it began".
    step(10);
    EXPECT_EQ(game->getRole()->getLocalZOrder(), 0);
    ASSERT_NE(game->getRole()->getActionByTag(kTagReadyShake), nullptr);
    const Vec2 before = bird(game);

    tap(320, 300);
    EXPECT_EQ(game->getState(), MiniGame::kStatePlaying);
    // A new figure in front of the pipes, where the old one was.
    EXPECT_EQ(game->getRole()->getLocalZOrder(), 2);
    // getRole() now returns another object, so a pointer taken before the touch would be stale.
    // The new figure has the wing animation and no bob.
    EXPECT_EQ(game->getRole()->getActionByTag(kTagReadyShake), nullptr);
    EXPECT_NE(game->getRole()->getActionByTag(kTagRoleAnimation), nullptr);
    EXPECT_EQ(bird(game), before);

    step();
    EXPECT_NEAR(bird(game).y, before.y + 12 - kGravity, 1e-3);
    ASSERT_EQ(playsOf("sfx_wing").size(), 1u);
    // The sound of a touch belongs to the frame about to run, which is the current one once the
    // step is done.
    EXPECT_EQ(playsOf("sfx_wing")[0], frame());
    EXPECT_FLOAT_EQ(GameRecorder::sounds().front().gain, 0.8f);

    // The ready prompt fades out in half a second and stays in the layer.
    step(31);
    ASSERT_NE(game->getReady(), nullptr);
    // The prompt is only faded to nothing. It keeps its parent, so getReady() stays usable during
    // the run.
    EXPECT_EQ(game->getReady()->getOpacity(), 0);
    EXPECT_EQ(game->getReady()->getParent(), game);
}

TEST_F(BirdTest, FlapFromRestRisesAbout97PointsIn17Frames) {
    BirdGame* game = start();
    tap(320, 300);
    const float startY = bird(game).y;
    float peak = startY;
    int peakFrame = 0;
    for (int i = 1; i <= 30; ++i) {
        step();
        if (bird(game).y > peak) {
            peak = bird(game).y;
            peakFrame = i;
        }
    }
    // The speed in frame n is 12 - 0.6966667 * n, which is 0.157 at n = 17 and negative at 18.
    EXPECT_EQ(peakFrame, 17);
    // 17 * 12 less gravity times 1 + 2 + ... + 17 = 153 gives 204 - 106.59 = 97.41.
    EXPECT_NEAR(peak - startY, 97.4, 0.1);

    // Every touch flaps, mid-air too.
    tap(320, 300);
    step();
    // A flap sets the speed and does not add to it. The bird was falling at about 8.9 by then, and
    // the result is the same as from rest.
    EXPECT_NEAR(game->getSpeedY(), 12 - kGravity, 1e-4);
}

TEST_F(BirdTest, TiltFollowsTheFallAndTheBirdIsNotStoppedAboveTheWindow) {
    BirdGame* game = start();
    tap(320, 300);
    step();
    EXPECT_NEAR(game->getRole()->getRotation(), -5.0f, 1e-4);  // a sixth of the way to -30
    step();
    // The tilt closes a sixth of the remaining angle per frame: 25 degrees are left from -5 to
    // -30, so the second step adds 4.17.
    EXPECT_NEAR(game->getRole()->getRotation(), -5.0f - 25.0f / 6, 1e-4);

    // Flap from above the window: nothing holds it down.
    game->getRole()->setPositionY(1300);
    tap(320, 300);
    step(5);
    // Five frames from a flap rise 5 * 12 - 15 * 0.6966667 = 49.55 points, so any ceiling at the
    // window's edge would fail this.
    EXPECT_GT(bird(game).y, 1300 + 40);

    // A long fall noses down to 90 degrees and no further.
    game->getRole()->setPositionY(6000);
    float maxRotation = -1e9f;
    bool crossedFlat = false;
    for (int i = 0; i < 110; ++i) {
        // The tilt depends on the speed after this frame's gravity, so it is read beforehand and
        // gravity is taken off in the check below.
        const float speedBefore = game->getSpeedY();
        step();
        maxRotation = std::max(maxRotation, game->getRole()->getRotation());
        // While rising or just past the top it keeps pulling toward -30.
        if (speedBefore - kGravity > -3) {
            // The loop starts at a speed of about 8.52, so this covers its first 16 frames. The
            // nose turns down only after that.
            EXPECT_LT(game->getRole()->getRotation(), 0.0f);
        }
        if (game->getRole()->getRotation() > 0) crossedFlat = true;
    }
    // Guards against a bird that never noses down, which would satisfy the upper limit below
    // trivially.
    EXPECT_TRUE(crossedFlat);
    EXPECT_LE(maxRotation, 90.0f);
    // Each frame closes part of what is left, so the angle creeps up on 90 without passing it.
    // Hence the small tolerance.
    EXPECT_NEAR(game->getRole()->getRotation(), 90.0f, 0.05);
    EXPECT_EQ(game->getState(), MiniGame::kStatePlaying);
}

TEST_F(BirdTest, LifeIconsFollowTheRoleAndAHitHidesTheLastOne) {
    struct Case {
        int role;
        int lives;
    };
    // The roles carry 1, 2 and 4 lives, so only the first dies of a single hit.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 4}}) {
        SCOPED_TRACE(c.role);
        BirdGame* game = start(c.role);
        Node* icon = childShowing(game, "bird_role" + std::to_string(c.role + 1) + "_icon.png");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getPosition(), Vec2(40, 1136 - 34));
        ASSERT_EQ(static_cast<int>(game->getLifeIcons().size()), c.lives);
        EXPECT_EQ(MiniGame::lives(), c.lives);
        // Spacing uses half of the unscaled width plus 18, although the icons are drawn at 0.6.
        // The first sits 56 points right of the role's icon.
        const float step0 = game->getLifeIcons().at(0)->getContentSize().width * 0.5f + 18;
        for (int i = 0; i < c.lives; ++i) {
            Sprite* life = game->getLifeIcons().at(i);
            EXPECT_NEAR(life->getPositionX(), 40 + 56 + i * step0, 1e-3);
            EXPECT_NEAR(life->getPositionY(), 1136 - 34, 1e-3);
            EXPECT_FLOAT_EQ(life->getScale(), 0.6f);
        }

        tap(320, 300);
        // Nothing flaps after the first touch, so the bird drops to the ground and loses one life
        // there.
        ASSERT_GT(stepUntil([&] { return MiniGame::lives() < c.lives; }), 0);
        // Lives are taken from the right: with 4 of them, icons 0 to 2 stay and icon 3 goes.
        for (int i = 0; i < c.lives; ++i)
            EXPECT_EQ(game->getLifeIcons().at(i)->isVisible(), i < c.lives - 1);
        EXPECT_EQ(game->getState(), c.lives == 1 ? MiniGame::kStateOver : MiniGame::kStatePlaying);
        // Read in the very frame of the hit, before any of the second has been used up. A fatal
        // hit grants no immunity.
        EXPECT_FLOAT_EQ(game->getInvincibleTime(), c.lives == 1 ? 0.0f : 1.0f);
        // The fixture is set up once per test, so each case rebuilds the engine by hand. The game
        // pointer is dead after this.
        TearDown();
        SetUp();
    }
}

TEST_F(BirdTest, NonFatalGroundHitGivesSixtyOneFramesOfImmunity) {
    BirdGame* game = start(1);
    tap(320, 300);
    ASSERT_GT(stepUntil([&] { return MiniGame::lives() == 1; }), 0);
    // The resting height is taken from half the figure's width, not its height, less 2 points.
    const float restY = game->getGroundY() + game->getRole()->getContentSize().width * 0.5f - 2;
    EXPECT_NEAR(bird(game).y, restY, 1e-3);

    // Resting on the ground inside the immunity costs nothing and makes no sound.
    const int waited = stepUntil([&] { return MiniGame::lives() == 0; });
    // The immunity of 1 s lasts 60 frames of 1/60 s, and the ground costs the next life on the
    // frame after.
    EXPECT_EQ(waited, 61);
    EXPECT_NEAR(bird(game).y, restY, 1e-3);
    const auto hits = playsOf("sfx_hit");
    // Exactly two, so the frames spent lying on the ground in between were silent.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1] - hits[0], 61u);
    // A ground hit never plays the fall sound.
    step(60);
    EXPECT_TRUE(playsOf("sfx_die").empty());
    EXPECT_EQ(game->getState(), MiniGame::kStateOver);
}

TEST_F(BirdTest, FatalPipeHitSoundsAndHandsOverAfterTheFlash) {
    BirdGame* game = start();
    tap(320, 300);
    step(3);
    // The pair sits level with the bird in x but 150 points above it, far outside the gap, so the
    // next step must hit.
    placePairNextFrame(game, 0, 0, 150);
    step();
    ASSERT_EQ(game->getState(), MiniGame::kStateOver);
    ASSERT_EQ(playsOf("sfx_hit").size(), 1u);
    const unsigned hit = playsOf("sfx_hit")[0];
    // The wings stop in the frame of the hit and do not wait for the hand-over.
    EXPECT_EQ(game->getRole()->getActionByTag(kTagRoleAnimation), nullptr);

    // The layer shakes away and comes back.
    step(2);
    EXPECT_NE(game->getPosition(), Vec2(0, 0));
    // This makes 62 frames since the hit, enough for both the fall sound at 18 and the hand-over
    // at 53.
    step(60);
    EXPECT_NEAR(game->getPositionX(), 0, 1e-3);
    EXPECT_NEAR(game->getPositionY(), 0, 1e-3);

    const auto dies = playsOf("sfx_die");
    ASSERT_EQ(dies.size(), 1u);
    // A one-shot step 0.3 s later: the 18th frame after the one that scheduled it.
    EXPECT_EQ(dies[0] - hit, 18u);

    // The hand-over is the first swoosh, 0.86 s after the hit.
    const auto swooshes = playsOf("sfx_swooshing");
    // More swooshes may follow, so only the first is used as the moment of the hand-over.
    ASSERT_FALSE(swooshes.empty());
    // The 0.86 s flash starts its clock on the frame after the hit and needs 52 more frames.
    EXPECT_EQ(swooshes[0] - hit, 53u);
    EXPECT_FALSE(game->getScoreLabel()->isVisible());
    EXPECT_NE(childShowing(game, "gameover.png"), nullptr);
    // The flash is a colour layer laid over the game, and it has to be gone once the board is up.
    for (Node* child : game->getChildren())
        EXPECT_EQ(dynamic_cast<LayerColor*>(child), nullptr);
    EXPECT_EQ(Global::GetInstance()->m_pGameLayer, game);

    // Over: the pipes stand still while the bird falls on to the ground.
    const float pipeX = game->getPipes().at(1)->getPositionX();
    step(120);
    EXPECT_EQ(game->getPipes().at(1)->getPositionX(), pipeX);
    // The bird's own fall goes on after the run is over, until it rests at the same height as
    // after a ground hit.
    EXPECT_NEAR(bird(game).y, game->getGroundY() + game->getRole()->getContentSize().width * 0.5f - 2, 1e-3);
}

TEST_F(BirdTest, OnlyTheFirstPairWithinReachAndOutsideTheGapHits) {
    struct Case {
        // Where the pair will be relative to the bird when the collision test runs. The cases
        // bracket the limits: 67 and 69 for the gap's half height, 78 and 82 for the sideways
        // reach. A dy of 150 is outside the gap, so there dx alone decides.
        float dx, dy;
        bool hit;
        const char* what;
    };
    const Case cases[] = {
        {0, 67, false, "inside the gap"}, {0, -67, false, "inside the gap, low"},
        {0, 69, true, "above the gap"},   {0, -69, true, "below the gap"},
        {78, 150, true, "within reach"},  {-78, 150, true, "within reach, behind"},
        {82, 150, false, "out of reach"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BirdGame* game = start();
        tap(320, 300);
        step(3);
        placePairNextFrame(game, 0, c.dx, c.dy);
        step();
        EXPECT_EQ(game->getState() == MiniGame::kStateOver, c.hit);
        TearDown();
        SetUp();
    }

    // A second pair in reach is not tested once the first is.
    BirdGame* game = start();
    tap(320, 300);
    step(3);
    placePairNextFrame(game, 0, 0, 0);
    // On its own this pair would hit, as the cases with dy 150 show. Pairs in play stay 337 points
    // apart, so two are within reach of the bird only when placed by hand.
    placePairNextFrame(game, 1, 10, 150);
    step();
    EXPECT_EQ(game->getState(), MiniGame::kStatePlaying);
}

TEST_F(BirdTest, APointLandsInTheFrameThePairPassesEighteenPointsAheadOfTheBird) {
    struct Case {
        float dx;    // the pair's lead over the bird after the next frame's move
        int frames;  // frames until the point
    };
    // A point needs a lead below 18. From 18.1 the pair is at 13.57 one frame later, so it scores
    // in the second. From 22.63 it passes 18.1 and then 13.57, so it takes three.
    for (const Case c : {Case{17.9f, 1}, Case{18.1f, 2}, Case{18 + 4.5333338f + 0.1f, 3}}) {
        SCOPED_TRACE(c.dx);
        BirdGame* game = start();
        tap(320, 300);
        step(3);
        placePairNextFrame(game, 0, c.dx, 0);
        // Number of the frame the first step will run, so a point after n steps is expected in
        // frame first + n - 1.
        const unsigned first = frame() + 1;
        int scoredAfter = 0;
        for (int i = 1; i <= 4 && !scoredAfter; ++i) {
            step();
            // The bird drifts up only about 23 points over the frames after the first, well inside
            // the gap, so no hit can end the run before the point.
            ASSERT_EQ(game->getState(), MiniGame::kStatePlaying);
            if (MiniGame::score() > 0) scoredAfter = i;
        }
        EXPECT_EQ(scoredAfter, c.frames);
        EXPECT_EQ(MiniGame::score(), 1);
        // The tag marks a pair as counted, so it can't score again while it travels on behind the
        // bird.
        EXPECT_EQ(game->getPipes().at(0)->getTag(), BirdGame::kPipeScored);
        ASSERT_EQ(playsOf("sfx_point").size(), 1u);
        EXPECT_EQ(playsOf("sfx_point")[0], first + unsigned(c.frames) - 1);
        EXPECT_EQ(game->getScoreLabel()->getString(), "1");
        TearDown();
        SetUp();
    }
}

TEST_F(BirdTest, PipesStayApartRecycleOneAFrameAndEachPairScoresOnce) {
    BirdGame* game = start();
    const float birdX = bird(game).x;
    tap(320, 300);

    std::vector<float> lastX;
    std::set<int> gapYs;
    int crossings = 0;
    for (Node* pair : game->getPipes())
        lastX.push_back(pair->getPositionX());

    for (int f = 0; f < 3000; ++f) {
        // Hold the bird in the gap of the pair it meets next.
        Node* next = nullptr;
        for (Node* pair : game->getPipes()) {
            // A pair stays the target until it is 85 points behind, just past the sideways reach.
            // Switching sooner would move the bird out of a gap it can still hit.
            if (pair->getPositionX() > birdX - 85 && (!next || pair->getPositionX() < next->getPositionX())) {
                next = pair;
            }
        }
        ASSERT_NE(next, nullptr);
        tap(320, 300);
        // The touch sets the speed to 12, so the bird climbs 11.3033 in the coming update.
        // Starting that much lower puts it exactly on the middle of the gap.
        game->getRole()->setPositionY(next->getPositionY() - (12 - kGravity));
        step();
        ASSERT_EQ(game->getState(), MiniGame::kStatePlaying) << "frame " << f;

        int recycled = 0;
        for (size_t i = 0; i < game->getPipes().size(); ++i) {
            Node* pair = game->getPipes().at(i);
            const float x = pair->getPositionX();
            // Pairs otherwise move only left, so a larger x means that this one was sent back to
            // the right. It must then be unscored and have a gap height from 435 to 834.
            if (x > lastX[i]) {
                ++recycled;
                EXPECT_EQ(pair->getTag(), BirdGame::kPipeFresh);
                EXPECT_GE(pair->getPositionY(), 435);
                EXPECT_LE(pair->getPositionY(), 834);
                gapYs.insert(static_cast<int>(pair->getPositionY()));
            } else if (lastX[i] >= birdX + 18 && x < birdX + 18) {
                // Counts passes independently of the game, by the same 18-point line, to compare
                // with its score at the end.
                ++crossings;
            }
            lastX[i] = x;
        }
        EXPECT_LE(recycled, 1);

        // Sorted as a copy, because lastX has to stay in the order of the pipes for the next
        // frame's comparison.
        std::vector<float> xs = lastX;
        std::sort(xs.begin(), xs.end());
        // Checked in every frame, so a spacing error that grows with each recycling shows up over
        // the 3000 frames.
        EXPECT_NEAR(xs[1] - xs[0], 337, 0.01);
        EXPECT_NEAR(xs[2] - xs[1], 337, 0.01);
    }
    // 3000 frames at 4.53 points cover about 13,600 points, or some 40 spacings of 337. The bound
    // leaves room for the approach of the first pair.
    EXPECT_GT(crossings, 30);
    EXPECT_EQ(MiniGame::score(), crossings);
    EXPECT_EQ(game->getScoreLabel()->getString(), std::to_string(crossings));
    EXPECT_EQ(static_cast<int>(playsOf("sfx_point").size()), crossings);
    EXPECT_GT(gapYs.size(), 5u);
}

TEST_F(BirdTest, BackKeyLeavesOnlyOnceTheGameIsOver) {
    BirdGame* game = start();
    backKey();
    // Leaving takes time to show, so a second passes before the check that the same game is still
    // running.
    step(60);
    EXPECT_EQ(MiniGame::runningGame(), game);

    tap(320, 300);
    step(5);
    backKey();
    step(60);
    EXPECT_EQ(MiniGame::runningGame(), game);

    // During the flash, before the board.
    placePairNextFrame(game, 0, 0, 150);
    step();
    ASSERT_EQ(game->getState(), MiniGame::kStateOver);
    step(10);
    backKey();
    step(60);
    EXPECT_EQ(MiniGame::runningGame(), nullptr);
}

TEST_F(BirdTest, ARunIsPaidAndRecordedOnceWheneverThePlayerLeaves) {
    struct Case {
        const char* name;
        // The run must pay the same whether the player leaves before, during or after the
        // hand-over, so each case picks one of these moments.
        int backAfter;  // frames after the last hit; -1: not until the board is up
    };
    start();
    for (const Case c :
         {Case{"during the flash", 10}, Case{"at the last hit", 0}, Case{"on the board", -1}}) {
        SCOPED_TRACE(c.name);
        ValueSystem* store = ValueSystem::GetInstance();
        store->m_extra[0] = 1;  // the starting gold was granted long ago
        store->setSecureData(kSlotGold, 100);
        store->setSecureData(kSlotBestFirst, 0);
        activity.submits.clear();
        // The director is already running after start(), so later runs replace the scene, and the
        // new one is looked up only after a step.
        Director::getInstance()->replaceScene(BirdGame::createScene());
        step();
        auto* game = dynamic_cast<BirdGame*>(MiniGame::runningGame());
        ASSERT_NE(game, nullptr);
        tap(320, 300);
        step();
        placePairNextFrame(game, 0, 0, 150);
        step();
        ASSERT_EQ(game->getState(), MiniGame::kStateOver);
        // Set after the last hit: the payment has to use the score as it stands when it is made,
        // and must not have happened yet.
        store->setSecureData(kSlotScore, 7);
        // 120 frames go past the hand-over, which comes 53 frames after the hit. With 0 no frame
        // runs between the hit and the key.
        step(c.backAfter < 0 ? 120 : c.backAfter);
        backKey();
        step(120);
        EXPECT_EQ(MiniGame::runningGame(), nullptr);
        // 100 + 7. Paying both at the hand-over and on leaving would make it 114.
        EXPECT_EQ(store->getSecureData(kSlotGold), 107);
        EXPECT_EQ(store->getSecureData(kSlotBestFirst), 7);
        EXPECT_EQ(activity.submits.size(), 1u);
        // And it is on disk: a fresh read finds it.
        store->clearData();
        store->read();
        EXPECT_EQ(store->getSecureData(kSlotGold), 107);
    }
}

TEST_F(BirdTest, EveryFourthGameOverShowsAnInterstitial) {
    std::vector<int> seen;
    start();
    for (int run = 1; run <= 8; ++run) {
        // The first run uses the scene from start(). Replacing it as well would leave one run
        // unplayed.
        if (run > 1) {
            Director::getInstance()->replaceScene(BirdGame::createScene());
            step();
        }
        auto* game = dynamic_cast<BirdGame*>(MiniGame::runningGame());
        ASSERT_NE(game, nullptr);
        tap(320, 300);
        // No flaps follow, and role 0 has one life, so the fall to the ground ends the run.
        ASSERT_GT(stepUntil([&] { return game->getState() == MiniGame::kStateOver; }), 0);
        // Read in the frame in which the run ends, so the advert has to be requested at once and
        // not with the board.
        seen.push_back(activity.interstitials);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2}));
}

TEST_F(BirdTest, MissingArtStillPlaysToTheBoard) {
    // Emptied before the scene is built, so its sprites and animations find nothing in either
    // cache.
    SpriteFrameCache::destroyInstance();
    AnimationCache::destroyInstance();
    BirdGame* game = start();
    ASSERT_NE(game, nullptr);
    // The figure has to exist even without a picture, since the touch, the fall and the hit all
    // work on it.
    ASSERT_NE(game->getRole(), nullptr);
    tap(320, 300);
    ASSERT_GT(stepUntil([&] { return game->getState() == MiniGame::kStateOver; }), 0);
    // Long enough to get past the flash to the hand-over, which sets the game layer checked next.
    step(120);
    EXPECT_EQ(Global::GetInstance()->m_pGameLayer, game);
    EXPECT_EQ(ValueSystem::GetInstance()->getSecureData(kSlotGold), 1000);
}

}  // namespace
