/*
 * Starts the built program as a child process through the shell and judges it by what it leaves
 * behind: exit status, JSON dump and save file. The data directory carries progress from one
 * launch to the next, and each test removes its work directory at the end.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "tests/core/CoreTestSupport.h"

namespace {

// Runs the program headless on `dataDir` and returns its final dump.
std::string runHeadless(const std::string& dataDir, const std::string& work, int frames) {
    const std::string dump = work + "dump.json";
    // A dump left by an earlier launch would otherwise be read as the result when this one writes
    // none.
    std::remove(dump.c_str());
    const std::string cmd = std::string("'") + PELLOMAR_BINARY +
                            "' --headless --mute --lang en --data-dir '" + dataDir + "' --frames " +
                            std::to_string(frames) + " --dump '" + dump + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return coretest::readFile(dump);
}

// Takes the first match of the name: an array up to its first closing bracket, a string with its
// quotes, or a whole number. An empty string therefore comes back as two quote characters.
std::string field(const std::string& json, const std::string& name) {
    std::smatch m;
    const std::regex re("\"" + name + "\"\\s*:\\s*(\\[[^\\]]*\\]|\"[^\"]*\"|[-0-9]+)");
    return std::regex_search(json, m, re) ? m[1].str() : "<missing>";
}

// Builds 47 slots with the gold in slot 1, without spaces, because field() returns the dump's text
// as it stands and the comparison is exact.
std::string slotsWithGold(int gold) {
    std::string s = "[0," + std::to_string(gold);
    for (int i = 2; i < 47; ++i)
        s += ",0";
    return s + "]";
}

}  // namespace

TEST(HeadlessSave, FirstRunGrantsGoldOnceAndTheFileIsBoundToTheDevice) {
    const std::string work = coretest::makeTempDir();
    const std::string data = work + "data";

    const std::string first = runHeadless(data, work, 5);
    EXPECT_EQ(field(first, "slots"), slotsWithGold(1000));
    EXPECT_EQ(field(first, "firstRunMarker"), "1");
    EXPECT_EQ(field(first, "lastSpinTime"), "\"\"");
    const std::string save = coretest::readFile(data + "/savegame.dat");
    EXPECT_EQ(save.size(), 10240u);

    // A second launch loads the same progress.
    const std::string second = runHeadless(data, work, 5);
    EXPECT_EQ(field(second, "slots"), slotsWithGold(1000));

    // The same file on another device is wiped; its marker is set, so no new gold.
    coretest::writeFile(data + "/device_id", "another-device");
    const std::string foreign = runHeadless(data, work, 5);
    EXPECT_EQ(field(foreign, "slots"), slotsWithGold(0));
    EXPECT_EQ(field(foreign, "firstRunMarker"), "1");
    coretest::removeTree(work);
}

TEST(HeadlessSave, SigtermAndSigintEndTheRunCleanly) {
    for (const char* signal : {"TERM", "INT"}) {
        SCOPED_TRACE(signal);
        const std::string work = coretest::makeTempDir();
        const std::string dump = work + "dump.json";
        // Without a handler the run would go on until the outer timeout's KILL (exit 137); the
        // timeout passes the signal on to the program.
        const std::string cmd = std::string("timeout -s KILL 30 '") + PELLOMAR_BINARY +
                                "' --headless --mute --data-dir '" + work +
                                "data' --frames 100000000 --dump '" + dump +
                                "' > /dev/null 2>&1 & pid=$!; sleep 1; kill -" + signal + " $pid; wait $pid";
        // The one-second pause gives the program time to start before the signal arrives. The
        // shell ends with the status of wait, which is that of timeout, and timeout passes on the
        // program's own exit code.
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_NE(field(coretest::readFile(dump), "slots"), "<missing>") << "the dump of the last frame";
        EXPECT_EQ(coretest::readFile(work + "data/savegame.dat").size(), 10240u);
        coretest::removeTree(work);
    }
}
