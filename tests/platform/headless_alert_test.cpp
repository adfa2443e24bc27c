#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/TempDir.h"

// The real program, headless: the exit dialog appears in its window, the script answers it, and
// the dump lists every alert shown.
namespace {

std::string read(const std::string& path) {
    std::ifstream f(path);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(HeadlessAlerts, ScriptAnswersTheExitDialog) {
    ASSERT_EQ(access(PELLOMAR_BINARY, X_OK), 0) << PELLOMAR_BINARY;
    const testsupport::TempDir scratch("pellomar_headless");
    const std::string& dir = scratch.path();
    std::ofstream(dir + "script") << "# the main page is up well before frame 300\n"
                                     "300 key back\n"
                                     "310 dump "
                                  << dir
                                  << "open.json\n"
                                     "320 answer No\n"
                                     "330 key back\n"
                                     "340 answer Yes\n";
    const std::string cmd =
        std::string("'") + PELLOMAR_BINARY + "' --headless --mute --lang en --data-dir '" + dir +
        "data' --frames 600 --script '" + dir + "script' --dump '" + dir + "end.json' 2>/dev/null";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string dialog =
        R"({"title":"Quit","message":"Do you really want to quit the game?","buttons":["No","Yes"]})";
    const std::string open = read(dir + "open.json");
    EXPECT_NE(open.find(std::string("\"alerts\": [") + dialog + "]"), std::string::npos) << open;
    const std::string end = read(dir + "end.json");
    // "Yes" ended the app at frame 340, long before the frame limit.
    EXPECT_NE(end.find("\"frame\": 340"), std::string::npos) << end;
    EXPECT_NE(end.find(std::string("\"alerts\": [") + dialog + "," + dialog + "]"), std::string::npos) << end;
}

// The back key while the exit question is up cancels it rather than asking again, and a run that
// stops with a question still open ends cleanly.
TEST(HeadlessAlerts, BackKeyCancelsTheOpenQuestionAndARunMayEndWithOneOpen) {
    ASSERT_EQ(access(PELLOMAR_BINARY, X_OK), 0) << PELLOMAR_BINARY;
    const testsupport::TempDir scratch("pellomar_headless");
    const std::string& dir = scratch.path();
    std::ofstream(dir + "script") << "300 key back\n"
                                     "310 key back\n"
                                     "320 dump "
                                  << dir
                                  << "cancelled.json\n"
                                     "330 key back\n";
    const std::string cmd =
        std::string("'") + PELLOMAR_BINARY + "' --headless --mute --lang en --data-dir '" + dir +
        "data' --frames 340 --script '" + dir + "script' --dump '" + dir + "end.json' 2>/dev/null";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "the program died";
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string dialog =
        R"({"title":"Quit","message":"Do you really want to quit the game?","buttons":["No","Yes"]})";
    // One question shown by frame 320: the second back key closed it.
    const std::string cancelled = read(dir + "cancelled.json");
    EXPECT_NE(cancelled.find(std::string("\"alerts\": [") + dialog + "]"), std::string::npos) << cancelled;
    // The third back key asked again, and the run ended with that question open.
    const std::string end = read(dir + "end.json");
    EXPECT_NE(end.find("\"frame\": 340"), std::string::npos) << end;
    EXPECT_NE(end.find(std::string("\"alerts\": [") + dialog + "," + dialog + "]"), std::string::npos) << end;
}

}  // namespace
