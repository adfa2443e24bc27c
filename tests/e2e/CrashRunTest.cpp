// The wallet's saves through the real program: each flow killed with SIGKILL right after its save,
// then a fresh launch of the same data; a reward's marker and its gold, a spin's time and its prize,
// a purchase and its price are found together or not at all. Also a damaged save found again beside
// the file, and a data folder that cannot take a save.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/RunSupport.h"
#include "../platform/LocalHttpServer.h"
#include "core/Global.h"
#include "core/Slots.h"
#include "core/ValueSystem.h"
#include "engine/base/FileUtils.h"
#include "overlays/WheelLayer.h"
#include "tests/support/FakeActivity.h"

namespace {

constexpr const char* kDevice = "e2e-device";
constexpr int kVersion = 10;

class CrashRun : public e2e::RunTest {
protected:
    std::string data() const { return path("data") + "/"; }

    // A save of this program's device holding `gold`, written the way the program writes it.
    void seedSave(int gold) {
        ::mkdir(data().c_str(), 0755);
        std::FILE* f = std::fopen((data() + "device_id").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(kDevice, f);
        std::fclose(f);
        testsupport::FakeActivity device;
        device.deviceId = kDevice;
        JavaBridge::setCaller(&device);
        pm::FileUtils::getInstance()->setWritablePath(data());
        ValueSystem* store = ValueSystem::GetInstance();
        store->clearData();
        store->m_extra[0] = 1;
        store->setSecureData(kSlotGold, gold);
        EXPECT_TRUE(store->write());
        pm::FileUtils::getInstance()->waitForWrites();
        JavaBridge::setCaller(nullptr);
    }

    // Plays the script; true when it ended by SIGKILL, as the script's `kill` makes it.
    bool playKilled(const std::string& options, const std::string& script) {
        const std::string scriptPath = path("run.script");
        std::FILE* f = std::fopen(scriptPath.c_str(), "wb");
        std::fputs(script.c_str(), f);
        std::fclose(f);
        const std::string cmd = std::string("'") + PELLOMAR_BINARY + "' --headless --mute --lang en " +
                                options + " --data-dir '" + data() + "' --script '" + scriptPath + "' > '" +
                                path("out.txt") + "' 2>&1";
        const int status = std::system(cmd.c_str());
        // The shell reports a child killed by a signal as 128 + its number.
        return WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL;
    }

    // The next launch's view of the save.
    e2e::Json relaunch() {
        EXPECT_EQ(play("--mute --start prepare:0", "2 dump " + path("after.json") + "\n"), 0) << output();
        return e2e::readDump(path("after.json"));
    }
    static int slot(const e2e::Json& dump, int s) { return static_cast<int>(dump["slots"][s].number); }
};

TEST_F(CrashRun, KilledRightAfterEachSaveTheNextLaunchHasAllOfTheChangeOrNone) {
    LocalHttpServer server(
        "HTTP/1.1 200 OK\r\nDate: Wed, 23 Dec 2026 08:00:00 GMT\r\nContent-Length: 2\r\nConnection: "
        "close\r\n\r\nok");
    const std::string time = "--time-url " + server.url();
    const std::string open = path("open.json");
    struct Row {
        const char* name;
        int gold;             // in the save before the run
        std::string options;  // besides the data folder
        std::string script;   // ends in `kill`
        int goldAfter;        // -1: the wheel's prize on top of `gold`
        std::vector<std::pair<int, int>> slots;
        bool stamped;
    };
    const Row rows[] = {
        {"share",
         1000,
         "--start prepare:0",
         "5 tap 320 70\n9 kill\n",
         1500,
         {{kSlotShareVersion, kVersion}},
         false},
        {"rate",
         1000,
         "--start prepare:0",
         "5 tap 110 70\n6 background\n700 foreground\n701 kill\n",
         1500,
         {{kSlotRateVersion, kVersion}},
         false},
        {"wheel, mid-turn",
         1000,
         "--start prepare:0 " + time,
         "10 tap 320 288\n40 dump " + open + "\n41 tap 320 568\n90 kill\n",
         -1,
         {},
         true},
        {"wheel, opened but not spun",
         1000,
         "--start prepare:0 " + time,
         "10 tap 320 288\n40 dump " + open + "\n60 kill\n",
         1000,
         {},
         false},
        {"buy the bird's second role",
         2000,
         "--start prepare:0",
         "5 tap 520 878\n10 tap 320 638\n13 kill\n",
         500,
         {{kSlotRoleMaskFirst, 1 << 1}, {kSlotRoleFirst, 1}},
         false},
        {"unlock baseball",
         6000,
         "--start prepare:7",
         "5 tap 320 628\n8 kill\n",
         1000,
         {{kSlotUnlockFirst, kUnlockMarker}},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::system(("rm -rf '" + data() + "' '" + path("open.json") + "'").c_str());
        seedSave(row.gold);
        ASSERT_TRUE(playKilled(row.options, row.script)) << output();
        int gold = row.goldAfter;
        if (gold < 0) {
            const e2e::Json open = e2e::readDump(path("open.json"));
            ASSERT_FALSE(open["wheel"].isNull()) << "the wheel was open";
            gold = row.gold + kWheelPrizes[static_cast<int>(open["wheel"]["result"].number)].gold;
        }
        const e2e::Json after = relaunch();
        EXPECT_EQ(slot(after, kSlotGold), gold);
        for (const auto& [s, value] : row.slots)
            EXPECT_EQ(slot(after, s), value) << "slot " << s;
        const std::string stamp = after["lastSpinTime"].text;
        if (row.stamped) {
            EXPECT_EQ(stamp.rfind("2026-12-23 08:00:0", 0), 0u) << stamp;
        } else {
            EXPECT_EQ(stamp, "");
        }
    }
}

TEST_F(CrashRun, ADamagedSaveIsFoundAgainBesideTheFile) {
    seedSave(100000000);
    std::string bytes = e2e::readFile(data() + "savegame.dat");
    ASSERT_EQ(bytes.size(), 10240u);
    bytes[5] = static_cast<char>(bytes[5] ^ 0x01);
    {
        std::FILE* f = std::fopen((data() + "savegame.dat").c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    ASSERT_EQ(play("--mute --log-level info", "2 dump " + path("after.json") + "\n"), 0) << output();
    EXPECT_NE(slot(e2e::readDump(path("after.json")), kSlotGold), 100000000) << "still wiped by the rule";
    const std::string log = output();
    const std::string kept = "kept as ";
    const size_t at = log.find(kept);
    ASSERT_NE(at, std::string::npos) << log;
    const std::string copy = log.substr(at + kept.size(), log.find('\n', at) - at - kept.size());
    EXPECT_EQ(copy.rfind(data() + "savegame.dat.damaged-", 0), 0u) << copy;
    EXPECT_TRUE(e2e::readFile(copy) == bytes) << "the refused bytes, exactly";
}

TEST_F(CrashRun, AFolderThatCannotTakeTheSaveSaysSoOnceAndPlayGoesOn) {
    seedSave(1000);
    const std::string before = e2e::readFile(data() + "savegame.dat");
    // The new file cannot be made beside the old one, as in a full or read-only folder.
    ASSERT_EQ(::mkdir((data() + "savegame.dat.tmp").c_str(), 0755), 0);
    ASSERT_EQ(
        play("--mute --start prepare:0", "5 tap 320 70\n40 answer OK\n120 dump " + path("after.json") + "\n"),
        0)
        << output();
    const e2e::Json after = e2e::readDump(path("after.json"));
    EXPECT_EQ(slot(after, kSlotGold), 1500) << "the share is paid and play goes on";
    int told = 0;
    for (const e2e::Json& alert : after["alerts"].items)
        told += alert["title"].text == "Progress cannot be saved";
    EXPECT_EQ(told, 1) << "once, though the share saved and the run ended saving";
    EXPECT_TRUE(e2e::readFile(data() + "savegame.dat") == before) << "the old save untouched";
}

}  // namespace
