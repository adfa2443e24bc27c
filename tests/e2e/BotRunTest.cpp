// --bot through the real program: the game started plays itself from its ready prompt, through
// the same touches a script gives, and its run counts as a player's.

#include <gtest/gtest.h>

#include "tests/e2e/GameRuns.h"

namespace {

using e2e::Json;
using e2e::readDump;

class BotRun : public e2e::RunTest {};

TEST_F(BotRun, TheRaceDrivesItselfForTwentySeconds) {
    ASSERT_EQ(play("--start game:10 --bot --lang en", "1200 dump " + path("race.json") + "\n"), 0)
        << output();
    const Json race = readDump(path("race.json"));
    EXPECT_EQ(race["scene"].text, "RaceGame");
    const Json& game = race["game"];
    EXPECT_EQ(game["state"].number, 1) << "the bot lost the race";
    EXPECT_EQ(game["lives"].number, 1);
    // A point a second after the first two.
    EXPECT_GE(game["score"].number, 15);
}

TEST_F(BotRun, WithoutTheOptionNothingTouchesTheGame) {
    ASSERT_EQ(play("--start game:10 --lang en", "600 dump " + path("race.json") + "\n"), 0) << output();
    EXPECT_EQ(readDump(path("race.json"))["game"]["state"].number, 0);
}

}  // namespace
