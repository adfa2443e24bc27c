// One bird run through the real program: launched straight into the game, a flap, a fall to the
// ground, the score board, its play button and back to the prepare screen, with the save checked.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/RunSupport.h"

namespace {

using e2e::Json;
using e2e::playsOf;
using e2e::readDump;
using e2e::readFile;

class BirdRun : public e2e::RunTest {
protected:
    // Runs the bird headless on `script`; returns its exit status.
    int play(const std::string& script, const std::string& extra = "") {
        return RunTest::play("--start game:0 --lang en " + extra, script);
    }
};

TEST_F(BirdRun, OneRunToTheBoardAndBack) {
    std::ostringstream script;
    script << "# the first touch flaps and starts the run; with one life the ground ends it\n"
           << "5 tap 320 300\n"
           << "12 dump " << path("playing.json") << "\n"
           << "40 key back\n"
           << "230 dump " << path("board.json") << "\n"
           << "# the board's play button\n"
           << "240 tap 190 358\n"
           << "300 dump " << path("back.json") << "\n";
    ASSERT_EQ(play(script.str()), 0) << readFile(path("out.txt"));

    const Json playing = readDump(path("playing.json"));
    EXPECT_EQ(playing["scene"].text, "BirdGame");
    const Json& game = playing["game"];
    ASSERT_FALSE(game.isNull());
    EXPECT_EQ(game["state"].number, 1);
    EXPECT_EQ(game["lives"].number, 1);
    EXPECT_EQ(game["score"].number, 0);
    EXPECT_NEAR(game["role"]["x"].number, 192, 1e-3);
    EXPECT_GT(game["role"]["y"].number, 560);
    EXPECT_GT(game["role"]["width"].number, 0);
    EXPECT_GT(game["role"]["height"].number, 0);
    ASSERT_EQ(playsOf(playing, "sfx_wing").size(), 1u);
    EXPECT_NEAR(playsOf(playing, "sfx_wing")[0], 5, 1);
    EXPECT_NEAR(game["sounds"][0]["gain"].number, 0.8, 1e-4);

    // The back key while playing did nothing; the run ended on the ground and the board is up.
    const Json board = readDump(path("board.json"));
    EXPECT_EQ(board["scene"].text, "BirdGame");
    EXPECT_EQ(board["game"]["state"].number, 2);
    EXPECT_EQ(board["game"]["lives"].number, 0);
    const auto hits = playsOf(board, "sfx_hit");
    const auto swooshes = playsOf(board, "sfx_swooshing");
    ASSERT_EQ(hits.size(), 1u);
    ASSERT_EQ(swooshes.size(), 2u);
    EXPECT_NEAR(swooshes[0] - hits[0], 52, 1);
    EXPECT_NEAR(swooshes[1] - swooshes[0], 30, 1);
    EXPECT_TRUE(playsOf(board, "sfx_die").empty());

    const Json back = readDump(path("back.json"));
    EXPECT_EQ(back["scene"].text, "PrepareLayer");
    EXPECT_TRUE(back["game"].isNull());
    const Json& slots = back["slots"];
    ASSERT_EQ(slots.items.size(), 47u);
    EXPECT_EQ(slots[0].number, 0);     // the run's score
    EXPECT_EQ(slots[1].number, 1000);  // a fresh install's gold, nothing earned
    EXPECT_EQ(slots[2].number, 0);     // no lives left
    EXPECT_EQ(slots[30].number, 0);    // the bird's best

    struct stat saved {};
    ASSERT_EQ(stat((m_dir + "/data/savegame.dat").c_str(), &saved), 0);
    EXPECT_EQ(saved.st_size, 10240);
}

// Gap centre of the first pipe pair: a headless run without --seed draws the sequence of seed 0,
// a zero state: first the background, then the three pairs.
int firstGapY() {
    unsigned short state[3] = {0, 0, 0};
    nrand48(state);  // background variant
    return 435 + static_cast<int>(nrand48(state) % 400);
}

TEST_F(BirdRun, FlyingThroughTheFirstPairScoresAndPays) {
    // Where the first flap put the bird.
    std::ostringstream probe;
    probe << "5 tap 320 300\n5 dump " << path("probe.json") << "\n";
    ASSERT_EQ(play(probe.str()), 0) << readFile(path("out.txt"));
    const double startY = readDump(path("probe.json"))["game"]["role"]["y"].number;
    ASSERT_GT(startY, 560);

    // Flap whenever the bird sinks below the gap, until the pair is behind it; then let it fall.
    const float gravity = 0.6966667f;
    const float target = static_cast<float>(firstGapY() - 48);
    float y = static_cast<float>(startY), speed = 12 - gravity;
    std::ostringstream script;
    script << "5 tap 320 300\n";
    for (int frame = 6; frame < 290; ++frame) {
        if (y < target && speed < 0) {
            script << frame << " tap 320 300\n";
            speed = 12;
        }
        speed -= gravity;
        y += speed;
    }
    script << "300 dump " << path("passed.json") << "\n"
           << "470 tap 190 358\n"
           << "530 dump " << path("back.json") << "\n";
    ASSERT_EQ(play(script.str()), 0) << readFile(path("out.txt"));

    const Json passed = readDump(path("passed.json"));
    EXPECT_EQ(passed["game"]["score"].number, 1)
        << "first gap at " << firstGapY() << "; did something draw a random number before the pipes?";
    EXPECT_EQ(playsOf(passed, "sfx_point").size(), 1u);

    const Json back = readDump(path("back.json"));
    EXPECT_EQ(back["scene"].text, "PrepareLayer");
    const Json& slots = back["slots"];
    ASSERT_EQ(slots.items.size(), 47u);
    EXPECT_EQ(slots[0].number, 1);
    EXPECT_EQ(slots[1].number, 1001);  // one gold per point
    EXPECT_EQ(slots[30].number, 1);    // the bird's new best
}

// The three pairs' heights as the dump gives them.
std::string pipeHeights(const Json& dump) {
    std::string out;
    for (const Json& pipe : dump["game"]["world"]["pipes"].items)
        out += std::to_string(static_cast<int>(pipe["y"].number)) + " ";
    return out;
}

TEST_F(BirdRun, TheSeedChoosesThePipesAndIsLoggedAndDumped) {
    struct Launch {
        const char* args;
        double seed;  // as dumped; -1: drawn
    };
    const Launch launches[] = {
        {"", 0},           {"--seed 0", 0},       {"--seed 1", 1},      {"--seed 1", 1},
        {"--seed -5", -5}, {"--seed random", -1}, {"--seed random", -1}};
    std::vector<std::string> pipes;
    std::vector<double> seeds;
    for (const Launch& l : launches) {
        SCOPED_TRACE(l.args);
        ASSERT_EQ(play("2 dump " + path("d.json") + "\n", l.args), 0) << readFile(path("out.txt"));
        const Json dump = readDump(path("d.json"));
        pipes.push_back(pipeHeights(dump));
        seeds.push_back(dump["seed"].number);
        if (l.seed != -1) {
            EXPECT_EQ(seeds.back(), l.seed);
        }
        char logged[64];
        std::snprintf(logged, sizeof logged, "[info] random: seed %.0f\n", seeds.back());
        EXPECT_NE(readFile(path("out.txt")).find(logged), std::string::npos) << readFile(path("out.txt"));
    }
    ASSERT_EQ(pipes[0].size() > 6, true) << "three pairs: " << pipes[0];
    EXPECT_EQ(pipes[0], pipes[1]) << "no seed is seed 0, the fixed sequence";
    EXPECT_EQ(pipes[2], pipes[3]) << "a seed replays its sequence";
    EXPECT_NE(pipes[0], pipes[2]);
    EXPECT_NE(pipes[2], pipes[4]);
    EXPECT_NE(seeds[5], seeds[6]) << "each draw its own seed";
    EXPECT_NE(pipes[5], pipes[6]);

    // A drawn seed, given back, replays that launch.
    char replay[64];
    std::snprintf(replay, sizeof replay, "--seed %.0f", seeds[5]);
    ASSERT_EQ(play("2 dump " + path("d.json") + "\n", replay), 0);
    EXPECT_EQ(pipeHeights(readDump(path("d.json"))), pipes[5]);
}

TEST_F(BirdRun, ABadSeedIsAClearErrorBeforeAnythingRuns) {
    for (const char* seed : {"x", "1.5", "12abc", "99999999999999999999", "' 3'", "''"}) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(play("1 dump " + path("bad.json") + "\n", std::string("--seed ") + seed), 2);
        EXPECT_NE(readFile(path("out.txt")).find("--seed"), std::string::npos) << readFile(path("out.txt"));
        EXPECT_EQ(readFile(path("bad.json")), "");
    }
}

}  // namespace
