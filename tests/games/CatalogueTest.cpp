// The per-game table: slot columns in save order, locks, backgrounds and every scene entry.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/Slots.h"
#include "core/ValueSystem.h"
#include "games/GameCatalogue.h"
#include "games/MiniGame.h"
#include "tests/games/GameTestSupport.h"

using namespace pm;

namespace {

using CatalogueTest = gametest::EngineTest;

// The expected slots are written out as plain numbers on purpose: they are where saved values
// live, so a shifted constant must fail here instead of silently moving a player's data.
TEST_F(CatalogueTest, SlotColumnsFollowTheSaveOrder) {
    struct Case {
        int index;
        // An `unlock` of 0 means the game has no unlock slot.
        int mask, role, best, unlock;
        bool gated;
    };
    // Cat and baseball trade places in the save order; the others sit where they are.
    const Case cases[] = {
        {kGameBird, 3, 15, 30, 0, true},     {kGamePant, 4, 16, 31, 0, true},
        {kGameNinja, 5, 17, 32, 0, true},    {kGameEscape, 6, 18, 33, 0, false},
        {kGameEgg, 7, 19, 34, 0, false},     {kGameCat, 10, 22, 37, 0, false},
        {kGameSoap, 9, 21, 36, 0, false},    {kGameBaseball, 8, 20, 35, 42, false},
        {kGameCloud, 11, 23, 38, 43, false}, {kGameBody, 12, 24, 39, 44, true},
        {kGameRace, 13, 25, 40, 45, false},  {kGameThrow, 14, 26, 41, 46, true},
    };
    for (const Case& c : cases) {
        const tGameInfo* info = GameCatalogue::gameInfo(c.index);
        ASSERT_NE(info, nullptr);
        SCOPED_TRACE(info->key);
        EXPECT_EQ(info->roleMaskSlot, c.mask);
        EXPECT_EQ(info->roleSlot, c.role);
        EXPECT_EQ(info->bestSlot, c.best);
        EXPECT_EQ(info->unlockSlot, c.unlock);
        EXPECT_EQ(GameCatalogue::hiddenBehindGate(c.index), c.gated);
        EXPECT_STREQ(info->leaderboardSuffix, info->key);
    }
    // Collects the best-score slots; twelve distinct ones prove that no two games write to the
    // same slot.
    std::set<int> slots;
    for (const tGameInfo& info : kGameInfoTable) {
        // A game sits at the same offset in all three blocks: the race's 13, 25 and 40 are each
        // ten past the bird's 3, 15 and 30.
        EXPECT_EQ(info.roleSlot - kSlotRoleFirst, info.roleMaskSlot - kSlotRoleMaskFirst) << info.key;
        EXPECT_EQ(info.bestSlot - kSlotBestFirst, info.roleMaskSlot - kSlotRoleMaskFirst) << info.key;
        slots.insert(info.bestSlot);
    }
    EXPECT_EQ(slots.size(), 12u);
    // The valid indexes are 0 to 11; the first one past either end gives null.
    EXPECT_EQ(GameCatalogue::gameInfo(-1), nullptr);
    EXPECT_EQ(GameCatalogue::gameInfo(12), nullptr);
}

TEST_F(CatalogueTest, LockedGamesNeedTheirUnlockMarker) {
    ValueSystem* store = ValueSystem::GetInstance();
    // A value merely stored in the slot is not enough to open a game; only the marker written by
    // unlock() counts. Both slots get the same value, so the later unlock of 42 must open baseball
    // and leave cloud shut.
    store->setSecureData(42, 12345);
    store->setSecureData(43, 12345);
    // Bird is hidden behind the gate and still playable here, so the two questions are answered
    // separately; neither bird nor cat has an unlock slot.
    EXPECT_TRUE(GameCatalogue::isPlayable(kGameBird));
    EXPECT_TRUE(GameCatalogue::isPlayable(kGameCat));
    EXPECT_FALSE(GameCatalogue::isPlayable(kGameBaseball));
    EXPECT_FALSE(GameCatalogue::isPlayable(kGameCloud));
    store->unlock(42);
    EXPECT_TRUE(GameCatalogue::isPlayable(kGameBaseball));
    EXPECT_FALSE(GameCatalogue::isPlayable(kGameCloud));
    // An index past the table is answered with false.
    EXPECT_FALSE(GameCatalogue::isPlayable(12));
}

TEST_F(CatalogueTest, BackgroundVariantsAndNames) {
    struct Case {
        int index;
        std::set<std::string> names;
    };
    const Case cases[] = {
        {kGameBird, {"bird_bg_0.png", "bird_bg_1.png", "bird_bg_2.png"}},
        {kGamePant, {"pant_bg_0.png", "pant_bg_1.png", "pant_bg_2.png"}},
        {kGameNinja, {"ninja_bg_0.png", "ninja_bg_1.png"}},
        {kGameEscape, {"escape_bg.png"}},
    };
    for (const Case& c : cases) {
        std::set<std::string> drawn;
        // With two or three variants, 200 draws make it practically certain that each turns up.
        // Comparing whole sets also fails on a name that should not exist.
        for (int i = 0; i < 200; ++i) {
            drawn.insert(
                GameCatalogue::backgroundName(c.index, GameCatalogue::randomBackgroundVariant(c.index)));
        }
        EXPECT_EQ(drawn, c.names) << c.index;
    }
    // Indexes count from 0 and file names from 1: game 0 reads file 1, game 11 reads file 12, and
    // role 1 is drawn as role2.
    EXPECT_EQ(GameCatalogue::atlasName(0), "game/1.plist");
    EXPECT_EQ(GameCatalogue::animationName(11), "game/12_anim.plist");
    EXPECT_EQ(GameCatalogue::roleIconName("cat", 1), "cat_role2_icon.png");
    EXPECT_EQ(GameCatalogue::roleNameArt("bird", 2, true), "bird_role3_cn.png");
}

TEST_F(CatalogueTest, RolesGiveLivesAndADamagedRoleCountsAsTheFirst) {
    EXPECT_EQ(kRoleTable[1].price, 1500);
    EXPECT_EQ(kRoleTable[2].price, 9999);
    // Roles 0, 1 and 2 give 1, 2 and 4 lives. A value outside that range, negative or huge, counts
    // as role 0 and gives one life, so a damaged save still starts a game.
    const int cases[][2] = {{0, 1}, {1, 2}, {2, 4}, {3, 1}, {-5, 1}, {1 << 30, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(GameCatalogue::livesForRole(c[0]), c[1]) << c[0];
}

TEST_F(CatalogueTest, EveryEntryOpensItsOwnGame) {
    for (int index = 0; index < kGameCount; ++index) {
        SCOPED_TRACE(kGameInfoTable[index].key);
        Global::GetInstance()->m_curGame = index;
        Scene* scene = kGameInfoTable[index].createScene();
        ASSERT_NE(scene, nullptr);
        ASSERT_FALSE(scene->getChildren().empty());
        run(scene);
        step(5);
        // The game layer has to be the scene's first child for this lookup to find it.
        auto* game = dynamic_cast<MiniGame*>(scene->getChildren().at(0));
        ASSERT_NE(game, nullptr);
        EXPECT_STREQ(game->getSettings().key, kGameInfoTable[index].key);
        EXPECT_EQ(game->getSettings().roleSlot, kGameInfoTable[index].roleSlot);
        // Five frames have run without a touch, so the game must still be waiting.
        EXPECT_EQ(game->getState(), MiniGame::kStateReady);
        // Rebuilds the fixture by hand so that no game inherits the scene or the stored values of
        // the one before. SetUp comes last because GoogleTest still runs its own TearDown after
        // the test.
        TearDown();
        SetUp();
    }
}

}  // namespace
