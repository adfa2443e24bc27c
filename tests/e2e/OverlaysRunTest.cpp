// The overlays through the real program: the wheel against a time server the test runs itself,
// the store, a story and the promotion card, each opened, used and closed by a script.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../platform/LocalHttpServer.h"
#include "overlays/WheelLayer.h"
#include "tests/e2e/RunSupport.h"

namespace {

using e2e::quote;
using e2e::readFile;

// The text of a field's value: up to the end of the object or array it opens, or of the plain value.
// The dump writes its own fields as `"name": value` and the fields inside them without the space.
std::string valueAt(const std::string& json, size_t at) {
    size_t end = at;
    int depth = 0;
    bool inText = false;
    for (; end < json.size(); ++end) {
        const char c = json[end];
        if (inText) {
            if (c == '\\') ++end;
            if (c == '"') inText = false;
            continue;
        }
        if (c == '"') inText = true;
        if (c == '{' || c == '[') ++depth;
        if (c == '}' || c == ']') {
            if (depth == 0) break;
            if (--depth == 0) {
                ++end;
                break;
            }
        }
        if (c == ',' && depth == 0) break;
    }
    return json.substr(at, end - at);
}

// A field of the dump itself.
std::string top(const std::string& json, const std::string& name) {
    const std::string key = "\"" + name + "\": ";
    const size_t at = json.find(key);
    return at == std::string::npos ? "" : valueAt(json, at + key.size());
}

// A field inside one of the dump's values.
std::string field(const std::string& json, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const size_t at = json.find(key);
    return at == std::string::npos ? "" : valueAt(json, at + key.size());
}

double number(const std::string& json, const std::string& name) {
    return std::atof(field(json, name).c_str());
}

class OverlaysRun : public e2e::RunTest {
protected:
    // Runs the program headless on the script inside the scratch folder, so the script's dumps
    // land there by their bare names; the exit code.
    int play(const std::string& script, const std::vector<std::string>& args) {
        std::ofstream(path("run.script")) << script;
        std::string command = "cd " + quote(m_dir) + " && " + quote(PELLOMAR_BINARY) +
                              " --headless --lang en --data-dir data --script run.script";
        for (const std::string& a : args)
            command += " " + quote(a);
        command += " > run.log 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string dump(const std::string& name) { return readFile(path(name)); }
    std::string log() { return readFile(path("run.log")); }
};

TEST_F(OverlaysRun, TheWheelSpinsAgainstTheLocalTimeServerPaysAndCountsDown) {
    LocalHttpServer server(
        "HTTP/1.1 200 OK\r\nDate: Wed, 23 Dec 2026 08:00:00 GMT\r\nContent-Length: 2\r\nConnection: "
        "close\r\n\r\nok");
    const std::string script =
        "5 dump before.json\n"
        "10 tap 320 288\n"  // the wheel button, there since the time arrived
        "40 dump open.json\n"
        "41 tap 320 568\n"   // spin
        "100 tap 100 100\n"  // nothing while it turns
        "102 dump turning.json\n"
        "900 dump stopped.json\n"
        "901 answer OK\n"
        "910 tap 100 100\n"  // any tap closes once it stopped
        "960 dump closed.json\n";
    ASSERT_EQ(play(script, {"--start", "prepare:0", "--time-url", server.url()}), 0) << log();
    EXPECT_GE(server.requests(), 2) << "asked again after the spin";

    const std::string before = dump("before.json");
    EXPECT_EQ(top(before, "wheel"), "") << "present only while open";
    EXPECT_EQ(field(top(before, "prepare"), "wheel"), R"({"enabled":true,"countdown":""})");

    const std::string open = top(dump("open.json"), "wheel");
    ASSERT_NE(open, "null") << dump("open.json");
    EXPECT_EQ(number(open, "spinState"), kSpinIdle);
    EXPECT_EQ(number(open, "speed"), 800);
    const int result = static_cast<int>(number(open, "result"));
    ASSERT_GE(result, 0);
    ASSERT_LT(result, kWheelSectorCount);
    EXPECT_FLOAT_EQ(static_cast<float>(number(open, "targetAngle")), WheelLayer::targetAngleFor(result));

    EXPECT_EQ(number(top(dump("turning.json"), "wheel"), "spinState"), kSpinning);

    const std::string stopped = dump("stopped.json");
    const std::string wheel = top(stopped, "wheel");
    EXPECT_EQ(number(wheel, "spinState"), kSpinDone);
    EXPECT_EQ(field(wheel, "rotation"), field(wheel, "targetAngle"));
    EXPECT_NE(top(stopped, "alerts").find("You got"), std::string::npos) << top(stopped, "alerts");

    const std::string closed = dump("closed.json");
    EXPECT_EQ(top(closed, "wheel"), "");
    EXPECT_EQ(top(closed, "lastSpinTime").rfind("\"2026-12-23 08:00:", 0), 0u) << top(closed, "lastSpinTime");
    const std::string slots = top(closed, "slots");
    const int gold = std::atoi(slots.substr(slots.find(',') + 1).c_str());
    EXPECT_EQ(gold, 1000 + kWheelPrizes[result].gold);
    const std::string button = field(top(closed, "prepare"), "wheel");
    // A fresh six hours from the answer after the spin, never more.
    EXPECT_NE(button.find("\"enabled\":false,\"countdown\":\"05:59:"), std::string::npos) << button;
}

TEST_F(OverlaysRun, TheBackKeyDuringTheSpinNeitherLeavesNorVoidsIt) {
    LocalHttpServer server(
        "HTTP/1.1 200 OK\r\nDate: Wed, 23 Dec 2026 08:00:00 GMT\r\nContent-Length: 2\r\nConnection: "
        "close\r\n\r\nok");
    const std::string script =
        "10 tap 320 288\n"  // the wheel button
        "40 tap 320 568\n"  // spin
        "300 key back\n"
        "400 dump turning.json\n"
        "900 answer OK\n"
        "901 key back\n"  // after the stop it closes
        "960 dump closed.json\n";
    ASSERT_EQ(play(script, {"--start", "prepare:0", "--time-url", server.url()}), 0) << log();
    const std::string turning = dump("turning.json");
    EXPECT_EQ(top(turning, "scene"), "\"PrepareLayer\"");
    EXPECT_EQ(number(top(turning, "wheel"), "spinState"), kSpinning) << turning;
    const std::string closed = dump("closed.json");
    EXPECT_EQ(top(closed, "scene"), "\"PrepareLayer\"");
    EXPECT_EQ(top(closed, "wheel"), "");
    EXPECT_NE(top(closed, "lastSpinTime"), "\"\"");
    const std::string slots = top(closed, "slots");
    EXPECT_GT(std::atoi(slots.substr(slots.find(',') + 1).c_str()), 1000) << slots;
}

TEST_F(OverlaysRun, TimeUrlNoneAsksNobodyAndLeavesTheWheelOut) {
    // A server that would answer, named first: the later none overrides it, as for any option.
    LocalHttpServer server(
        "HTTP/1.1 200 OK\r\nDate: Wed, 23 Dec 2026 08:00:00 GMT\r\nContent-Length: 2\r\nConnection: "
        "close\r\n\r\nok");
    ASSERT_EQ(play("30 dump d.json\n", {"--start", "prepare:0", "--time-url", server.url(), "--time-url",
                                        "none", "--log-level", "debug"}),
              0)
        << log();
    EXPECT_EQ(server.requests(), 0);
    const std::string prepare = top(dump("d.json"), "prepare");
    ASSERT_NE(prepare, "") << dump("d.json");
    EXPECT_EQ(field(prepare, "wheel"), "null") << "no network time, so no wheel, as offline";
    EXPECT_NE(log().find("no time server is asked"), std::string::npos) << log();
}

TEST_F(OverlaysRun, TheStoreOpensFromFreeGoldSaysThereAreNoOffersAndClosesOnTheBackKey) {
    const std::string script =
        "5 dump before.json\n"
        "10 tap 530 70\n"  // free gold
        "40 dump open.json\n"
        "41 tap 320 538\n"  // the offer wall
        "45 dump offers.json\n"
        "46 answer OK\n"
        "50 key back\n"
        "90 dump closed.json\n";
    ASSERT_EQ(play(script, {"--start", "prepare:0"}), 0) << log();
    EXPECT_EQ(top(dump("before.json"), "store"), "");
    EXPECT_EQ(top(dump("open.json"), "store"), R"({"buttons":["btnclose.png","storefreecoin1_en.png"]})");
    const std::string offers = dump("offers.json");
    EXPECT_NE(top(offers, "alerts").find("No offers are available on this device."), std::string::npos)
        << offers;
    EXPECT_EQ(top(offers, "slots").substr(0, 7), "[0,1000");
    const std::string closed = dump("closed.json");
    EXPECT_EQ(top(closed, "store"), "");
    // The key is the store's alone: the prepare screen beneath stays.
    EXPECT_EQ(top(closed, "scene"), "\"PrepareLayer\"");
}

TEST_F(OverlaysRun, AStoryOpensFromItsButtonAndClosesOnlyFromItsCloseButton) {
    const std::string script =
        "10 tap 570 1091\n"  // the story button
        "40 tap 320 568\n"   // on the picture: nothing
        "45 dump open.json\n"
        "46 tap 560 898\n"  // close
        "80 dump closed.json\n";
    ASSERT_EQ(play(script, {"--start", "prepare:5"}), 0) << log();
    const std::string open = dump("open.json");
    EXPECT_EQ(top(open, "story"), R"({"picture":"6_en.png"})");
    EXPECT_EQ(top(open, "scene"), "\"PrepareLayer\"");
    EXPECT_EQ(top(dump("closed.json"), "story"), "");
}

TEST_F(OverlaysRun, ThePromotionCardRisesOpensItsPageAndFallsAway) {
    const std::string script =
        "2 dump rising.json\n"
        "30 dump risen.json\n"
        "31 tap 320 500\n"  // the card
        "40 dump tapped.json\n"
        "41 tap 536 864\n"  // its close button, in the card's corner
        "60 dump closed.json\n";
    ASSERT_EQ(play(script, {"--start", "promote:2"}), 0) << log();
    const std::string rising = top(dump("rising.json"), "promote");
    ASSERT_NE(rising, "") << dump("rising.json");
    EXPECT_EQ(field(rising, "card"), "\"promote_kranto_en.png\"");
    EXPECT_LT(number(rising, "y"), 568);
    EXPECT_LT(number(rising, "opacity"), 255);
    const std::string risen = top(dump("risen.json"), "promote");
    EXPECT_EQ(number(risen, "y"), 568);
    EXPECT_EQ(number(risen, "opacity"), 255);
    // Headless runs log what the desktop would open in the browser.
    EXPECT_NE(log().find("promote would open http"), std::string::npos) << log();
    EXPECT_NE(top(dump("tapped.json"), "promote"), "") << "the card stays";
    EXPECT_EQ(top(dump("closed.json"), "promote"), "");
    EXPECT_EQ(top(dump("closed.json"), "scene"), "\"HelloWorld\"");
}

TEST_F(OverlaysRun, ABadTimeUrlIsAClearErrorBeforeAnythingRuns) {
    for (const char* url :
         {"ftp://127.0.0.1/", "127.0.0.1:8080", "http://", "http://host:0/", "http://a b/"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(play("1 dump d.json\n", {"--time-url", url}), 2);
        EXPECT_NE(log().find("--time-url"), std::string::npos) << log();
        EXPECT_EQ(dump("d.json"), "");
    }
}

}  // namespace
