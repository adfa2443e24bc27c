// One throw run through the real program: a figure dropped into the first basket, the next
// basket let go by empty on the one life, the score board and back to the prepare screen.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "tests/e2e/RunSupport.h"

namespace {

using e2e::Json;
using e2e::playsOf;
using e2e::readDump;

class ThrowRun : public e2e::RunTest {};

TEST_F(ThrowRun, CatchOneThenLetABasketGoByEmpty) {
    // The first basket's speed is a launch's random draw: read it off a probe run.
    std::ostringstream probe;
    probe << "5 tap 320 300\n7 dump " << path("probe.json") << "\n";
    ASSERT_EQ(play("--start game:11 --lang en", probe.str()), 0) << output();
    const Json first = readDump(path("probe.json"))["game"]["world"];
    const double speed = first["basketSpeed"].number;
    ASSERT_TRUE(speed == 300 || speed == 350 || speed == 400) << speed;
    // Made in the touch's own frame (the touch comes before that frame's step), moved twice since.
    ASSERT_NEAR(first["basket"]["x"].number, 896 - 2 * speed / 60, 1e-3);

    // Released in frame r, the figure reaches the rim's window in frame r + 28; the basket
    // must be over the pipe then.
    const int catchFrame = 5 + static_cast<int>(std::lround(576 / (speed / 60)));
    const int release = catchFrame - 28;
    std::ostringstream script;
    script << "5 tap 320 300\n"
           << release << " tap 320 300\n"
           << catchFrame + 1 << " dump " << path("caught.json") << "\n"
           << "# the next baskets go by with nothing released: the one life goes\n"
           << "600 dump " << path("board.json") << "\n"
           << "610 tap 190 358\n"
           << "670 dump " << path("back.json") << "\n";
    ASSERT_EQ(play("--start game:11 --lang en", script.str()), 0) << output();

    const Json caught = readDump(path("caught.json"));
    EXPECT_EQ(caught["scene"].text, "ThrowGame");
    EXPECT_EQ(caught["game"]["score"].number, 1);
    EXPECT_EQ(caught["game"]["world"]["roleTag"].number, 20);
    EXPECT_EQ(caught["game"]["role"]["y"].number, 268);
    ASSERT_EQ(playsOf(caught, "sfx_launch").size(), 1u);
    EXPECT_EQ(playsOf(caught, "sfx_launch")[0], release);
    ASSERT_EQ(playsOf(caught, "sfx_point").size(), 1u);
    EXPECT_EQ(playsOf(caught, "sfx_point")[0], catchFrame);

    const Json board = readDump(path("board.json"));
    EXPECT_EQ(board["game"]["state"].number, 2);
    EXPECT_EQ(board["game"]["lives"].number, 0);
    EXPECT_EQ(playsOf(board, "sfx_hit").size(), 1u);
    EXPECT_EQ(playsOf(board, "sfx_swooshing").size(), 2u);

    const Json back = readDump(path("back.json"));
    EXPECT_EQ(back["scene"].text, "PrepareLayer");
    EXPECT_EQ(back["slots"][1].number, 1001);
    EXPECT_EQ(back["slots"][41].number, 1);
}

}  // namespace
