// The kept window size and the window's command-line options.

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop/DesktopOptions.h"
#include "platform/desktop/WindowState.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a scratch folder named after the process id, so test processes running at once do
// not share one. It is emptied before each test as well as after, since a run that was killed
// never reaches TearDown.
class WindowStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = (fs::temp_directory_path() / ("pm_window_" + std::to_string(::getpid()))).string();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    void write(const std::string& text) { std::ofstream(m_dir + "/window.txt") << text; }

    std::string m_dir;
};

TEST_F(WindowStateTest, KeptSizeComesBack) {
    ASSERT_TRUE(saveWindowState(m_dir, {400, 710}));
    const WindowState state = loadWindowState(m_dir);
    EXPECT_EQ(state.width, 400);
    EXPECT_EQ(state.height, 710);
}

TEST_F(WindowStateTest, DamagedOrMissingFileGivesNothing) {
    // Loading has no separate error result: a width of 0 is how the caller learns that there is no
    // kept size.
    EXPECT_EQ(loadWindowState(m_dir).width, 0);  // missing
    // The test above loads 400 by 710, so each near miss fails for one reason: "-400 710" for its
    // sign, "99 710" for its width, "400 16385" for its height, "400 710 12" for the extra number.
    // The twenty-digit width is too large even for 64 bits and must not wrap into a usable size.
    const char* cases[] = {"",         "400",    "400 x",     "400 710 12",
                           "-400 710", "99 710", "400 16385", "99999999999999999999 710",
                           "\x01\x02"};
    for (const char* text : cases) {
        write(text);
        const WindowState state = loadWindowState(m_dir);
        EXPECT_EQ(state.width, 0) << '"' << text << '"';
        EXPECT_EQ(state.height, 0) << '"' << text << '"';
    }
}

TEST_F(WindowStateTest, SizeOutOfRangeIsNotKept) {
    EXPECT_FALSE(saveWindowState(m_dir, {0, 0}));
    EXPECT_FALSE(fs::exists(m_dir + "/window.txt"));
    // The size is one that saves elsewhere, so the failure comes from the folder: saving does not
    // create it and reports false.
    EXPECT_FALSE(saveWindowState(m_dir + "/missing/folder", {400, 710}));
}

// The arguments start at the first option, with no program name before it.
bool parse(std::vector<const char*> args, DesktopOptions& out, std::string& error) {
    return parseDesktopOptions(static_cast<int>(args.size()), args.data(), out, error);
}

TEST(WindowOptionsTest, FullscreenIsForTheWindowOnly) {
    DesktopOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--fullscreen"}, options, error)) << error;
    EXPECT_TRUE(options.fullscreen);
    DesktopOptions headless;
    EXPECT_FALSE(parse({"--headless", "--fullscreen"}, headless, error));
    EXPECT_NE(error.find("--fullscreen"), std::string::npos);
    DesktopOptions valued;
    EXPECT_FALSE(parse({"--fullscreen=yes"}, valued, error));
}

TEST(WindowOptionsTest, TheSeedIsAnyIntegerOrRandom) {
    struct Case {
        const char* value;
        bool ok;
        DesktopOptions::Seed kind;
        long long seed;
    };
    // The two extremes of long long pass, and one past the maximum is refused instead of being
    // clamped to it. The word is matched by case, so "Random" fails, and a leading space fails
    // although a leading plus sign does not. Kind and seed are not compared in refused rows.
    const Case cases[] = {
        {"0", true, DesktopOptions::Seed::Given, 0},
        {"42", true, DesktopOptions::Seed::Given, 42},
        {"-7", true, DesktopOptions::Seed::Given, -7},
        {"+8", true, DesktopOptions::Seed::Given, 8},
        {"9223372036854775807", true, DesktopOptions::Seed::Given, LLONG_MAX},
        {"-9223372036854775808", true, DesktopOptions::Seed::Given, LLONG_MIN},
        {"random", true, DesktopOptions::Seed::Random, 0},
        {"9223372036854775808", false, {}, 0},
        {"1.5", false, {}, 0},
        {"7x", false, {}, 0},
        {" 7", false, {}, 0},
        {"Random", false, {}, 0},
        {"", false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        DesktopOptions options;
        std::string error;
        const std::string arg = std::string("--seed=") + c.value;
        ASSERT_EQ(parse({arg.c_str()}, options, error), c.ok) << error;
        if (!c.ok) {
            EXPECT_NE(error.find("--seed"), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(options.seedKind, c.kind);
        EXPECT_EQ(options.seed, c.seed);
    }
}

// A seed that is given wins, "random" draws one even when headless, and without either the mode
// decides. Here the value is a word of its own, so "-3" after --seed must be read as its value and
// not as another option.
TEST(WindowOptionsTest, AWindowDrawsItsSeedAndAHeadlessRunKeepsTheFixedOne) {
    std::string error;
    DesktopOptions window, headless, given, drawn;
    ASSERT_TRUE(parse({}, window, error));
    ASSERT_TRUE(parse({"--headless"}, headless, error));
    ASSERT_TRUE(parse({"--headless", "--seed", "-3"}, given, error));
    ASSERT_TRUE(parse({"--headless", "--seed", "random"}, drawn, error));
    EXPECT_EQ(launchSeed(headless), 0);
    EXPECT_EQ(launchSeed(given), -3);
    // Two launches of the window: 48 random bits each, alike once in 2^48.
    for (const DesktopOptions* options : {&window, &drawn}) {
        // Every call draws again, so a caller that needs the seed twice has to keep the first
        // result.
        const long long first = launchSeed(*options), second = launchSeed(*options);
        EXPECT_NE(first, second);
        for (long long seed : {first, second}) {
            EXPECT_GE(seed, 0);
            EXPECT_LT(seed, 1LL << 48) << "replays as logged";
        }
    }
}

}  // namespace
