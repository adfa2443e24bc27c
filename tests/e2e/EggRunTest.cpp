// An egg run through the real program: started, dragged aside, cracked by the first pair, the
// score board and back to the prepare screen.

#include <gtest/gtest.h>

#include <sstream>

#include "tests/e2e/GameRuns.h"

namespace {

using e2e::Json;
using e2e::readDump;

class EggRun : public e2e::RunTest {};

TEST_F(EggRun, DraggedIntoThePipesToTheBoardAndBack) {
    std::ostringstream script;
    // After the finger lifts at frame 12 nothing steers the figure, so the run ends by itself
    // before the dump at frame 400.
    script << "5 down 320 600\n"
           << "10 move 370 620\n"
           << "11 move 420 640\n"
           << "12 up 420 640\n"
           << "20 dump " << path("dragged.json") << "\n"
           << "400 dump " << path("board.json") << "\n"
           << "410 tap 190 358\n"
           << "470 dump " << path("back.json") << "\n";
    ASSERT_EQ(play("--start game:4 --lang en", script.str()), 0) << output();

    const Json dragged = readDump(path("dragged.json"));
    EXPECT_EQ(dragged["scene"].text, "EggGame");
    const Json& game = dragged["game"];
    EXPECT_EQ(game["state"].number, 1);
    EXPECT_NEAR(game["role"]["x"].number, 420, 1e-3);
    // The drag is relative: the finger's rise from 600 to 640 adds 40 to the figure's 268 rather
    // than placing it under the finger.
    EXPECT_NEAR(game["role"]["y"].number, 268 + 40, 1e-3);
    const Json& pipes = game["world"]["pipes"];
    ASSERT_EQ(pipes.items.size(), 9u);
    EXPECT_NEAR(pipes[1]["y"].number - pipes[0]["y"].number, 396, 1e-3);
    // Frames 5 to 20, both included, make 16 steps of 3.6666667, so the first pipe is near
    // 1277.33.
    EXPECT_NEAR(pipes[0]["y"].number, 1336 - 16 * 3.6666667, 1e-2);

    // With a score of 0, gold must stay at 1000.
    e2e::expectBoardAndBack(readDump(path("board.json")), readDump(path("back.json")), "EggGame", 34, 0);
}

}  // namespace
