// One bubble run through the real program: launched, kicked once where a probe saw it, down on
// the floor, the score board and back to the prepare screen.

#include <gtest/gtest.h>

#include <sstream>

#include "tests/e2e/GameRuns.h"

namespace {

using e2e::Json;
using e2e::playsOf;
using e2e::readDump;

class SoapRun : public e2e::RunTest {};

TEST_F(SoapRun, LaunchedKickedOnceAndDownToTheBoard) {
    std::ostringstream probe;
    probe << "5 tap 10 10\n30 dump " << path("probe.json") << "\n";
    ASSERT_EQ(play("--start game:6 --lang en", probe.str()), 0) << output();
    const Json seen = readDump(path("probe.json"));
    EXPECT_EQ(seen["scene"].text, "SoapGame");
    EXPECT_EQ(seen["game"]["state"].number, 1);
    EXPECT_EQ(seen["game"]["role"]["x"].number, 320);  // straight up
    EXPECT_TRUE(seen["game"]["world"]["simulated"].boolean);
    const double y = seen["game"]["role"]["y"].number;

    std::ostringstream script;
    script << "5 tap 10 10\n"
           << "31 tap 320 " << y << "\n"
           << "32 dump " << path("kicked.json") << "\n"
           << "400 dump " << path("board.json") << "\n"
           << "410 tap 190 358\n"
           << "470 dump " << path("back.json") << "\n";
    ASSERT_EQ(play("--start game:6 --lang en", script.str()), 0) << output();

    const Json kicked = readDump(path("kicked.json"));
    EXPECT_EQ(kicked["game"]["score"].number, 1);
    EXPECT_EQ(playsOf(kicked, "sfx_wing").size(), 2u);
    EXPECT_GT(kicked["game"]["world"]["velocity"]["y"].number, 1500);

    const Json board = readDump(path("board.json"));
    EXPECT_FALSE(board["game"]["world"]["simulated"].boolean);
    e2e::expectBoardAndBack(board, readDump(path("back.json")), "SoapGame", 36, 1);
}

}  // namespace
