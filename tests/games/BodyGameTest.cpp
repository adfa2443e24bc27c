// The path keeper driven frame by frame in the headless director, and its path generator.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/Slots.h"
#include "core/ValueSystem.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "games/BodyGame.h"
#include "tests/games/GameTestSupport.h"

using namespace pm;

namespace {

using tRow = BodyGame::tRow;

class BodyTest : public gametest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game/10.plist");
        AnimationCache::getInstance()->addAnimationsWithFile("game/10_anim.plist");
    }

    BodyGame* start(int role = 0) {
        ValueSystem::GetInstance()->setSecureData(kSlotRoleFirst + 9, role);
        // A fresh game each time: the one a table row left runs its last frame first, so it
        // must be gone before the new one resets the slots.
        Director::getInstance()->replaceScene(Scene::create());
        step();
        Director::getInstance()->replaceScene(BodyGame::createScene());
        step();
        auto* game = dynamic_cast<BodyGame*>(MiniGame::runningGame());
        EXPECT_NE(game, nullptr);
        return game;
    }

    // The shown columns of a grid's row.
    static tRow shownColumns(BodyGame* game, bool gridA, int row) {
        tRow columns;
        for (int c = 0; c < BodyGame::kBodyGridColumns; ++c) {
            if (game->getBlocks(gridA)[row][c]->isVisible()) columns.push_back(c);
        }
        return columns;
    }

    // Frames until the first life is lost (at most `limit`), or -1.
    int framesToHit(int limit) {
        const int lives = MiniGame::lives();
        for (int i = 1; i <= limit; ++i) {
            step();
            if (MiniGame::lives() != lives) return i;
        }
        return -1;
    }
};

bool contiguous(const tRow& row) {
    for (size_t i = 1; i < row.size(); ++i) {
        if (std::abs(row[i] - row[i - 1]) != 1) return false;
    }
    return true;
}

bool shareAColumn(const tRow& a, const tRow& b) {
    for (int c : a) {
        if (std::find(b.begin(), b.end(), c) != b.end()) return true;
    }
    return false;
}

TEST_F(BodyTest, GridsStartWithTheSafeAreaAndTheCorridor) {
    BodyGame* game = start();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getRole()->getPosition(), Vec2(320, 200));
    EXPECT_EQ(game->getGridHeight(), 3500);
    EXPECT_EQ(game->getGrid(true)->getPositionY(), 0);
    EXPECT_EQ(game->getGrid(false)->getPositionY(), 3500);
    for (bool gridA : {true, false}) {
        EXPECT_EQ(game->getGrid(gridA)->getChildrenCount(), 550u);
        ASSERT_EQ(game->getBlocks(gridA).size(), 50u);
    }
    // Column 5 on the window's centre line, rows 70 apart from 35.
    EXPECT_EQ(game->getBlocks(true)[0][0]->getPosition(), Vec2(-30, 35));
    EXPECT_EQ(game->getBlocks(true)[49][5]->getPosition(), Vec2(320, 3465));

    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(shownColumns(game, true, row).size(), 11u) << row;
    for (int row = 5; row < 10; ++row)
        EXPECT_EQ(shownColumns(game, true, row), tRow{5}) << row;
    // The first series after the corridor always bends right.
    for (int c : shownColumns(game, true, 10))
        EXPECT_GE(c, 5);

    // Nothing scrolls before the first touch.
    step(60);
    EXPECT_EQ(game->getGrid(true)->getPositionY(), 0);
    EXPECT_EQ(MiniGame::score(), 0);
}

TEST_F(BodyTest, TheStartIsSafeAndASidewaysFigureMeetsRowFiveAfter46Frames) {
    struct Case {
        float x;
        int hitFrame;  // -1: no hit within the limit
        int limit;
    };
    // Column 6 is hidden from row 5 up; the corridor itself lasts until row 10 comes down.
    const Case cases[] = {{320, -1, 150}, {400, 46, 60}, {40, 46, 60}, {600, 46, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        BodyGame* game = start();
        tap(320, 600);
        game->getRole()->setPositionX(c.x);
        EXPECT_EQ(framesToHit(c.limit), c.hitFrame);
    }
}

TEST_F(BodyTest, StraddlingOrTouchingAHiddenCellIsAHit) {
    struct Case {
        float x;
        bool hit;
    };
    // Column 5 of the corridor spans 285 to 355; the figure's box is 24 wide.
    const Case cases[] = {
        {320, false}, {297.5f, false}, {342.5f, false},  // wholly on the shown cell
        {297, true},  {343, true},                       // an edge touches a hidden neighbour
        {290, true},  {350, true},                       // straddling the border
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        BodyGame* game = start();
        tap(320, 600);
        game->getRole()->setPosition(c.x, 500);
        step();
        EXPECT_EQ(game->getState(), c.hit ? MiniGame::kStateOver : MiniGame::kStatePlaying);
    }
}

TEST_F(BodyTest, OverAHoleALifeGoesEachTimeTheImmunityEnds) {
    BodyGame* game = start(2);
    tap(320, 600);
    // Column 1 is never on the path above the starting area.
    game->getRole()->setPosition(40, 500);
    std::vector<int> losses;
    int lives = MiniGame::lives();
    for (int i = 1; i <= 300 && game->getState() != MiniGame::kStateOver; ++i) {
        step();
        if (MiniGame::lives() != lives) {
            lives = MiniGame::lives();
            losses.push_back(i);
        }
    }
    ASSERT_EQ(losses.size(), 4u);
    EXPECT_EQ(losses[0], 1);
    for (size_t i = 1; i < losses.size(); ++i)
        EXPECT_EQ(losses[i] - losses[i - 1], 61);
    // The last life jumps the figure off the bottom left.
    step(60);
    EXPECT_NEAR(game->getRole()->getPositionX(), 8, 1e-3);
    EXPECT_NEAR(game->getRole()->getPositionY(), -120, 1e-3);
}

TEST_F(BodyTest, PointsComeAfter121FramesThenEvery61) {
    BodyGame* game = start(2);
    tap(320, 600);
    step(120);
    EXPECT_EQ(MiniGame::score(), 0);
    step();
    EXPECT_EQ(MiniGame::score(), 1);
    step(60);
    EXPECT_EQ(MiniGame::score(), 1);
    step();
    EXPECT_EQ(MiniGame::score(), 2);
    EXPECT_FLOAT_EQ(game->getScoreTime(), 1.0f);
}

TEST_F(BodyTest, TheDragIsClampedToTheVisibleRectangle) {
    struct Case {
        float frameW, frameH;
        float bottom, top;  // the visible rectangle's, in design points
    };
    // 768 x 1024 shows the design's middle 853 points.
    const Case cases[] = {{640, 1136, 0, 1136},
                          {768, 1024, 1136 / 2.0f - 1024 / 2.4f, 1136 / 2.0f + 1024 / 2.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameW);
        setFrame(c.frameW, c.frameH);
        BodyGame* game = start();
        down(320, 600);
        move(-2000, 3000);
        EXPECT_FLOAT_EQ(game->getRole()->getPositionX(), 12);
        EXPECT_NEAR(game->getRole()->getPositionY(), c.top - 12, 0.01);
        move(3000, -3000);
        EXPECT_FLOAT_EQ(game->getRole()->getPositionX(), 628);
        EXPECT_NEAR(game->getRole()->getPositionY(), c.bottom + 12, 0.01);
        // The drag is relative: a small move from there moves the figure by as much.
        move(2990, -2990);
        EXPECT_FLOAT_EQ(game->getRole()->getPositionX(), 618);
        EXPECT_NEAR(game->getRole()->getPositionY(), c.bottom + 22, 0.01);
        up(2990, -2990);
    }
}

TEST_F(BodyTest, TheBackgroundPieceBelowTheWindowGoesOnTopOfTheOther) {
    BodyGame* game = start(2);
    tap(320, 600);
    Sprite* first = game->getBackground(0);
    Sprite* second = game->getBackground(1);
    EXPECT_EQ(second->getPositionY(), 568 + 1136 - 1);
    first->setPositionY(-567);
    second->setPositionY(-567 + 1135);
    step();
    EXPECT_FLOAT_EQ(second->getPositionY(), 568 - 3.0000002f);
    EXPECT_FLOAT_EQ(first->getPositionY(), second->getPositionY() + 1135);
}

TEST_F(BodyTest, AGridWhollyBelowTheWindowGoesOnTopAndIsRefilledFromTheCarry) {
    BodyGame* game = start(2);
    tap(320, 600);
    const std::vector<tRow> carried = game->getPendingRows();
    const tRow topOfB = shownColumns(game, false, 49);
    game->getGrid(true)->setPositionY(-3499);
    game->getGrid(false)->setPositionY(1);
    step();

    EXPECT_FLOAT_EQ(game->getGrid(false)->getPositionY(), 1 - 3.0000002f);
    EXPECT_FLOAT_EQ(game->getGrid(true)->getPositionY(), game->getGrid(false)->getPositionY() + 3499);
    for (size_t i = 0; i < carried.size(); ++i) {
        tRow sorted = carried[i];
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(shownColumns(game, true, static_cast<int>(i)), sorted) << i;
    }
    EXPECT_TRUE(shareAColumn(shownColumns(game, true, 0), topOfB));
    EXPECT_EQ(game->getRowCount(), 50);
}

TEST_F(BodyTest, ASeriesBendsTowardTheMiddleInItsShape) {
    srand48(7);
    for (int s = 2; s <= 9; ++s) {
        SCOPED_TRACE(s);
        for (int draw = 0; draw < 500; ++draw) {
            const std::vector<tRow> rows = BodyGame::seriesRows(s);
            ASSERT_GE(rows.size(), 4u);
            ASSERT_LE(rows.size(), 6u);
            EXPECT_EQ(rows.front().front(), s);
            size_t runs = 0;
            for (size_t i = 0; i < rows.size(); ++i) {
                const tRow& row = rows[i];
                ASSERT_FALSE(row.empty());
                EXPECT_TRUE(contiguous(row));
                for (int c : row) {
                    // Columns 0 to 5 run right, 6 to 10 left.
                    if (s <= 5) {
                        EXPECT_GE(c, s);
                    } else {
                        EXPECT_LE(c, s);
                    }
                }
                if (row.size() > 1) {
                    ++runs;
                    EXPECT_GE(row.size(), 2u);
                    EXPECT_LE(row.size(), 5u);
                }
                if (i > 0) {
                    EXPECT_TRUE(shareAColumn(rows[i - 1], row));
                }
            }
            EXPECT_GE(runs, 1u);
            EXPECT_LE(runs, 2u);
        }
    }
}

TEST_F(BodyTest, ThePathStaysInItsColumnsAndConnectedAcrossEverySeam) {
    BodyGame* game = start();
    srand48(2026);
    // Grid A's first fill, then the turns the scroll takes: B, A, B, ...
    std::vector<tRow> path;
    for (int row = 10; row < 50; ++row)
        path.push_back(shownColumns(game, true, row));
    const tRow corridor{5};
    EXPECT_TRUE(shareAColumn(corridor, path.front()));
    bool gridA = false;
    for (int fill = 0; fill < 1500; ++fill) {
        if (fill > 0) game->arrange(gridA);
        for (int row = 0; row < 50; ++row)
            path.push_back(shownColumns(game, gridA, row));
        gridA = !gridA;
    }
    // Over 70 000 rows, some 15 000 series.
    for (size_t i = 0; i < path.size(); ++i) {
        const tRow& row = path[i];
        ASSERT_FALSE(row.empty()) << "row " << i;
        ASSERT_TRUE(contiguous(row)) << "row " << i;
        ASSERT_GE(row.front(), 2) << "row " << i;
        ASSERT_LE(row.back(), 9) << "row " << i;
        if (i > 0) {
            ASSERT_TRUE(shareAColumn(path[i - 1], row)) << "row " << i;
        }
    }
}

}  // namespace
