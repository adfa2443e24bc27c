// One cat run through the real program: a leap onto the first lamp, the shock that drops the
// figure, the score board, its play button and the save.

#include <gtest/gtest.h>

#include <sstream>

#include "tests/e2e_cat_cloud/GameRun.h"

namespace {

using e2e::Json;
using e2e::playsOf;
using e2e::readDump;
using e2e::readFile;

class CatRun : public e2e::GameRun {};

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
    ASSERT_EQ(play(5, script.str(), "--lang en"), 0) << readFile(path("out.txt"));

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
    EXPECT_EQ(board["game"]["state"].number, 2);
    EXPECT_EQ(board["game"]["lives"].number, 0);
    const auto points = playsOf(board, "sfx_point"), shocks = playsOf(board, "sfx_electric");
    const auto hits = playsOf(board, "sfx_hit"), swooshes = playsOf(board, "sfx_swooshing");
    ASSERT_EQ(shocks.size(), 1u);
    ASSERT_EQ(hits.size(), 1u);
    ASSERT_FALSE(swooshes.empty());
    EXPECT_NEAR(shocks[0] - points[0], 241, 1);
    EXPECT_GT(hits[0], shocks[0]);
    EXPECT_EQ(board["game"]["world"]["speedX"].number, 0);
    EXPECT_NEAR(swooshes[0] - hits[0], 53, 1);

    const Json back = readDump(path("back.json"));
    EXPECT_EQ(back["scene"].text, "PrepareLayer");
    const Json& slots = back["slots"];
    ASSERT_EQ(slots.items.size(), 47u);
    EXPECT_EQ(slots[0].number, 1);
    EXPECT_EQ(slots[1].number, 1001);  // one gold per point
    EXPECT_EQ(slots[37].number, 1);    // the cat's best
}

}  // namespace
