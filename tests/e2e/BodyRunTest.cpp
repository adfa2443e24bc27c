// One body run through the real program: a point earned in the corridor, the figure dragged
// onto a hole, the score board and back to the prepare screen.

#include <gtest/gtest.h>

#include <sstream>

#include "tests/e2e/RunSupport.h"

namespace {

using e2e::Json;
using e2e::playsOf;
using e2e::readDump;

class BodyRun : public e2e::RunTest {};

TEST_F(BodyRun, KeepToTheCorridorThenStepOffIt) {
    std::ostringstream script;
    script << "# the figure stays in column 5 while the corridor passes under it\n"
           << "5 down 320 600\n"
           << "130 dump " << path("playing.json") << "\n"
           << "# column 1 is a hole above the starting rows: the one life goes\n"
           << "135 move 40 850\n"
           << "136 up 40 850\n"
           << "245 dump " << path("board.json") << "\n"
           << "255 tap 190 358\n"
           << "315 dump " << path("back.json") << "\n";
    ASSERT_EQ(play("--start game:9 --lang en", script.str()), 0) << output();

    const Json playing = readDump(path("playing.json"));
    EXPECT_EQ(playing["scene"].text, "BodyGame");
    EXPECT_EQ(playing["game"]["state"].number, 1);
    EXPECT_EQ(playing["game"]["score"].number, 1);
    const Json& world = playing["game"]["world"];
    EXPECT_EQ(world["gridHeight"].number, 3500);
    // 126 frames of 3.0000002 points down, grid B right above grid A.
    EXPECT_NEAR(world["gridA"]["y"].number, -378, 1e-3);
    EXPECT_NEAR(world["gridB"]["y"].number - world["gridA"]["y"].number, 3500, 1e-3);
    // The rows on screen: the last starting rows, then the corridor in column 5.
    const Json& rows = world["blocksA"];
    ASSERT_GE(rows.items.size(), 16u);
    for (const Json& row : rows.items) {
        const int r = static_cast<int>(row["row"].number);
        if (r < 5) {
            EXPECT_EQ(row["columns"].items.size(), 11u) << r;
        } else if (r < 10) {
            ASSERT_EQ(row["columns"].items.size(), 1u) << r;
            EXPECT_EQ(row["columns"][0].number, 5) << r;
        } else {
            EXPECT_FALSE(row["columns"].items.empty()) << r;
        }
    }

    const Json board = readDump(path("board.json"));
    EXPECT_EQ(board["game"]["state"].number, 2);
    ASSERT_EQ(playsOf(board, "sfx_hit").size(), 1u);
    EXPECT_EQ(playsOf(board, "sfx_hit")[0], 135);
    // The last life jumps the figure off the bottom left.
    EXPECT_NEAR(board["game"]["role"]["x"].number, 8, 1e-3);
    EXPECT_NEAR(board["game"]["role"]["y"].number, -120, 1e-3);

    const Json back = readDump(path("back.json"));
    EXPECT_EQ(back["scene"].text, "PrepareLayer");
    EXPECT_EQ(back["slots"][1].number, 1001);
    EXPECT_EQ(back["slots"][39].number, 1);
}

}  // namespace
