// Shared pieces of the core tests: a scratch writable directory, a scripted activity and a
// notification counter.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/JavaBridge.h"
#include "engine/base/FileUtils.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Ref.h"
#include "engine/base/UserDefault.h"
#include "tests/support/FakeActivity.h"
#include "tests/support/TempDir.h"

namespace coretest {

// The shared fake activity as the core tests read it: no leaderboards or videos, alerts and
// offer-wall checks kept by kind.
class ScriptedActivity : public testsupport::FakeActivity {
public:
    std::vector<Alert> alerts;
    int balanceChecks = 0;
    int interstitials = 0;

    ScriptedActivity() {
        deviceId = "device-A";
        curTime = "2014-07-11 09:00:00";
        gpAvail = false;
    }

protected:
    void answer(const Call& call, JavaResult*) override {
        if (call.method == "showMessageBox") {
            alerts.push_back(alertOf(call));
        } else if (call.method == "getBalance") {
            ++balanceChecks;
        } else if (call.method == "showInterstitial") {
            ++interstitials;
        }
    }
};

// Counts posts of one notification name while alive.
class NotificationCounter : public pm::Ref {
public:
    explicit NotificationCounter(const std::string& name) : m_name(name) {
        pm::NotificationCenter::getInstance()->addObserver(
            this, [this](pm::Ref*) { ++count; }, name, nullptr);
    }
    ~NotificationCounter() override { pm::NotificationCenter::getInstance()->removeAllObservers(this); }
    int count = 0;

private:
    std::string m_name;
};

inline std::string makeTempDir() {
    const std::string dir = testsupport::makeTempDir("pellomar_core");
    return dir.empty() ? std::string("/tmp/") : dir;
}

inline void removeTree(const std::string& dir) {
    testsupport::removeTempDir(dir, "pellomar_core");
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A file this process has asked to be written, once the writer thread has put it down, as the
// game's own reads wait for it.
inline std::string readBack(const std::string& path) {
    pm::FileUtils::getInstance()->waitForWrites();
    return readFile(path);
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh writable directory and a scripted activity for each test.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = makeTempDir();
        pm::FileUtils::getInstance()->setWritablePath(m_dir);
        pm::UserDefault::destroyInstance();
        JavaBridge::setCaller(&activity);
    }
    void TearDown() override {
        // Objects a test made without running a frame wait in the pool.
        pm::AutoreleasePool::getInstance()->clear();
        JavaBridge::setCaller(nullptr);
        pm::UserDefault::destroyInstance();
        removeTree(m_dir);
    }
    const std::string& dir() const { return m_dir; }

    ScriptedActivity activity;

private:
    std::string m_dir;
};

}  // namespace coretest
