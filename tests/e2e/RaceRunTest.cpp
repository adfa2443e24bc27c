// A race run through the real program: started, one lane switch, then left to the oncoming cars
// until one hits, the score board and back to the prepare screen.

#include <gtest/gtest.h>

#include <sstream>

#include "tests/e2e/GameRuns.h"

namespace {

using e2e::Json;
using e2e::readDump;

class RaceRun : public e2e::RunTest {};

TEST_F(RaceRun, ASwitchThenTheCarsToTheBoardAndBack) {
    std::ostringstream script;
    script << "5 tap 320 300\n"
           << "6 tap 320 300\n"
           << "40 dump " << path("switched.json") << "\n"
           << "500 dump " << path("board.json") << "\n"
           << "510 tap 190 358\n"
           << "570 dump " << path("back.json") << "\n";
    ASSERT_EQ(play("--start game:10 --lang en", script.str()), 0) << output();

    const Json switched = readDump(path("switched.json"));
    EXPECT_EQ(switched["scene"].text, "RaceGame");
    const Json& game = switched["game"];
    EXPECT_EQ(e2e::playsOf(switched, "sfx_turn"), std::vector<int>{6});
    const Json& world = game["world"];
    EXPECT_FALSE(world["left"].boolean);
    ASSERT_EQ(world["cars"].items.size(), 6u);
    EXPECT_EQ(world["cars"][0]["x"].number, 320);
    // Eased most of the way into the right lane.
    EXPECT_NEAR(game["role"]["x"].number, 414, 1);
    EXPECT_EQ(game["role"]["y"].number, 300);

    const Json board = readDump(path("board.json"));
    const int score = static_cast<int>(board["game"]["score"].number);
    e2e::expectBoardAndBack(board, readDump(path("back.json")), "RaceGame", 40, score);
}

}  // namespace
