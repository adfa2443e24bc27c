// A cat run through the real program: a leap onto the first lamp, the shock that drops the
// figure, the score board and back to the prepare screen.

#include <gtest/gtest.h>

#include <sstream>

#include "tests/e2e/GameRuns.h"

namespace {

using e2e::Json;
using e2e::playsOf;
using e2e::readDump;

class CatRun : public e2e::RunTest {};

TEST_F(CatRun, ALeapOntoALampAShockAndTheBoard) {
    std::ostringstream script;
    script << "# the first touch only starts; the second leaps. The game never seeds the C library's\n"
           << "# generator, so the lamps hang the same way every launch and this leap reaches the first.\n"
           << "5 tap 320 300\n"
           << "11 tap 320 300\n"
           << "100 dump " << path("hanging.json") << "\n"
           << "500 dump " << path("board.json") << "\n"
           << "520 tap 190 358\n"
           << "580 dump " << path("back.json") << "\n";
    ASSERT_EQ(play("--start game:5 --lang en", script.str()), 0) << output();

    const Json hanging = readDump(path("hanging.json"));
    EXPECT_EQ(hanging["scene"].text, "CatGame");
    const Json& game = hanging["game"];
    EXPECT_EQ(game["state"].number, 1);
    EXPECT_EQ(game["score"].number, 1);
    ASSERT_EQ(playsOf(hanging, "sfx_wing"), std::vector<int>{11});
    ASSERT_EQ(playsOf(hanging, "sfx_point").size(), 1u);
    const Json& world = game["world"];
    EXPECT_FALSE(world["jumping"].boolean);
    EXPECT_FALSE(world["onBox"].boolean);
    EXPECT_EQ(world["holdX"].number, 100);
    EXPECT_NEAR(world["lightTime"].number, 4.0 - (100 - playsOf(hanging, "sfx_point")[0]) / 60.0, 0.02);
    ASSERT_EQ(world["lights"].items.size(), 8u);
    ASSERT_EQ(world["backgrounds"].items.size(), 4u);
    int caught = 0;
    for (const Json& light : world["lights"].items) {
        if (!light["caught"].boolean) continue;
        ++caught;
        // The figure hangs at the lamp's bottom, reported on screen, not in the lamp's own space.
        EXPECT_NEAR(game["role"]["x"].number, light["light"]["x"].number, 120);
        EXPECT_LT(game["role"]["y"].number, light["light"]["y"].number - 700);
    }
    EXPECT_EQ(caught, 1);

    // Held until the shock, dropped from rest, and with one life the fall ends the run.
    const Json board = readDump(path("board.json"));
    const auto points = playsOf(board, "sfx_point"), shocks = playsOf(board, "sfx_electric");
    const auto hits = playsOf(board, "sfx_hit"), swooshes = playsOf(board, "sfx_swooshing");
    ASSERT_EQ(shocks.size(), 1u);
    ASSERT_EQ(hits.size(), 1u);
    ASSERT_FALSE(swooshes.empty());
    EXPECT_NEAR(shocks[0] - points[0], 241, 1);
    EXPECT_GT(hits[0], shocks[0]);
    EXPECT_EQ(board["game"]["world"]["speedX"].number, 0);
    EXPECT_NEAR(swooshes[0] - hits[0], 53, 1);

    e2e::expectBoardAndBack(board, readDump(path("back.json")), "CatGame", 37, 1);
}

}  // namespace
