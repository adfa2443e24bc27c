// The lane dodger driven frame by frame in the headless director.

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/Slots.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "games/RaceGame.h"
#include "tests/games/PlayTestSupport.h"

using namespace pm;

namespace {

// Distance the background and the rows scroll down in one step while the run is on.
constexpr float kRoad = 20.000002f;

// Each test builds a fresh game through start() or play(), then alternates input and step(). A
// test that needs several runs calls TearDown() and SetUp() between them, so lives, score and
// recorded sounds start again.
class RaceTest : public gametest::PlayTest {
protected:
    RaceGame* start(int role = 0) {
        RaceGame* game = startGame<RaceGame>(kGameRace, role);
        EXPECT_NE(game, nullptr);
        return game;
    }
    // The tap here is spent on starting the run and switches no lane, so the car is still in the
    // left lane when this returns.
    RaceGame* play(int role = 0) {
        RaceGame* game = start(role);
        if (game) tap(320, 300);
        return game;
    }
    static Vec2 car(RaceGame* game) { return game->getRole()->getPosition(); }
    // Shows the row's car in one lane.
    static void setLane(Node* row, bool left) {
        // A row holds a car for both lanes and the visible one decides its lane, so exactly one
        // must be shown.
        row->getChildByTag(RaceGame::kTagCarLeft)->setVisible(left);
        row->getChildByTag(RaceGame::kTagCarRight)->setVisible(!left);
    }
    // Puts row `i` where the next step finds it `above` the player's base, in a lane; the others
    // far up the road.
    static void placeNextFrame(RaceGame* game, int i, float above, bool left) {
        // Row `i` is moved away with the rest and then set absolutely. The extra kRoad cancels the
        // scroll of the coming step: with the car at 300 and `above` 100 the row is put at about
        // 420 and is at 400 once the step has run.
        for (Node* row : game->getCars())
            row->setPositionY(row->getPositionY() + 100000);
        Node* row = game->getCars().at(i);
        row->setPositionY(car(game).y + above + kRoad);
        setLane(row, left);
    }
};

TEST_F(RaceTest, NothingMovesBeforeTheFirstTouchWhichDoesNotSwitch) {
    RaceGame* game = start();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(car(game), Vec2(320 - 94, 300));
    EXPECT_TRUE(game->isLeft());
    EXPECT_FLOAT_EQ(game->getScoreTime(), 2.0f);
    ASSERT_EQ(game->getCars().size(), 6u);
    EXPECT_EQ(game->getCars().at(0)->getPosition(), Vec2(320, 1136 + 220));
    for (size_t i = 0; i < 6; ++i) {
        Node* row = game->getCars().at(i);
        Node* left = row->getChildByTag(RaceGame::kTagCarLeft);
        Node* right = row->getChildByTag(RaceGame::kTagCarRight);
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        EXPECT_EQ(left->getPositionX(), -94);
        EXPECT_EQ(right->getPositionX(), 94);
        // Exactly one car of the row shows, which leaves the other lane open.
        EXPECT_NE(left->isVisible(), right->isVisible());
        if (i > 0) {
            const float gap = row->getPositionY() - game->getCars().at(i - 1)->getPositionY();
            EXPECT_GE(gap, 300);
            EXPECT_LE(gap, 800);
        }
    }
    const float road = game->getBackground(0)->getPositionY();
    // Half a second without a touch must leave both the road and the rows where they were laid.
    step(30);
    EXPECT_EQ(game->getBackground(0)->getPositionY(), road);
    EXPECT_EQ(game->getCars().at(0)->getPositionY(), 1356);

    tap(320, 300);
    EXPECT_EQ(game->getState(), MiniGame::kStatePlaying);
    EXPECT_TRUE(game->isLeft());
    EXPECT_TRUE(playsOf("sfx_turn").empty());
    step();
    EXPECT_EQ(game->getCars().at(0)->getPositionY(), 1356 - kRoad);
    EXPECT_EQ(game->getBackground(0)->getPositionY(), road - kRoad);
}

TEST_F(RaceTest, EachTouchSwitchesAndHitsFollowTheFlagNotTheDrawnCar) {
    RaceGame* game = play();
    // A row 5000 up the road cannot reach the car, so the first frames show the slide alone.
    placeNextFrame(game, 0, 5000, true);
    tap(320, 300);
    EXPECT_FALSE(game->isLeft());
    EXPECT_FLOAT_EQ(gainOf("sfx_turn"), 0.8f);
    // The lanes are 188 apart, at 226 and 414, so the first frame moves the car by about 31.3 to x
    // 257.3.
    step();
    // A sixth of the way to the right lane.
    EXPECT_NEAR(car(game).x, 226 + 188.0f / 6, 1e-3);
    step(2);
    const float sliding = car(game).x;
    ASSERT_LT(sliding, 414 - 20);

    // Still drawn near the left lane, the car is already in the right one for hits.
    placeNextFrame(game, 0, 100, true);
    // Role 0 has a single life, so an unchanged count here and a finished run two lines on tell a
    // miss from a hit.
    step();
    EXPECT_EQ(MiniGame::lives(), 1);
    placeNextFrame(game, 0, 100, false);
    step();
    EXPECT_EQ(game->getState(), MiniGame::kStateOver);
    TearDown();
    SetUp();

    // A touch during the slide switches straight back.
    game = play();
    placeNextFrame(game, 0, 5000, true);
    tap(320, 300);
    step(3);
    tap(320, 300);
    EXPECT_TRUE(game->isLeft());
    const float x = car(game).x;
    step();
    EXPECT_LT(car(game).x, x);
    // The starting tap is silent, so two sounds stand for the two switches of this run.
    EXPECT_EQ(playsOf("sfx_turn").size(), 2u);
}

// Both ends of the range are open: 0 and 210 miss, while 0.5 and 209.5 hit. With one life, a hit
// shows as the run being over.
TEST_F(RaceTest, OnlyACarStrictlyWithin210AboveTheBaseHits) {
    struct Case {
        float above;
        bool hit;
    };
    for (const Case c :
         {Case{0, false}, Case{0.5f, true}, Case{209.5f, true}, Case{210, false}, Case{-50, false}}) {
        SCOPED_TRACE(c.above);
        RaceGame* game = play();
        placeNextFrame(game, 0, c.above, true);
        step();
        EXPECT_EQ(game->getState() == MiniGame::kStateOver, c.hit);
        TearDown();
        SetUp();
    }
}

TEST_F(RaceTest, AnOverlapOutlastingTheImmunityCostsAnotherLife) {
    RaceGame* game = play(2);
    placeNextFrame(game, 0, 100, true);
    step();
    ASSERT_EQ(MiniGame::lives(), 3);
    // Riding along with the car: immune for 61 frames, then hit again.
    int frames = 0;
    while (MiniGame::lives() == 3) {
        // Setting the row back before each step undoes its scroll, so it is 100 above the car in
        // every frame tested. The bound of 200 ends the loop if the second hit fails to come.
        game->getCars().at(0)->setPositionY(car(game).y + 100 + kRoad);
        step();
        ASSERT_LT(++frames, 200);
    }
    EXPECT_EQ(frames, 61);
    const auto hits = playsOf("sfx_hit");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1] - hits[0], 61u);
}

TEST_F(RaceTest, TheFirstPointOnFrame121ThenOneEvery61) {
    RaceGame* game = play(2);
    placeNextFrame(game, 0, 100000, true);
    std::vector<int> points;
    // The run is already started, so f = 1 is its first moving frame. The last f is 121 + 183 =
    // 304, the frame of the fourth point.
    for (int f = 1; f <= 121 + 3 * 61; ++f) {
        // Holding every row far up the road keeps hits out of the timing.
        for (Node* row : game->getCars())
            row->setPositionY(100000);
        const int before = MiniGame::score();
        step();
        if (MiniGame::score() > before) points.push_back(f);
    }
    EXPECT_EQ(points, (std::vector<int>{121, 182, 243, 304}));
    EXPECT_EQ(game->getScoreLabel()->getString(), "4");
}

TEST_F(RaceTest, RowsRecycleAboveTheHighest) {
    RaceGame* game = play(2);
    Node* first = game->getCars().at(0);
    // Stay out of every row's lane.
    int f = 0;
    // Runs until the first row is between -200 and 0, below the car but not yet recycled. From
    // 1356 at about 20 a frame that takes 68 frames.
    while (first->getPositionY() > 0 || first->getPositionY() < -200) {
        for (Node* row : game->getCars()) {
            // Looks at where the row will be after the coming step, since that is the position the
            // hit test sees. Rows are at least 300 apart and the reach is 210, so at most one row
            // is in range and one tap is enough.
            const float above = row->getPositionY() - kRoad - car(game).y;
            if (above > 0 && above < 210 && RaceGame::getCarNodeIsLeft(row) == game->isLeft()) tap(320, 300);
        }
        step();
        ASSERT_LT(++f, 400);
    }
    // Picked before the first row wraps, because afterwards that row is itself the highest. No
    // dodging happens from here on, but role 2 has lives to spare, so a hit would not stop the
    // road.
    Node* highest = nullptr;
    for (Node* row : game->getCars()) {
        if (row != first && (!highest || row->getPositionY() > highest->getPositionY())) highest = row;
    }
    // The frame it goes below -120, it goes up behind the highest row.
    ASSERT_GT(stepUntil([&] { return first->getPositionY() > 0; }, 20), 0);
    const float gap = first->getPositionY() - highest->getPositionY();
    EXPECT_GE(gap, 300);
    EXPECT_LE(gap, 800);
    // Recycling changes only the height of the row; its lane comes from which car is visible.
    EXPECT_EQ(first->getPositionX(), 320);
}

TEST_F(RaceTest, TheLaneTendsToAlternate) {
    RaceGame* game = start();
    Node* row = game->getCars().at(0);
    struct Case {
        bool previousLeft;
        int expectedLeft;  // out of 101 draws, each value once
    };
    for (const Case c : {Case{true, 30}, Case{false, 70}}) {
        SCOPED_TRACE(c.previousLeft);
        int left = 0;
        // 10100 is 100 times the 101 possible values, so the expected counts are whole: 3000 left
        // after a left row and 7000 after a right one. The tolerance, 10100 / 40 = 252, is over
        // five standard deviations, so chance alone will hardly ever fail it.
        const int draws = 10100;
        for (int i = 0; i < draws; ++i) {
            game->resetCarNode(row, c.previousLeft);
            EXPECT_NE(row->getChildByTag(RaceGame::kTagCarLeft)->isVisible(),
                      row->getChildByTag(RaceGame::kTagCarRight)->isVisible());
            if (RaceGame::getCarNodeIsLeft(row)) ++left;
        }
        EXPECT_NEAR(left, c.expectedLeft * draws / 101, draws / 40);
    }
}

TEST_F(RaceTest, TheLastLifeJumpsAwayAndTheRoadStops) {
    RaceGame* game = play();
    placeNextFrame(game, 0, 100, true);
    step();
    ASSERT_EQ(game->getState(), MiniGame::kStateOver);
    const float road = game->getBackground(0)->getPositionY();
    // Once the run is over a touch no longer switches lanes.
    tap(320, 300);
    EXPECT_TRUE(game->isLeft());
    step(60);
    EXPECT_EQ(game->getBackground(0)->getPositionY(), road);
    EXPECT_NEAR(car(game).x, 8, 1e-3);
    EXPECT_NEAR(car(game).y, -120, 1e-3);
    EXPECT_NE(childShowing(game, "gameover.png"), nullptr);
}

}  // namespace
