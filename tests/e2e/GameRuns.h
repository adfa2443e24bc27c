// What every game's run to its score board shows in the dumps, shared by the per-game runs.
#pragma once

#include <string>

#include "tests/e2e/RunSupport.h"

namespace e2e {

// The board is up over the game named `scene`, and its play button led back to the prepare
// screen with the run's score saved as the best and paid as gold.
inline void expectBoardAndBack(const Json& board, const Json& back, const std::string& scene, int bestSlot,
                               int score) {
    EXPECT_EQ(board["scene"].text, scene);
    EXPECT_EQ(board["game"]["state"].number, 2);
    EXPECT_EQ(board["game"]["lives"].number, 0);
    EXPECT_EQ(board["game"]["score"].number, score);
    EXPECT_FALSE(playsOf(board, "sfx_hit").empty());
    EXPECT_FALSE(playsOf(board, "sfx_swooshing").empty()) << "the board did not slide in";

    EXPECT_EQ(back["scene"].text, "PrepareLayer");
    EXPECT_TRUE(back["game"].isNull());
    const Json& slots = back["slots"];
    ASSERT_EQ(slots.items.size(), 47u);
    EXPECT_EQ(slots[0].number, score);
    EXPECT_EQ(slots[1].number, 1000 + score);
    EXPECT_EQ(slots[bestSlot].number, score);
}

}  // namespace e2e
