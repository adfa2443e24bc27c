// Every game's bot plays three minutes of frames from its first touch with one life, and is still
// in play at the end or has passed 100 points; and it plays rather than waits: a point every ten
// seconds at least.
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "games/GameBot.h"
#include "tests/games/PlayTestSupport.h"

namespace {

// One row of the parameter table below: `game` is the catalogue index handed to startGame, and
// `name` serves in failure messages, in the printed result and as the suffix of the test's name.
struct tBotCase {
    int game;
    const char* name;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// tBotCase; without it a failing case would be printed as raw bytes.
void PrintTo(const tBotCase& c, std::ostream* os) {
    *os << c.name;
}

// Frames at 60 a second: 3 * 60 * 60 = 10800.
constexpr unsigned kThreeMinutes = 3 * 60 * 60;
constexpr int kEnough = 100;
constexpr unsigned kTenSeconds = 600;

class BotPlay : public gametest::PlayTest, public ::testing::WithParamInterface<tBotCase> {};

TEST_P(BotPlay, PlaysThreeMinutesOrPastAHundred) {
    MiniGame* game = startGame<MiniGame>(GetParam().game);
    ASSERT_NE(game, nullptr);
    std::unique_ptr<GameBot> bot = GameBot::create(game);
    ASSERT_NE(bot, nullptr);
    unsigned played = 0;
    while (game->getState() != MiniGame::kStateOver && MiniGame::score() < kEnough &&
           played < kThreeMinutes) {
        bot->step();
        step();
        // Frames before the bot's first touch are not counted, so a slow start uses up none of the
        // three minutes.
        if (bot->firstTouchFrame() != 0) ++played;
        // A bot that never touches leaves `played` at 0 and would keep the loop running for good;
        // the 600 spare frames are its allowance for waiting before the first touch.
        ASSERT_LT(bot->frames(), kThreeMinutes + 600u) << "the bot never touched";
    }
    // Reaching 100 points passes even when the run is lost in that same frame.
    EXPECT_TRUE(game->getState() == MiniGame::kStatePlaying || MiniGame::score() >= kEnough)
        << GetParam().name << " lost after " << played << " frames with " << MiniGame::score() << " points";
    // The division drops the remainder: 1500 frames ask for 2 points, and a run under 600 frames
    // asks for none.
    EXPECT_GE(MiniGame::score(), static_cast<int>(played / kTenSeconds)) << GetParam().name << " idled";
    std::printf("%s: %u frames, %d points\n", GetParam().name, played, MiniGame::score());
}

const tBotCase kCases[] = {
    {kGameBird, "bird"},   {kGamePant, "pant"}, {kGameNinja, "ninja"}, {kGameEscape, "escape"},
    {kGameEgg, "egg"},     {kGameCat, "cat"},   {kGameSoap, "soap"},   {kGameBaseball, "baseball"},
    {kGameCloud, "cloud"}, {kGameBody, "body"}, {kGameRace, "race"},   {kGameThrow, "throw"},
};

// The names become test name suffixes, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Games, BotPlay, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<tBotCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

namespace {

class PilotTest : public gametest::PlayTest {
protected:
    // Plays the race with `pilot` until it has `points`, then lets the car crash and the board
    // come up.
    void playAndCrash(BotPilot& pilot, int points) {
        startGame<MiniGame>(kGameRace);
        // Gives up after 3600 frames, one minute; the check below then fails because the points
        // are short.
        for (int i = 0; i < 60 * 60 && MiniGame::score() < points; ++i) {
            pilot.beforeFrame();
            step();
        }
        ASSERT_EQ(MiniGame::score(), points);
        // From here nobody steers, which is what brings the crash about.
        pilot.handBack();
        ASSERT_GT(
            stepUntil([] { return MiniGame::runningGame()->getState() == MiniGame::kStateOver; }, 60 * 60),
            0);
        // The callers read the best score and the gold only after these two seconds.
        step(120);
    }
};

TEST_F(PilotTest, ADemoRunKeepsNoBestScoreAndPaysNoGold) {
    // The second argument makes it a demo run; a default BotPilot, as in the next test, flies a
    // run that counts.
    BotPilot demo(GameBot::kDefaultDelay, true);
    playAndCrash(demo, 5);
    EXPECT_TRUE(MiniGame::runningGame()->isDemo());
    EXPECT_EQ(ValueSystem::GetInstance()->getSecureData(kGameInfoTable[kGameRace].bestSlot), 0);
    EXPECT_EQ(ValueSystem::GetInstance()->getSecureData(kSlotGold), 1000);
}

TEST_F(PilotTest, APlayingRunCountsAsThePlayers) {
    BotPilot pilot;
    playAndCrash(pilot, 5);
    EXPECT_FALSE(MiniGame::runningGame()->isDemo());
    // Read after the crash, because points may still come in between the hand-back and the crash;
    // the gold is therefore checked against this score and not against 5.
    const int score = MiniGame::score();
    EXPECT_EQ(ValueSystem::GetInstance()->getSecureData(kGameInfoTable[kGameRace].bestSlot), score);
    EXPECT_EQ(ValueSystem::GetInstance()->getSecureData(kSlotGold), 1000 + score);
}

TEST_F(PilotTest, HandedBackItTouchesNothingMore) {
    BotPilot pilot;
    startGame<MiniGame>(kGameRace);
    pilot.handBack();
    for (int i = 0; i < 120; ++i) {
        pilot.beforeFrame();
        step();
    }
    // A first touch would have started the run, so a game still ready after 120 frames shows that
    // none was sent.
    EXPECT_EQ(MiniGame::runningGame()->getState(), MiniGame::kStateReady);
    EXPECT_FALSE(pilot.isFlying());
}

}  // namespace
