// A ninja run through the real program: started, one jump, then standing until an obstacle runs
// under the figure, the score board and back to the prepare screen.

#include <gtest/gtest.h>

#include <sstream>

#include "tests/e2e/GameRuns.h"

namespace {

using e2e::Json;
using e2e::readDump;

class NinjaRun : public e2e::RunTest {};

TEST_F(NinjaRun, AJumpThenAnObstacleToTheBoardAndBack) {
    std::ostringstream script;
    script << "5 tap 320 300\n"
           << "20 tap 320 300\n"
           << "# in the air: ignored\n"
           << "30 tap 320 300\n"
           << "30 dump " << path("jump.json") << "\n"
           << "280 dump " << path("board.json") << "\n"
           << "290 tap 190 358\n"
           << "350 dump " << path("back.json") << "\n";
    ASSERT_EQ(play("--start game:2 --lang en", script.str()), 0) << output();

    const Json jump = readDump(path("jump.json"));
    EXPECT_EQ(jump["scene"].text, "NinjaGame");
    const Json& game = jump["game"];
    EXPECT_EQ(game["state"].number, 1);
    EXPECT_EQ(e2e::playsOf(jump, "sfx_wing"), std::vector<int>{20});
    EXPECT_NEAR(game["role"]["x"].number, 192, 1e-3);
    EXPECT_GT(game["role"]["y"].number, 242 + 100);
    const Json& world = game["world"];
    EXPECT_EQ(world["groundY"].number, 242);
    EXPECT_NEAR(world["speedY"].number, 20.2 - 11 * 0.61333334, 1e-4);
    ASSERT_EQ(world["pipes"].items.size(), 3u);
    EXPECT_NEAR(world["pipes"][0]["y"].number, 245, 1e-3);

    e2e::expectBoardAndBack(readDump(path("board.json")), readDump(path("back.json")), "NinjaGame", 32, 0);
}

}  // namespace
