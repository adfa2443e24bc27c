// Every game reached as a player reaches it: the intro, the carousel's arrows to its page, the
// prepare screen's start button, a run to the score board and its play button back. The five
// games that are bought with gold are unlocked in the save first.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/RunSupport.h"
#include "tests/support/ScriptLines.h"
#include "tests/support/UnlockedSave.h"

namespace {

using e2e::Json;
using e2e::readDump;

struct Visit {
    int page;
    const char* scene;
    // The player's input once the game is up, frames counted from its arrival.
    std::vector<std::string> play;
};

const Visit kVisits[] = {
    {0, "BirdGame", {"5 tap 320 300"}},
    {1, "PantsGame", {"5 down 320 300", "31 up 320 300"}},
    {2, "NinjaGame", {"5 tap 320 300", "20 tap 320 300", "30 tap 320 300"}},
    {3, "EscapeGame", {"5 down 320 300", "6 move 440 180", "140 move 540 180", "141 up 540 180"}},
    {4, "EggGame", {"5 down 320 600", "10 move 370 620", "11 move 420 640", "12 up 420 640"}},
    {5, "CatGame", {"5 tap 320 300", "11 tap 320 300"}},
    {6, "SoapGame", {"5 tap 10 10"}},
    {7, "BaseballGame", {"5 tap 320 300"}},
    {8, "CloudGame", {"5 tap 320 300", "44 tap 320 300", "84 tap 320 300"}},
    {9, "BodyGame", {"5 down 320 600", "135 move 40 850", "136 up 40 850"}},
    {10, "RaceGame", {"5 tap 320 300", "6 tap 320 300"}},
    {11, "ThrowGame", {"5 tap 320 300"}},
};

constexpr int kIntroTap = 260;       // the intro is up and takes a tap
constexpr int kFirstArrow = 300;     // the carousel has slid in
constexpr int kArrowEvery = 30;      // one page's slide
constexpr int kStartAfterPage = 60;  // the prepare screen has faded in
constexpr int kGameAfterStart = 75;  // the game has faded in
constexpr int kBoardAfter = 900;     // every run has ended by then
constexpr int kBackAfterBoard = 70;

class CarouselRun : public e2e::RunTest, public ::testing::WithParamInterface<Visit> {
protected:
    // A first launch makes the save and its device identifier; then the five bought games are
    // unlocked in it, as a player who paid for them has it.
    void unlockEveryGame() {
        ASSERT_EQ(play("--frames 2", ""), 0) << output();
        ASSERT_TRUE(testsupport::unlockEveryGameIn(m_dir + "/data"));
    }
};

TEST_P(CarouselRun, FromTheCarouselToTheBoardAndBack) {
    const Visit& v = GetParam();
    unlockEveryGame();

    std::ostringstream script;
    script << kIntroTap << " tap 320 100\n";
    int frame = kFirstArrow;
    for (int i = 0; i < v.page; ++i, frame += kArrowEvery)
        script << frame << " tap 600 568\n";
    const int pageTap = frame + 10;
    script << pageTap << " tap 320 568\n";
    const int startTap = pageTap + kStartAfterPage;
    script << startTap - 1 << " dump " << path("prepare.json") << "\n";
    script << startTap << " tap 180 442\n";
    const int arrival = startTap + kGameAfterStart;
    testsupport::appendFrom(script, arrival, v.play);
    const int board = arrival + kBoardAfter;
    script << board << " dump " << path("board.json") << "\n";
    script << board + 10 << " tap 190 358\n";
    script << board + kBackAfterBoard << " dump " << path("back.json") << "\n";
    ASSERT_EQ(play("--lang en", script.str()), 0) << output();

    EXPECT_EQ(readDump(path("prepare.json"))["scene"].text, "PrepareLayer");
    const Json boardDump = readDump(path("board.json"));
    EXPECT_EQ(boardDump["scene"].text, v.scene);
    EXPECT_EQ(boardDump["game"]["state"].number, 2) << "the run had not ended";
    EXPECT_FALSE(e2e::playsOf(boardDump, "sfx_swooshing").empty()) << "the board did not slide in";
    EXPECT_EQ(readDump(path("back.json"))["scene"].text, "PrepareLayer");
}

INSTANTIATE_TEST_SUITE_P(EveryGame, CarouselRun, ::testing::ValuesIn(kVisits),
                         [](const ::testing::TestParamInfo<Visit>& info) {
                             return std::string(info.param.scene);
                         });

}  // namespace
