// The kept window size and the window's command-line options.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop/DesktopOptions.h"
#include "platform/desktop/WindowState.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder. The process id in its name keeps test processes running at the
// same time apart, and the removal in SetUp clears what an earlier run with the same id left
// behind.
class WindowStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = (fs::temp_directory_path() / ("pm_window_" + std::to_string(::getpid()))).string();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // Replaces the whole file; the temporary stream closes at the end of the statement, so a load
    // that follows sees all the text.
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
    EXPECT_EQ(loadWindowState(m_dir).width, 0);  // missing
    // One bad number spoils both: "99 710" has a usable height and "400 16385" a usable width, yet
    // each must load as 0 x 0. The twenty-digit width is too large even for 64 bits.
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
    // The size is fine here; the save fails because the folder does not exist.
    EXPECT_FALSE(saveWindowState(m_dir + "/missing/folder", {400, 710}));
}

// The list holds options alone, with no program name in front, so the first entry is parsed as an
// option.
bool parse(std::vector<const char*> args, DesktopOptions& out, std::string& error) {
    return parseDesktopOptions(static_cast<int>(args.size()), args.data(), out, error);
}

TEST(WindowOptionsTest, FullscreenIsForTheWindowOnly) {
    DesktopOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--fullscreen"}, options, error)) << error;
    EXPECT_TRUE(options.fullscreen);
    // A new object for each parse, so the flag set above cannot carry over.
    DesktopOptions headless;
    EXPECT_FALSE(parse({"--headless", "--fullscreen"}, headless, error));
    EXPECT_NE(error.find("--fullscreen"), std::string::npos);
    DesktopOptions valued;
    EXPECT_FALSE(parse({"--fullscreen=yes"}, valued, error));
}

}  // namespace
