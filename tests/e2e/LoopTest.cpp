// Runs the built pellomar program headless on scripted sessions and checks what it dumped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program in `dir` (created fresh) with a data directory inside it; returns the exit code.
int runPellomar(const fs::path& dir, const std::string& args) {
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const std::string command = "cd '" + dir.string() +
                                "' && SDL_AUDIODRIVER=dummy '" PELLOMAR_BINARY
                                "' --headless --mute --data-dir data " +
                                args + " > out.txt 2> err.txt";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Dump {
    std::string scene;
    int frame = -1;
    std::vector<int> slots;
    std::string alerts;
    std::string json;
    // The text of a top-level field's value, "" when absent.
    std::string field(const std::string& name) const {
        std::smatch m;
        if (std::regex_search(json, m,
                              std::regex("\"" + name + "\":\\s*(null|\\{[^{}]*(\\{[^{}]*\\})?[^{}]*\\})")))
            return m[1];
        return "";
    }
};

Dump readDump(const fs::path& path) {
    Dump d;
    const std::string json = readFile(path);
    d.json = json;
    std::smatch m;
    if (std::regex_search(json, m, std::regex("\"scene\":\\s*\"([^\"]*)\""))) d.scene = m[1];
    if (std::regex_search(json, m, std::regex("\"frame\":\\s*(\\d+)"))) d.frame = std::stoi(m[1]);
    if (std::regex_search(json, m, std::regex("\"slots\":\\s*\\[([-0-9,]*)\\]"))) {
        std::stringstream list(m[1].str());
        for (std::string item; std::getline(list, item, ',');)
            d.slots.push_back(std::stoi(item));
    }
    if (std::regex_search(json, m, std::regex("\"alerts\":\\s*(\\[.*?\\])\\s*,\\s*\""))) d.alerts = m[1];
    return d;
}

constexpr int kGold = 1;
constexpr int kBirdRoleMask = 3;
constexpr int kBirdRole = 15;
constexpr int kShareVersion = 28;

TEST(LoopTest, LaunchToExitThroughEveryScreen) {
    // Kept beside the test binary so the pictures can be looked at after a run.
    const fs::path dir = fs::current_path() / "e2e_loop";
    const std::string script = PELLOMAR_TEST_FIXTURES "/screens/loop.script";
    ASSERT_EQ(runPellomar(dir, "--script '" + script + "' --dump final.json"), 0)
        << readFile(dir / "err.txt");

    struct Stage {
        const char* dump;
        const char* scene;
        int gold;
    };
    const Stage stages[] = {
        {"02_intro.json", "HelloWorld", 1000},     {"03_carousel.json", "HelloWorld", 1000},
        {"04_prepare.json", "PrepareLayer", 1000}, {"05_game.json", "BirdGame", 1000},
        {"07_board.json", "BirdGame", 1000},       {"08_back.json", "PrepareLayer", 1000},
        {"09_gold.json", "PrepareLayer", 1500},    {"11_bought.json", "PrepareLayer", 0},
        {"12_main.json", "HelloWorld", 0},         {"13_exit.json", "HelloWorld", 0},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.dump);
        ASSERT_TRUE(fs::exists(dir / s.dump));
        const Dump d = readDump(dir / s.dump);
        EXPECT_EQ(d.scene, s.scene);
        ASSERT_EQ(d.slots.size(), 47u);
        EXPECT_EQ(d.slots[kGold], s.gold);
    }

    // The carousel opened on the bird, stepped right with the arrow and back.
    EXPECT_EQ(readDump(dir / "03_arrow.json").field("mainPage"), R"({"intro":false,"page":1,"pages":13})");
    EXPECT_EQ(readDump(dir / "03_carousel.json").field("mainPage"), R"({"intro":false,"page":0,"pages":13})");
    // Browsing to the unowned role offered it for sale and disabled start; buying enabled it.
    const std::string browsing = readDump(dir / "10_role.json").field("prepare");
    EXPECT_NE(browsing.find(R"("role":1,"playable":true,"startEnabled":false,"roleForSale":true)"),
              std::string::npos)
        << browsing;
    const std::string owned = readDump(dir / "11_bought.json").field("prepare");
    EXPECT_NE(owned.find(R"("role":1,"playable":true,"startEnabled":true,"roleForSale":false)"),
              std::string::npos)
        << owned;

    // The share reward was paid once, and role 1 was bought and chosen for the bird.
    const Dump bought = readDump(dir / "11_bought.json");
    EXPECT_EQ(bought.slots[kShareVersion], 10);
    EXPECT_EQ(bought.slots[kBirdRoleMask], 2);
    EXPECT_EQ(bought.slots[kBirdRole], 1);

    // The back key on the main page asked before quitting, and "Yes" ended the app.
    const Dump exitDump = readDump(dir / "13_exit.json");
    EXPECT_NE(exitDump.alerts.find("Do you really want to quit the game?"), std::string::npos)
        << exitDump.alerts;
    EXPECT_FALSE(fs::exists(dir / "99_never.json"));
    const Dump final = readDump(dir / "final.json");
    EXPECT_LT(final.frame, 1200);
    EXPECT_EQ(final.slots[kBirdRoleMask], 2);

    // The render figures name a frame of the run and count what the last frame drew.
    std::smatch render;
    ASSERT_TRUE(std::regex_search(
        final.json, render,
        std::regex(
            R"("render": \{"drawCalls": (\d+), "quads": (\d+), "textureBytes": (\d+), "longestFrameMs": ([0-9.]+), "longestFrame": (\d+), "longestWallFrameMs": ([0-9.]+), "longestWallFrame": (\d+)\})")))
        << final.json;
    EXPECT_GT(std::stoi(render[1]), 0);
    EXPECT_GE(std::stoi(render[2]), std::stoi(render[1]));
    EXPECT_GT(std::stoll(render[3]), 0);
    EXPECT_GT(std::stod(render[4]), 0);
    EXPECT_GE(std::stoi(render[5]), 1);
    EXPECT_LE(std::stoi(render[5]), final.frame);
    // The wall clock counts the main thread's waits too.
    EXPECT_GE(std::stod(render[6]) + 0.01, std::stod(render[4]));
    EXPECT_GE(std::stoi(render[7]), 1);
    EXPECT_LE(std::stoi(render[7]), final.frame);

    // Every screen was drawn: a blank or single-colour frame compresses to a few kilobytes.
    for (const char* shot : {"01_splash.png", "02_intro.png", "03_carousel.png", "04_prepare.png",
                             "05_ready.png", "06_playing.png", "07_board.png", "08_back.png", "09_shared.png",
                             "10_role.png", "11_bought.png", "12_main.png", "13_exit.png"}) {
        SCOPED_TRACE(shot);
        ASSERT_TRUE(fs::exists(dir / shot));
        EXPECT_GT(fs::file_size(dir / shot), 20000u);
    }

    // The progress survives: a second launch reads the same save.
    const fs::path again = dir / "again";
    fs::create_directories(again);
    fs::copy(dir / "data", again / "data", fs::copy_options::recursive);
    const std::string command =
        "cd '" + again.string() +
        "' && SDL_AUDIODRIVER=dummy '" PELLOMAR_BINARY
        "' --headless --mute --data-dir data --frames 2 --dump d.json > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Dump relaunched = readDump(again / "d.json");
    EXPECT_EQ(relaunched.slots[kBirdRoleMask], 2);
    EXPECT_EQ(relaunched.slots[kGold], 0);
}

TEST(LoopTest, StartOptionOpensThePrepareScreenOrTheGame) {
    struct Case {
        const char* start;
        const char* scene;
    };
    for (const Case& c :
         {Case{"prepare:7", "PrepareLayer"}, Case{"prepare:0", "PrepareLayer"}, Case{"game:0", "BirdGame"}}) {
        SCOPED_TRACE(c.start);
        const fs::path dir = fs::current_path() / "e2e_start";
        ASSERT_EQ(runPellomar(dir, std::string("--start ") + c.start + " --frames 3 --dump d.json"), 0)
            << readFile(dir / "err.txt");
        EXPECT_EQ(readDump(dir / "d.json").scene, c.scene);
    }
}

}  // namespace
