// The soak's checker (scripts/soak_check.py) on a bird run by its bot: clean dumps pass, and a
// strip moved by one point, a pipe thrown out of the world, a run the bot lost and a run that
// ended short of its frames each fail it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/e2e/GameRuns.h"

namespace {

class SoakCheck : public e2e::RunTest {
protected:
    void SetUp() override {
        e2e::RunTest::SetUp();
        std::ostringstream script;
        for (int frame = 300; frame <= 1200; frame += 300)
            script << frame << " dump " << path(std::to_string(frame) + ".json") << "\n";
        ASSERT_EQ(play("--start game:0 --bot --lang en", script.str()), 0) << output();
    }

    // The last dump with the first x of `key` moved by `by` points.
    static std::string moved(const std::string& dump, const std::string& key, double by) {
        std::smatch found;
        if (!std::regex_search(dump, found, std::regex("\"" + key + R"(":\[?\{"x":(-?[0-9.e+-]+))")))
            return dump;
        std::ostringstream x;
        x.precision(9);
        x << std::stod(found[1]) + by;
        return dump.substr(0, found.position(1)) + x.str() + dump.substr(found.position(1) + found.length(1));
    }

    // The checker's exit code on the run's dumps, the last one as `plant` makes it.
    template <class Plant>
    int check(Plant plant, const std::string& options = "") {
        const std::string original = e2e::readFile(path("1200.json"));
        const std::string last = plant(original);
        std::ofstream(path("last.json")) << last;
        const std::string cmd = std::string("python3 '") + PELLOMAR_TEST_FIXTURES +
                                "/../../scripts/soak_check.py' " + options + " '" + path("300.json") + "' '" +
                                path("600.json") + "' '" + path("900.json") + "' '" + path("last.json") +
                                "' > '" + path("check.txt") + "' 2>&1";
        const int status = std::system(cmd.c_str());
        planted = last != original;
        report = e2e::readFile(path("check.txt"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    int check() {
        return check([](const std::string& dump) { return dump; });
    }

    std::string report;
    bool planted = false;
};

TEST_F(SoakCheck, ACleanRunPasses) {
    EXPECT_EQ(check(), 0) << report;
    EXPECT_NE(report.find("BirdGame: 4 dumps to frame 1200"), std::string::npos) << report;
}

TEST_F(SoakCheck, AStripMovedByOnePointIsASeam) {
    EXPECT_EQ(check([](const std::string& dump) { return moved(dump, "ground2", 1); }), 1) << report;
    EXPECT_TRUE(planted);
    EXPECT_NE(report.find("seam in ground"), std::string::npos) << report;
}

TEST_F(SoakCheck, APipeOutOfTheWorldIsOutOfRange) {
    EXPECT_EQ(check([](const std::string& dump) { return moved(dump, "pipes", -123456); }), 1) << report;
    EXPECT_TRUE(planted);
    EXPECT_NE(report.find("out of range"), std::string::npos) << report;
}

TEST_F(SoakCheck, ARunThatEndedShortOfItsFramesFails) {
    const auto asIs = [](const std::string& dump) { return dump; };
    EXPECT_EQ(check(asIs, "--frames 1200"), 0) << report;
    EXPECT_EQ(check(asIs, "--frames 2400"), 1) << report;
    EXPECT_NE(report.find("ended at frame 1200"), std::string::npos) << report;
}

TEST_F(SoakCheck, ALostRunFails) {
    EXPECT_EQ(check([](const std::string& dump) {
                  return std::regex_replace(dump, std::regex(R"("state":1)"), R"("state":2)");
              }),
              1)
        << report;
    EXPECT_NE(report.find("lost"), std::string::npos) << report;
}

}  // namespace
