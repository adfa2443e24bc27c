// The pellomar program run as a player or a script would run it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/renderer/Image.h"

#include "tests/support/ShellWord.h"
#include "tests/support/TempDir.h"

namespace {

// The -1 stays only when popen fails. No exited or killed program can produce it, so a check on
// the code then fails instead of passing by chance.
struct Result {
    int code = -1;
    std::string output;
};

using testsupport::quote;

// Builds one shell line from the binary and its arguments, each put through quote, and blocks
// until the program has ended. It suits runs that end by themselves; the tests that send signals
// fork instead, because they need the process id.
Result run(const std::vector<std::string>& args) {
    std::string command = quote(PELLOMAR_BINARY);
    for (const std::string& a : args)
        command += " " + quote(a);
    // popen reads standard output alone, so errors are folded into it and output holds both
    // streams as one text.
    command += " 2>&1";
    Result r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    // Reading on until fread gives 0 drains the pipe before pclose; closing earlier could cut the
    // program off in the middle of its printing. Passing the length to append keeps zero bytes
    // too.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.output.append(buf, n);
    int status = pclose(p);
    // A shell reports a killed command as 128 plus the signal number. The same sum is used when
    // the waited-for process was itself killed, so a crash on signal 11 reads as 139 either way.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// A file that is missing or can't be opened gives an empty string, not an error. A caller that
// searches the text then fails on its own check, but a comparison with "" would pass.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives a test its own temporary directory. The cases looped over inside one test share it, so
// they either use names of their own or overwrite what the case before left.
class DesktopProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::makeTempDir("pellomar_desktop");
        // Has to come before pop_back, which is undefined on an empty string. A fatal failure here
        // also keeps the test body from running.
        ASSERT_FALSE(dir.empty());
        dir.pop_back();  // the cases add their own slash
    }
    void TearDown() override { testsupport::removeTempDir(dir, "pellomar_desktop"); }
    std::string dir;
};

TEST_F(DesktopProgramTest, BadCommandLinesStopWithAClearErrorAndCode2) {
    // The expected text is a fragment of the message that points at the culprit. For "--frames 3"
    // that is the option left out, --headless, not the one given.
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option"},
        {{"--size", "10"}, "--size"},
        {{"--size", "0x100"}, "--size"},
        {{"--lang", "fr"}, "--lang"},
        {{"--data-dir"}, "needs a value"},
        {{"--headless", "--frames", "0"}, "--frames"},
        {{"--headless", "--frames", "ten"}, "--frames"},
        {{"--frames", "3"}, "--headless"},
        {{"--start", "menu:1"}, "--start"},
        {{"--start", "game:12"}, "0 to 11"},
        {{"--mute=yes"}, "takes no value"},
        {{"--version=2"}, "takes no value"},
        {{"--time-url", "ftp://127.0.0.1/"}, "--time-url"},
        {{"--time-url", "http://:80/"}, "--time-url"},
        {{"--log-level", "verbose"}, "--log-level"},
        {{"--log-level", "WARN"}, "--log-level"},
        {{"--log-level"}, "needs a value"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        // All cases fail on the same source lines, so the joined arguments are what tells a reader
        // which command line went wrong.
        SCOPED_TRACE(joined);
        Result r = run(c.args);
        // 2 marks a command line or script that was refused; a window that finds no display ends
        // with 1, so the two can be told apart.
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("--help"), std::string::npos);
    }
}

TEST_F(DesktopProgramTest, HelpNamesEveryOption) {
    Result r = run({"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* option :
         {"--data-dir", "--lang", "--size", "--mute", "--help", "--headless", "--frames", "--script",
          "--dump", "--frame-times", "--screenshot", "--start", "--time-url", "--log-level", "--version"}) {
        EXPECT_NE(r.output.find(option), std::string::npos) << option;
    }
    // PELLOMAR_TIME_URL is a string literal macro, joined to the text at compile time: the help
    // has to show the address this build was given.
    EXPECT_NE(r.output.find("asked of " PELLOMAR_TIME_URL), std::string::npos) << r.output;
    // The help text reflects options parsed before it: with "none" given first, it names nobody
    // instead of the built-in address.
    EXPECT_NE(run({"--time-url", "none", "--help"}).output.find("asked of nobody"), std::string::npos);
}

TEST_F(DesktopProgramTest, VersionPrintsTheBuildsVersion) {
    const Result r = run({"--version"});
    EXPECT_EQ(r.code, 0);
    // An exact comparison on the merged streams, so a stray warning on standard error would fail
    // it as well.
    EXPECT_EQ(r.output, "pellomar " PELLOMAR_VERSION "\n");
}

TEST_F(DesktopProgramTest, LogLevelDropsTheLinesBelowIt) {
    struct Case {
        const char* level;  // null: the default
        // Which of the two marker lines, one debug and one warning, must turn up in the output at
        // this level.
        bool debug, warnings;
    };
    // The default must behave as "info" does. "info" and "warn" give the same result here, because
    // neither marker is an info line.
    const Case cases[] = {
        {"debug", true, true}, {nullptr, false, true},  {"info", false, true},
        {"warn", false, true}, {"error", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level ? c.level : "default");
        // Nothing listens on port 1, so the network time fails with a warning; the PC's missing ad
        // calls are debug lines.
        std::vector<std::string> args = {"--headless", "--frames",    "5",
                                         "--data-dir", dir + "/data", "--start",
                                         "prepare:0",  "--time-url",  "http://127.0.0.1:1/"};
        // With a null level the option is left off the command line altogether, which is how the
        // default gets tested.
        if (c.level) {
            args.push_back("--log-level");
            args.push_back(c.level);
        }
        const Result r = run(args);
        EXPECT_EQ(r.code, 0) << r.output;
        // Comparing the search result with a bool checks presence and absence in one line: a
        // marker that shows up when it should be dropped fails just as a missing one does.
        EXPECT_EQ(r.output.find("[debug] activity:") != std::string::npos, c.debug) << r.output;
        EXPECT_EQ(r.output.find("[warn] time:") != std::string::npos, c.warnings) << r.output;
    }
}

TEST_F(DesktopProgramTest, ThePhysicsLibraryPrintsNothingOnStandardOutput) {
    // The soap game is the one on a physics world.
    const std::string command = quote(PELLOMAR_BINARY) + " --headless --frames 5 --start game:6 --data-dir " +
                                quote(dir + "/data") + " > " + quote(dir + "/out.txt") + " 2> " +
                                quote(dir + "/err.txt");
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(dir + "/err.txt");
    EXPECT_EQ(readFile(dir + "/out.txt"), "");
    // Chipmunk's own messages mustn't reach standard error either, although ordinary log lines
    // may.
    EXPECT_EQ(readFile(dir + "/err.txt").find("Chipmunk"), std::string::npos);
}

TEST_F(DesktopProgramTest, TheRateRewardWaitsTenSecondsOfScriptTimeOnAnyMachine) {
    // At 60 frames a second the absences last 5, 10 and 11 seconds. Ten seconds exactly still pays
    // nothing; the 500 gold comes only after more than ten.
    struct Case {
        int framesAway;
        int gold;
    };
    // A run takes a fraction of a second, so on the wall clock no absence would ever reach ten.
    const Case cases[] = {{300, 1000}, {600, 1000}, {660, 1500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framesAway);
        // A data directory per case keeps the gold saved by one run out of the next. The script
        // and the dump lie beside that directory, not in it.
        const std::string data = dir + "/rate" + std::to_string(c.framesAway);
        const std::string script = data + ".txt", dump = data + ".json";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the script before the program opens it. For 660 frames away it says foreground on frame
        // 700 and dump on frame 800, leaving 100 frames for the reward to arrive.
        std::ofstream(script) << "30 tap 110 70\n40 background\n"
                              << 40 + c.framesAway << " foreground\n"
                              << 140 + c.framesAway << " dump " << dump << "\n";
        // No --frames is given: the run ends when its script does.
        const Result r = run({"--headless", "--data-dir", data, "--start", "prepare:0", "--script", script,
                              "--time-url", "http://127.0.0.1:1/", "--log-level", "error"});
        ASSERT_EQ(r.code, 0) << r.output;
        const std::string json = readFile(dump);
        // The gold is the second slot. The comma after the number is part of the search, so 1000
        // can't match the beginning of 10000.
        EXPECT_NE(json.find("\"slots\": [0," + std::to_string(c.gold) + ","), std::string::npos) << json;
    }
}

TEST_F(DesktopProgramTest, HeadlessRunWritesTheScreenshotAndDumpOfItsLastFrame) {
    struct Case {
        std::vector<std::string> size;
        int width, height;
    };
    // The empty list leaves --size out and so checks the default size. Both cases write to the
    // same two paths, the second over the first.
    const Case cases[] = {{{}, 640, 1136}, {{"--size", "480x640"}, 480, 640}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const std::string shot = dir + "/out.png", dump = dir + "/dump.json";
        std::vector<std::string> args = {"--headless", "--frames", "120",        "--screenshot", shot,
                                         "--dump",     dump,       "--data-dir", dir + "/data"};
        args.insert(args.end(), c.size.begin(), c.size.end());
        Result r = run(args);
        ASSERT_EQ(r.code, 0) << r.output;
        pm::Image image;
        ASSERT_TRUE(image.initWithImageFile(shot));
        EXPECT_EQ(image.getWidth(), c.width);
        EXPECT_EQ(image.getHeight(), c.height);
        // Something was drawn: not one flat colour, and opaque.
        const uint8_t* px = image.getData();
        bool varied = false;
        // The data is read as four bytes a pixel. The loop starts at byte 4 because the first
        // pixel is the colour the others are compared with.
        for (size_t i = 4; i < image.getDataLen(); i += 4) {
            if (px[i] != px[0] || px[i + 1] != px[1] || px[i + 2] != px[2]) varied = true;
            // ASSERT leaves at the first transparent pixel; EXPECT could report up to 727,040
            // failures for one 640 x 1136 picture.
            ASSERT_EQ(px[i + 3], 255);
        }
        EXPECT_TRUE(varied);
        std::string json = readFile(dump);
        EXPECT_NE(json.find("\"frame\": 120"), std::string::npos) << json;
        EXPECT_NE(json.find("\"scene\""), std::string::npos);
        EXPECT_NE(json.find("\"alerts\""), std::string::npos);
    }
}

TEST_F(DesktopProgramTest, AShotInTheScriptRendersOffScreen) {
    const std::string script = dir + "/script.txt", shot = dir + "/shot.png";
    std::ofstream(script) << "# a picture mid-run\n30 shot " << shot << "\n";
    // There is no --screenshot here, so the shot line in the script must by itself be enough to
    // get off-screen drawing. The run goes on for ten frames after it.
    Result r = run({"--headless", "--script", script, "--frames", "40", "--data-dir", dir + "/data"});
    ASSERT_EQ(r.code, 0) << r.output;
    pm::Image image;
    ASSERT_TRUE(image.initWithImageFile(shot));
    EXPECT_EQ(image.getWidth(), 640);
}

TEST_F(DesktopProgramTest, ABadScriptLineStopsBeforeTheFirstFrame) {
    const std::string script = dir + "/script.txt", dump = dir + "/dump.json";
    std::ofstream(script) << "1 tap 320 568\n# fine so far\n5 jump 1 2\n";
    Result r = run({"--headless", "--script", script, "--dump", dump, "--data-dir", dir + "/data"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("line 3"), std::string::npos) << r.output;
    // The tap on frame 1 was fine, yet no dump exists: the whole script is checked before any of
    // it is played.
    EXPECT_FALSE(std::ifstream(dump).good());  // nothing ran
    Result missing = run({"--headless", "--script", dir + "/none.txt", "--data-dir", dir + "/data"});
    EXPECT_NE(missing.code, 0);
    EXPECT_NE(missing.output.find("none.txt"), std::string::npos) << missing.output;
}

TEST_F(DesktopProgramTest, APictureRunDrawsOffScreenWhateverVideoDriverTheEnvironmentNames) {
    const std::string shot = dir + "/out.png";
    // With both display variables removed, the x11 driver has nothing to connect to. The run can
    // only succeed if it doesn't take its driver from SDL_VIDEODRIVER.
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 " + quote(PELLOMAR_BINARY) +
                          " --headless --mute --frames 2 --screenshot " + quote(shot) + " --data-dir " +
                          quote(dir + "/data") + " 2>&1";
    const int status = std::system(command.c_str());
    // WEXITSTATUS has a meaning only after a normal exit, so this check must come first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    pm::Image image;
    EXPECT_TRUE(image.initWithImageFile(shot));
}

// True once `pid` has its own handler for the terminate signal (bit 15 of SigCgt).
bool catchesTerminate(pid_t pid) {
    // If the process is already gone the file can't be opened, the loop body doesn't run and the
    // answer is false.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // The label is 7 characters long; stoull skips the tab after it and reads the mask as
        // hexadecimal. Signal n sits at bit n - 1 counted from 0, so SIGTERM, 15, is found by
        // shifting 14: a mask of 4000 gives 1.
        if (line.compare(0, 7, "SigCgt:") == 0) return (std::stoull(line.substr(7), nullptr, 16) >> 14) & 1;
    }
    return false;
}

TEST_F(DesktopProgramTest, APictureRunAskedToQuitWhileItStartsEndsCleanly) {
    // The off-screen context is still being made on its worker when the signal comes, or has
    // just been taken over: either way the run draws its frame, saves and ends with 0.
    for (int delayMs : {0, 2, 10, 40}) {
        SCOPED_TRACE("signal " + std::to_string(delayMs) + " ms after the handler is in place");
        const std::string data = dir + "/data" + std::to_string(delayMs);
        const std::string shot = dir + "/shot" + std::to_string(delayMs) + ".png";
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The binary is given twice, as the path to run and as argv[0]. 100000 frames keep the
            // run from ending before the signal, and the typed null closes the variadic list.
            execl(PELLOMAR_BINARY, PELLOMAR_BINARY, "--headless", "--mute", "--frames", "100000",
                  "--data-dir", data.c_str(), "--screenshot", shot.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl failed. _exit leaves without running the test program's exit
            // handlers in the child, and 127 makes the parent's check for 0 fail.
            _exit(127);
        }
        // Signalling before the handler exists would simply kill the process. The wait is bounded
        // at 20000 steps of 100 microseconds, about 2 seconds, after which the signal is sent
        // anyway.
        for (int i = 0; i < 20000 && !catchesTerminate(pid); ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        // Not having exited normally means that the signal killed the process instead of being
        // handled.
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(std::ifstream(data + "/savegame.dat").good());
        pm::Image picture;
        EXPECT_TRUE(picture.initWithImageFile(shot));
    }
}

// A setting changed in the last frame is still being written when the run ends: the script's end,
// SIGTERM and SIGINT all wait for it before the process goes, and still end with 0.
TEST_F(DesktopProgramTest, AWriteAskedForJustBeforeTheRunEndsIsOnDiskAfterIt) {
    struct Case {
        const char* how;
        int signal;  // 0: the script ends the run
    };
    for (const Case& c : {Case{"the script's end", 0}, Case{"SIGTERM", SIGTERM}, Case{"SIGINT", SIGINT}}) {
        SCOPED_TRACE(c.how);
        // The signal number names the folder, so the three runs share neither settings nor marker;
        // a marker left by an earlier case would end the wait at once.
        const std::string run = dir + "/" + std::to_string(c.signal);
        const std::string data = run + "/data";
        // For a signal case the script closes with a dump on frame 1000000000, so it can't run out
        // first. With signal 0 it ends after frame 6, right behind the key press.
        const std::string script = run + "/quit.script";
        const std::string marker = run + "/pressed.json";
        // The folder must exist before the script is written, since ofstream doesn't create
        // directories.
        ASSERT_EQ(std::system(("mkdir -p " + quote(run)).c_str()), 0);
        // M turns the sound off, which writes the settings; the dump right after it marks the frame.
        std::ofstream(script) << "6 key m\n6 dump " << marker << "\n"
                              << (c.signal ? "1000000000 dump never.json\n" : "");
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            execl(PELLOMAR_BINARY, PELLOMAR_BINARY, "--headless", "--data-dir", data.c_str(), "--script",
                  script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (c.signal) {
            // The marker shows that frame 6 has passed and the settings write has been asked for.
            // The wait gives up after about 30 seconds, so a stuck run fails the test.
            for (int i = 0; i < 30000 && !std::ifstream(marker).good(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            kill(pid, c.signal);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_NE(readFile(marker).find("\"sound\": {\"on\":false"), std::string::npos);
        EXPECT_NE(readFile(data + "/UserDefault.xml").find("<entry key=\"SoundOn\">false</entry>"),
                  std::string::npos);
    }
}

TEST_F(DesktopProgramTest, TheWindowClosesCleanlyWhenAskedToQuit) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Set after the fork, so only the child gets SDL's offscreen driver and later tests keep
        // their environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const std::string data = dir + "/data";
        execl(PELLOMAR_BINARY, PELLOMAR_BINARY, "--data-dir", data.c_str(), "--mute", "--size", "320x568",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Once the launch has written the save, the window loop runs; give it some frames.
    const std::string save = dir + "/data/savegame.dat";
    // Waits at most 300 steps of 20 ms, about 6 seconds, for the save to appear.
    for (int i = 0; i < 300 && !std::ifstream(save).good(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // SDL turns the terminate signal into its quit event, as closing the window does.
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

namespace {

// Without a display the window program says so, points at --headless, keeps no window size and
// ends with 1, instead of running unseen until it is killed.
TEST_F(DesktopProgramTest, WithoutADisplayTheWindowSaysSoAndEndsWith1) {
    struct Case {
        const char* why;
        // Goes into the command unquoted, because it holds several words that the shell must split
        // for env.
        std::string environment;  // `env` arguments before the program
        const char* says;
    };
    const Case cases[] = {
        {"no display named", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "DISPLAY"},
        {"a display nobody serves", "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:97", "off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string data = dir + "/data";
        // SDL's video start leaks inside libdbus under the leak checker, as in the window test.
        const std::string suppressions =
            std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/')) + "/../window/lsan.supp";
        // timeout stops a program that keeps running after 20 seconds and exits with 124, so a
        // hang shows up as a wrong code. run() can't be used, as it has no place for words in
        // front of the binary.
        const std::string command =
            "env " + c.environment + " XDG_RUNTIME_DIR= LSAN_OPTIONS=suppressions=" + quote(suppressions) +
            " timeout 20 " + quote(PELLOMAR_BINARY) + " --mute --data-dir " + quote(data) + " 2>&1";
        std::string output;
        FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            output.append(buf, n);
        const int status = pclose(p);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << output;
        EXPECT_NE(output.find("--headless"), std::string::npos) << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
        // Both cases use one data directory, so a size saved by either of them would be seen here.
        EXPECT_FALSE(std::ifstream(data + "/window.txt").good());
    }
}

}  // namespace
