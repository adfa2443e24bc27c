// One batter run through the real program: a probe finds the first throw, a swing timed on it
// strikes it, the next ball that gets by ends the run, and the board pays the point.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "tests/e2e/GameRuns.h"

namespace {

using e2e::Json;
using e2e::playsOf;
using e2e::readDump;

constexpr int kProbeFrame = 100;

class BaseballRun : public e2e::RunTest {};

TEST_F(BaseballRun, StrikeTheFirstBallMissTheNextAndCollect) {
    std::ostringstream probe;
    probe << "5 tap 320 300\n" << kProbeFrame << " dump " << path("probe.json") << "\n";
    ASSERT_EQ(play("--start game:7 --lang en", probe.str()), 0) << output();
    const Json first = readDump(path("probe.json"));
    EXPECT_EQ(first["scene"].text, "BaseballGame");
    const Json& world = first["game"]["world"];
    ASSERT_EQ(world["balls"].items.size(), 1u);
    const Json& ball = world["balls"][0];
    ASSERT_EQ(ball["tag"].number, -1) << "the first throw of the default random sequence is a ball";
    EXPECT_EQ(first["game"]["role"]["x"].number, 105);
    EXPECT_FALSE(world["swinging"].boolean);

    // The frame whose judgement finds the ball closest to the bat, 20 points ahead of the batter.
    const float speed = static_cast<float>(ball["speedX"].number) / 60;
    float x = static_cast<float>(ball["ball"]["x"].number);
    int judged = kProbeFrame;
    while (x - speed > 125 - speed / 2) {
        x -= speed;
        ++judged;
    }
    ASSERT_LT(std::fabs(x - 125), 24);

    std::ostringstream script;
    script << "5 tap 320 300\n"
           << judged - 6 << " down 320 300\n"
           << judged - 5 << " up 320 300\n"
           << judged << " dump " << path("struck.json") << "\n"
           << "# no more swings: the next ball gets by\n"
           << "600 dump " << path("board.json") << "\n"
           << "610 tap 190 358\n"
           << "670 dump " << path("back.json") << "\n";
    ASSERT_EQ(play("--start game:7 --lang en", script.str()), 0) << output();

    const Json struck = readDump(path("struck.json"));
    EXPECT_EQ(struck["game"]["score"].number, 1);
    ASSERT_EQ(playsOf(struck, "sfx_crack").size(), 1u);
    EXPECT_EQ(playsOf(struck, "sfx_crack")[0], judged);
    EXPECT_EQ(playsOf(struck, "sfx_swing").at(0), judged - 6);
    const Json& hit = struck["game"]["world"]["balls"][0];
    EXPECT_TRUE(hit["hit"].boolean);
    EXPECT_LT(hit["speedX"].number, 0);  // flying back to the right

    const Json board = readDump(path("board.json"));
    EXPECT_EQ(board["game"]["state"].number, 2);
    EXPECT_EQ(board["game"]["lives"].number, 0);
    EXPECT_EQ(playsOf(board, "sfx_swooshing").size(), 2u);

    const Json back = readDump(path("back.json"));
    EXPECT_EQ(back["scene"].text, "PrepareLayer");
    const Json& slots = back["slots"];
    ASSERT_EQ(slots.items.size(), 47u);
    EXPECT_EQ(slots[1].number, 1001);  // one gold for the point
    EXPECT_EQ(slots[35].number, 1);    // the batter's best
}

}  // namespace
