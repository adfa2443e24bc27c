// A cloud run through the real program: the arrow, two landings up the rows, a ride to the
// screen's edge and the fall off it, the score board and back to the prepare screen.

#include <gtest/gtest.h>

#include <sstream>

#include "tests/e2e/GameRuns.h"

namespace {

using e2e::Json;
using e2e::playsOf;
using e2e::readDump;

class CloudRun : public e2e::RunTest {};

TEST_F(CloudRun, TwoLandingsARideOffTheEdgeAndTheBoard) {
    std::ostringstream script;
    script << "# the first touch only starts and shows the arrow; the C library's generator is never\n"
           << "# seeded, so the rows drift the same way every launch and these jumps land.\n"
           << "5 tap 320 300\n"
           << "6 dump " << path("ready.json") << "\n"
           << "44 tap 320 300\n"
           << "80 dump " << path("first.json") << "\n"
           << "84 tap 320 300\n"
           << "130 dump " << path("second.json") << "\n"
           << "400 dump " << path("board.json") << "\n"
           << "420 tap 190 358\n"
           << "480 dump " << path("back.json") << "\n";
    ASSERT_EQ(play("--start game:8 --lang en", script.str()), 0) << output();

    const Json ready = readDump(path("ready.json"));
    EXPECT_EQ(ready["scene"].text, "CloudGame");
    const Json& start = ready["game"]["world"];
    EXPECT_EQ(ready["game"]["state"].number, 1);
    EXPECT_TRUE(start["onGround"].boolean);
    EXPECT_EQ(start["groundY"].number, 288);
    EXPECT_EQ(start["arrow"]["x"].number, 320);
    EXPECT_GT(start["arrow"]["y"].number, 288);
    ASSERT_EQ(start["platforms"].items.size(), 12u);
    EXPECT_EQ(start["platforms"][0]["y"].number, 588);
    EXPECT_EQ(start["platforms"][0]["clouds"].items.size(), 8u);
    EXPECT_TRUE(start["curPlatform"].isNull());
    EXPECT_TRUE(playsOf(ready, "sfx_wing").empty());

    // Each landing stands the figure on its row's line, on screen.
    for (const char* name : {"first.json", "second.json"}) {
        SCOPED_TRACE(name);
        const Json dump = readDump(path(name));
        const Json& world = dump["game"]["world"];
        EXPECT_FALSE(world["jumping"].boolean);
        EXPECT_TRUE(world["arrow"].isNull());
        ASSERT_FALSE(world["curPlatform"].isNull());
        EXPECT_EQ(dump["game"]["role"]["y"].number, world["curPlatform"]["y"].number);
    }
    const Json second = readDump(path("second.json"));
    EXPECT_EQ(second["game"]["score"].number, 2);
    EXPECT_EQ(playsOf(second, "sfx_point").size(), 2u);
    EXPECT_EQ(playsOf(second, "sfx_wing").size(), 2u);

    // Carried to the edge and held there until the cloud left it; one life, so the fall ends it.
    const Json board = readDump(path("board.json"));
    EXPECT_EQ(board["game"]["world"]["speedY"].number < 0, true);
    const double x = board["game"]["role"]["x"].number;
    EXPECT_TRUE(x == 30 || x == 610) << x;
    e2e::expectBoardAndBack(board, readDump(path("back.json")), "CloudGame", 38, 2);
}

}  // namespace
