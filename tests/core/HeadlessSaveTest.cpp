#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "tests/core/CoreTestSupport.h"

namespace {

// Runs the program headless on `dataDir` and returns its final dump.
std::string runHeadless(const std::string& dataDir, const std::string& work, int frames) {
    const std::string dump = work + "dump.json";
    std::remove(dump.c_str());
    const std::string cmd = std::string("'") + PELLOMAR_BINARY +
                            "' --headless --mute --lang en --data-dir '" + dataDir + "' --frames " +
                            std::to_string(frames) + " --dump '" + dump + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return coretest::readFile(dump);
}

std::string field(const std::string& json, const std::string& name) {
    std::smatch m;
    const std::regex re("\"" + name + "\"\\s*:\\s*(\\[[^\\]]*\\]|\"[^\"]*\"|[-0-9]+)");
    return std::regex_search(json, m, re) ? m[1].str() : "<missing>";
}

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
