// A pants run through the real program: held up, let go, down on the ground, the score board and
// back to the prepare screen.

#include <gtest/gtest.h>

#include <sstream>

#include "tests/e2e/GameRuns.h"

namespace {

using e2e::Json;
using e2e::readDump;

// It adds nothing to the base fixture, but gives these tests their own suite name and, through the
// inherited set-up, a fresh scratch directory each.
class PantsRun : public e2e::RunTest {};

TEST_F(PantsRun, HeldUpThenDownToTheBoardAndBack) {
    std::ostringstream script;
    script << "5 down 320 300\n"
           << "25 dump " << path("held.json") << "\n"
           << "# a second finger does not hold; lifting it keeps the first holding\n"
           << "26 down 500 300 1\n"
           << "27 up 500 300 1\n"
           << "30 dump " << path("still.json") << "\n"
           << "31 up 320 300\n"
           << "220 dump " << path("board.json") << "\n"
           << "230 tap 190 358\n"
           << "290 dump " << path("back.json") << "\n";
    // A failed run stops the test here, before any dump is read, and prints what the program
    // wrote.
    ASSERT_EQ(play("--start game:1 --lang en", script.str()), 0) << output();

    const Json held = readDump(path("held.json"));
    EXPECT_EQ(held["scene"].text, "PantsGame");
    EXPECT_EQ(held["game"]["state"].number, 1);
    EXPECT_NEAR(held["game"]["role"]["x"].number, 192, 1e-3);
    const double heldY = held["game"]["role"]["y"].number;
    EXPECT_GT(heldY, 568);
    // A reference into `held`, which has to stay alive as long as `world` is used.
    const Json& world = held["game"]["world"];
    EXPECT_EQ(world["groundY"].number, 168);
    EXPECT_TRUE(world["touch"].boolean);
    // 1408 in all: 64 for each of the 20 frames on top of 128.
    EXPECT_EQ(world["speedY"].number, 128 + 64 * 20);  // held through frames 5 to 25
    ASSERT_EQ(world["pipes"].items.size(), 3u);
    EXPECT_NEAR(world["pipes"][1]["x"].number - world["pipes"][0]["x"].number, 1200, 1e-2);
    const Json still = readDump(path("still.json"));
    // Frame 30 comes after the second finger's lift at 27, so a figure still higher than at frame
    // 25 shows the first finger kept holding.
    EXPECT_GT(still["game"]["role"]["y"].number, heldY);
    EXPECT_TRUE(still["game"]["world"]["touch"].boolean);

    e2e::expectBoardAndBack(readDump(path("board.json")), readDump(path("back.json")), "PantsGame", 31, 0);
}

}  // namespace
