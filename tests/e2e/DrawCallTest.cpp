// Each screen draws in as few calls as its layering allows: art drawn together comes from one
// atlas, so a call breaks only where the drawing order itself moves to another texture. The counts
// are the null renderer's, as the headless dump's `render` reports them.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/RunSupport.h"
#include "tests/support/LocalHttpServer.h"

namespace {

class DrawCallTest : public e2e::RunTest {
protected:
    // The dump of the last frame of a run of `frames` frames.
    e2e::Json dumpAt(const std::string& options, std::string script, int frames) {
        script += std::to_string(frames) + " dump " + path("last.json") + "\n";
        EXPECT_EQ(play("--mute --frames " + std::to_string(frames) + " " + options, script), 0) << output();
        return e2e::readDump(path("last.json"));
    }
    static int drawCalls(const e2e::Json& dump) {
        return static_cast<int>(dump["render"]["drawCalls"].number);
    }
};

// The main page's atlas (the backdrop's green from its white patch, watermark, title, arrows, rate
// button), the rank button and the sound switch from the interface atlas, then every page with its lock.
TEST_F(DrawCallTest, TheCarouselDrawsInThreeCallsInEveryBand) {
    for (const char* size : {"640x1136", "768x1024", "640x960"}) {
        const e2e::Json dump = dumpAt(std::string("--size ") + size, "330 tap 320 300\n", 470);
        ASSERT_EQ(dump["scene"].text, "HelloWorld") << size;
        ASSERT_FALSE(dump["mainPage"]["intro"].boolean) << size << ": still on the intro";
        EXPECT_EQ(drawCalls(dump), 3) << size;
    }
}

class GameDrawCallTest : public DrawCallTest, public ::testing::WithParamInterface<int> {};

// The game's atlas (backgrounds, figure, name plate, hearts, ground), then the interface atlas: the
// top bar from its white patch, buttons, arrows, the sound switch, the best-score tag, the coin and
// the gold and best digits.
TEST_P(GameDrawCallTest, ThePrepareScreenDrawsInTwoCalls) {
    const int game = GetParam();
    const e2e::Json dump = dumpAt("--start prepare:" + std::to_string(game), "", 60);
    ASSERT_EQ(dump["scene"].text, "PrepareLayer");
    EXPECT_EQ(drawCalls(dump), 2) << "game " << game;
}

// While the wheel waits for its next spin its countdown, a text of its own texture, is drawn over
// the whole interface run (the wheel button included) instead of breaking it: one call more.
TEST_F(DrawCallTest, ThePrepareScreenWithTheWheelCountingDownDrawsInThreeCalls) {
    testsupport::LocalHttpServer server(
        "HTTP/1.1 200 OK\r\nDate: Wed, 23 Dec 2026 08:00:00 GMT\r\nContent-Length: 2\r\nConnection: "
        "close\r\n\r\nok");
    const std::string script =
        "10 tap 320 288\n"  // the wheel button
        "41 tap 320 568\n"  // spin
        "901 answer OK\n"   // the prize
        "910 tap 100 100\n";
    const e2e::Json dump = dumpAt("--lang en --start prepare:0 --time-url " + server.url(), script, 960);
    ASSERT_EQ(dump["scene"].text, "PrepareLayer");
    ASSERT_FALSE(dump["prepare"]["wheel"]["countdown"].text.empty()) << "the wheel is not counting down";
    EXPECT_EQ(drawCalls(dump), 3);
}

// Once the ready prompt has faded, one call from the game's atlas: the world and figure, the score's
// digits and the role icon and hearts above them.
TEST_P(GameDrawCallTest, PlayDrawsInOneCallOnceTheReadyPromptHasFaded) {
    const int game = GetParam();
    // held long enough that the figure of the hold-to-rise game is still up when the prompt is gone
    const e2e::Json dump =
        dumpAt("--start game:" + std::to_string(game), "30 down 320 568\n45 up 320 568\n", 61);
    ASSERT_EQ(dump["game"]["state"].number, 1) << "game " << game << " is no longer playing";
    EXPECT_EQ(drawCalls(dump), 1) << "game " << game;
}

// Back from the background, paused under the go-on prompt: the game's atlas (the world, then the
// prompt's dim and band from its white patch), then the prompt's words.
TEST_P(GameDrawCallTest, APausedGameDrawsInTwoCalls) {
    const int game = GetParam();
    const e2e::Json dump = dumpAt("--start game:" + std::to_string(game),
                                  "30 down 320 568\n45 up 320 568\n50 background\n60 foreground\n", 70);
    ASSERT_TRUE(dump["game"]["paused"].boolean) << "game " << game;
    EXPECT_EQ(drawCalls(dump), 2) << "game " << game;
}

INSTANTIATE_TEST_SUITE_P(EveryGame, GameDrawCallTest, ::testing::Range(0, 12));

}  // namespace
