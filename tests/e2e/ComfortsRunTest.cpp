// What players expect beside the games themselves, played through the program: the paused return,
// calmer motion, the sound switch and the keyboard menus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/RunSupport.h"

namespace {

class ComfortsRun : public e2e::RunTest {
protected:
    int run(const std::string& options, const std::string& script) {
        return play("--mute --time-url http://127.0.0.1:9 " + options, script);
    }
    e2e::Json dump(const std::string& name) { return e2e::readDump(path(name)); }
    // The next run starts from a fresh install.
    void forgetData() { ASSERT_EQ(std::system(("rm -rf '" + path("data") + "'").c_str()), 0); }
};

// A value written back as text, to compare whole parts of two dumps.
std::string text(const e2e::Json& v) {
    switch (v.type) {
        case e2e::Json::Type::Null:
            return "null";
        case e2e::Json::Type::Bool:
            return v.boolean ? "true" : "false";
        case e2e::Json::Type::Number:
            return std::to_string(v.number);
        case e2e::Json::Type::String:
            return "\"" + v.text + "\"";
        case e2e::Json::Type::Array: {
            std::string out = "[";
            for (const e2e::Json& item : v.items)
                out += text(item) + ",";
            return out + "]";
        }
        case e2e::Json::Type::Object: {
            std::string out = "{";
            for (const auto& field : v.fields)
                out += field.first + ":" + text(field.second) + ",";
            return out + "}";
        }
    }
    return "";
}

// Everything a game reports of its run but the sounds' list, which the paused frames leave alone
// anyway: the figure, the lives, the score and the game's own world.
std::string runState(const e2e::Json& game) {
    return text(game["role"]) + "|" + std::to_string(game["lives"].number) + "|" +
           std::to_string(game["score"].number) + "|" + text(game["world"]);
}

class PausedReturn : public ComfortsRun, public ::testing::WithParamInterface<int> {};

// Sent away mid-run, a game comes back frozen as it was left; the first touch only ends the pause,
// and from there the world moves on.
TEST_P(PausedReturn, ARunInPlayComesBackFrozenUntilATouch) {
    const int game = GetParam();
    const std::string script =
        "5 tap 320 568\n"
        "14 dump " +
        path("left.json") +
        "\n"
        "15 background\n"
        "40 foreground\n"
        "100 dump " +
        path("back.json") +
        "\n"
        "101 tap 320 568\n"
        "101 dump " +
        path("touched.json") +
        "\n"
        "130 dump " +
        path("later.json") + "\n";
    ASSERT_EQ(run("--start game:" + std::to_string(game), script), 0) << output();
    const e2e::Json left = dump("left.json")["game"], back = dump("back.json")["game"];
    const e2e::Json touched = dump("touched.json")["game"], later = dump("later.json")["game"];
    ASSERT_EQ(left["state"].number, 1) << "game " << game << " is not in play when it leaves";
    EXPECT_FALSE(left["paused"].boolean);
    EXPECT_TRUE(back["paused"].boolean) << "game " << game;
    EXPECT_EQ(back["state"].number, 1) << "game " << game;
    EXPECT_EQ(runState(back), runState(left)) << "game " << game << " moved while paused";
    EXPECT_EQ(text(back["sounds"]), text(left["sounds"])) << "game " << game;
    // The touch that ends the pause plays nothing and starts nothing of the game's own.
    EXPECT_FALSE(touched["paused"].boolean) << "game " << game;
    EXPECT_EQ(text(touched["sounds"]), text(left["sounds"])) << "game " << game;
    EXPECT_NE(runState(later), runState(back)) << "game " << game << " did not go on";
}

INSTANTIATE_TEST_SUITE_P(EveryGame, PausedReturn, ::testing::Range(0, 12));

// A game still waiting for its first touch, or already over, comes back as it went.
TEST_F(ComfortsRun, ReadyAndOverComeBackAsTheyWent) {
    const std::string ready = "10 background\n20 foreground\n30 dump " + path("ready.json") + "\n";
    ASSERT_EQ(run("--start game:0", ready), 0) << output();
    EXPECT_EQ(dump("ready.json")["game"]["state"].number, 0);
    EXPECT_FALSE(dump("ready.json")["game"]["paused"].boolean);

    // The bird falls to the ground unflapped and the board comes.
    const std::string over =
        "5 tap 320 568\n200 background\n210 foreground\n260 dump " + path("over.json") + "\n";
    ASSERT_EQ(run("--start game:0", over), 0) << output();
    EXPECT_EQ(dump("over.json")["game"]["state"].number, 2);
    EXPECT_FALSE(dump("over.json")["game"]["paused"].boolean);
}

class CalmerMotion : public ComfortsRun, public ::testing::WithParamInterface<int> {};

// Without the shake and with a dim for the flash, every game runs to its board on the same frames
// with the same numbers: the scene, the slots and the game's own state, every half second.
TEST_P(CalmerMotion, KeepsEveryFrameCount) {
    const int game = GetParam();
    constexpr int kLast = 660;
    std::string script = "5 tap 320 568\n100 tap 320 568\n200 tap 320 568\n";
    for (int frame = 30; frame <= kLast; frame += 30)
        script += std::to_string(frame) + " dump " + path("f" + std::to_string(frame) + ".json") + "\n";
    auto states = [&](const std::string& options) {
        forgetData();
        EXPECT_EQ(run("--start game:" + std::to_string(game) + " " + options, script), 0) << output();
        std::string all;
        for (int frame = 30; frame <= kLast; frame += 30) {
            const e2e::Json d = dump("f" + std::to_string(frame) + ".json");
            all += d["scene"].text + "|" + text(d["slots"]) + "|" + text(d["game"]) + "\n";
        }
        EXPECT_EQ(dump("f" + std::to_string(kLast) + ".json")["game"]["state"].number, 2)
            << "game " << game << " did not reach its board";
        return all;
    };
    const std::string full = states("--no-reduce-motion");
    const std::string calm = states("--reduce-motion");
    EXPECT_EQ(calm, full) << "game " << game;
}

INSTANTIATE_TEST_SUITE_P(EveryGame, CalmerMotion, ::testing::Range(0, 12));

}  // namespace

namespace {

// The keyboard player's way: Enter past the intro, Right to the second game, Enter into its
// prepare screen and Enter on start (focused first), Space as the finger, Escape back from the
// board, then Tab to change game and Enter back to the carousel.
TEST_F(ComfortsRun, TheKeyboardWalksFromTheCarouselIntoAGameAndBack) {
    const std::string script = "260 key enter\n270 dump " + path("selection.json") +
                               "\n"
                               "280 key right\n330 dump " +
                               path("turned.json") +
                               "\n"
                               "331 key enter\n400 dump " +
                               path("prepare.json") +
                               "\n"
                               "401 key enter\n460 dump " +
                               path("ready.json") +
                               "\n"
                               "461 key space\n470 dump " +
                               path("playing.json") +
                               "\n"
                               "700 dump " +
                               path("over.json") +
                               "\n"
                               "701 key back\n760 dump " +
                               path("back.json") +
                               "\n"
                               "761 key tab\n762 key tab\n763 key enter\n830 dump " +
                               path("carousel.json") + "\n";
    ASSERT_EQ(run("", script), 0) << output();
    EXPECT_FALSE(dump("selection.json")["mainPage"]["intro"].boolean);
    EXPECT_EQ(dump("selection.json")["mainPage"]["page"].number, 0);
    EXPECT_EQ(dump("turned.json")["mainPage"]["page"].number, 1);
    EXPECT_EQ(dump("prepare.json")["scene"].text, "PrepareLayer");
    EXPECT_EQ(dump("prepare.json")["prepare"]["game"].number, 1);
    EXPECT_EQ(dump("ready.json")["scene"].text, "PantsGame");
    EXPECT_EQ(dump("ready.json")["game"]["state"].number, 0);
    EXPECT_EQ(dump("playing.json")["game"]["state"].number, 1);
    EXPECT_EQ(dump("over.json")["game"]["state"].number, 2);
    EXPECT_EQ(dump("back.json")["scene"].text, "PrepareLayer");
    EXPECT_EQ(dump("carousel.json")["scene"].text, "HelloWorld");
    EXPECT_EQ(dump("carousel.json")["mainPage"]["page"].number, 1);
}

// In a game Enter is the finger too: it starts the run as a touch does.
TEST_F(ComfortsRun, EnterIsTheFingerInAGame) {
    ASSERT_EQ(run("--start game:0", "10 key enter\n12 dump " + path("game.json") + "\n"), 0) << output();
    EXPECT_EQ(dump("game.json")["game"]["state"].number, 1);
    EXPECT_EQ(e2e::playsOf(dump("game.json"), "sfx_wing").size(), 1u);
}

// Once over, Enter is a key again: on the board it presses play (focused first).
TEST_F(ComfortsRun, EnterOnTheBoardPlaysAgain) {
    const std::string script = "5 tap 320 568\n290 dump " + path("board.json") +
                               "\n300 key enter\n360 dump " + path("after.json") + "\n";
    ASSERT_EQ(run("--start game:0", script), 0) << output();
    ASSERT_EQ(dump("board.json")["scene"].text, "BirdGame");
    ASSERT_EQ(dump("board.json")["game"]["state"].number, 2);
    EXPECT_EQ(dump("after.json")["scene"].text, "PrepareLayer");
}

// The switch: tapped on the prepare screen it turns the sound off, a relaunch keeps it off, M
// turns it on again; --mute silences one run and leaves the kept switch as it was.
TEST_F(ComfortsRun, TheSoundSwitchIsTappedKeptAndOutrankedByMuteForOneRun) {
    const std::string sound = "10 dump " + path("before.json") + "\n30 dump " + path("after.json") + "\n";
    auto on = [&](const std::string& name) { return dump(name)["sound"]["on"].boolean; };

    ASSERT_EQ(play("--time-url http://127.0.0.1:9 --start prepare:0", sound), 0) << output();
    ASSERT_TRUE(on("before.json"));
    const e2e::Json button = dump("before.json")["sound"]["button"];
    ASSERT_FALSE(button.isNull());
    const std::string tap =
        "20 tap " + std::to_string(button["x"].number) + " " + std::to_string(button["y"].number) + "\n";
    ASSERT_EQ(play("--time-url http://127.0.0.1:9 --start prepare:0", sound + tap), 0) << output();
    EXPECT_TRUE(on("before.json"));
    EXPECT_FALSE(on("after.json"));

    ASSERT_EQ(play("--time-url http://127.0.0.1:9 --start prepare:0", sound + "20 key m\n"), 0) << output();
    EXPECT_FALSE(on("before.json")) << "the switch was not kept";
    EXPECT_TRUE(on("after.json"));

    ASSERT_EQ(play("--time-url http://127.0.0.1:9 --mute --start prepare:0", sound), 0) << output();
    EXPECT_FALSE(on("before.json"));
    ASSERT_EQ(play("--time-url http://127.0.0.1:9 --start prepare:0", sound), 0) << output();
    EXPECT_TRUE(on("before.json")) << "--mute changed the kept switch";
}

// The main page shows the switch at its right edge, above the arrow; a game has none.
TEST_F(ComfortsRun, TheSwitchIsOnTheMainPageAndNotInAGame) {
    ASSERT_EQ(run("", "260 tap 320 568\n300 dump " + path("main.json") + "\n"), 0) << output();
    const e2e::Json button = dump("main.json")["sound"]["button"];
    ASSERT_FALSE(button.isNull());
    EXPECT_GT(button["x"].number, 560);
    EXPECT_GT(button["y"].number, 700);
    ASSERT_EQ(run("--start game:3", "10 dump " + path("game.json") + "\n"), 0) << output();
    EXPECT_TRUE(dump("game.json")["sound"]["button"].isNull());
}

}  // namespace
