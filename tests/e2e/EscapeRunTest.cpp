// One escape run through the real program: launched into the game, a point earned by waiting,
// the figure dragged out of the inner box, the score board and back to the prepare screen.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "tests/e2e/RunSupport.h"

namespace {

using e2e::Json;
using e2e::playsOf;
using e2e::readDump;

class EscapeRun : public e2e::RunTest {};

TEST_F(EscapeRun, WaitForAPointThenLeaveTheBox) {
    std::ostringstream script;
    // The squares' paths do not depend on the figure, and this corner stays clear of them for
    // the first 140 frames of the launch's random draws.
    script << "5 down 320 300\n"
           << "6 move 440 180\n"
           << "130 dump " << path("playing.json") << "\n"
           << "# out of the inner box on the one life: the run ends\n"
           << "140 move 540 180\n"
           << "141 up 540 180\n"
           << "250 dump " << path("board.json") << "\n"
           << "260 tap 190 358\n"
           << "320 dump " << path("back.json") << "\n";
    ASSERT_EQ(play("--start game:3 --lang en", script.str()), 0) << output();

    const Json playing = readDump(path("playing.json"));
    EXPECT_EQ(playing["scene"].text, "EscapeGame");
    EXPECT_EQ(playing["game"]["state"].number, 1);
    EXPECT_EQ(playing["game"]["score"].number, 1);
    const Json& world = playing["game"]["world"];
    EXPECT_EQ(world["center"]["x"].number, 320);
    EXPECT_EQ(world["center"]["y"].number, 488);
    EXPECT_EQ(world["innerHalf"]["width"].number, 250);
    EXPECT_EQ(world["outerHalf"]["height"].number, 300);
    // One tenth of the drag, against it.
    EXPECT_NEAR(world["star"]["x"].number, 320 - 12, 1e-3);
    EXPECT_NEAR(world["star"]["y"].number, 568 + 12, 1e-3);
    ASSERT_EQ(world["squares"].items.size(), 4u);
    for (const Json& square : world["squares"].items) {
        // Inside the outer box, on a 0.6 slope.
        EXPECT_LE(std::fabs(square["sprite"]["x"].number - 320), 268);
        EXPECT_LE(std::fabs(square["sprite"]["y"].number - 488), 268);
        EXPECT_NEAR(std::fabs(square["velocity"]["x"].number / square["velocity"]["y"].number), 0.6, 1e-4);
        EXPECT_EQ(square["flash"]["x"].number, square["sprite"]["x"].number);
    }
    EXPECT_GT(world["scoreTime"].number, 0);

    const Json board = readDump(path("board.json"));
    EXPECT_EQ(board["game"]["state"].number, 2);
    EXPECT_EQ(board["game"]["lives"].number, 0);
    ASSERT_EQ(playsOf(board, "sfx_hit").size(), 1u);
    EXPECT_EQ(playsOf(board, "sfx_hit")[0], 140);
    EXPECT_EQ(playsOf(board, "sfx_swooshing").size(), 2u);

    const Json back = readDump(path("back.json"));
    EXPECT_EQ(back["scene"].text, "PrepareLayer");
    // The point was paid out as gold, and the best score kept.
    EXPECT_EQ(back["slots"][1].number, 1001);
    EXPECT_EQ(back["slots"][33].number, 1);
}

}  // namespace
