// Shared pieces of the core tests: a scratch writable directory, a scripted activity and a
// notification counter.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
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

namespace coretest {

// Answers the bridge calls the core makes; records alerts and offer-wall checks.
class ScriptedActivity : public JavaStaticCaller {
public:
    struct Alert {
        std::string title, message;
        std::vector<std::string> buttons;
    };
    std::string deviceId = "device-A";
    std::string curTime = "2014-07-11 09:00:00";
    std::vector<Alert> alerts;
    int balanceChecks = 0;
    int interstitials = 0;

    bool callStatic(const char* method, const char* signature, const std::vector<JavaArg>& args,
                    JavaResult* result) override {
        const std::string m = method;
        (void)signature;
        if (m == "getDeviceId") {
            result->s = deviceId;
        } else if (m == "getCurTime") {
            result->s = curTime;
        } else if (m == "showMessageBox") {
            Alert a;
            a.title = args.at(0).s;
            a.message = args.at(1).s;
            for (size_t i = 2; i < args.size(); ++i)
                if (!args[i].s.empty()) a.buttons.push_back(args[i].s);
            alerts.push_back(a);
        } else if (m == "getBalance") {
            ++balanceChecks;
        } else if (m == "showInterstitial") {
            ++interstitials;
        } else if (m == "isGPAvail" || m == "hasVideo") {
            result->b = false;
        }
        return true;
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
    char tmpl[] = "/tmp/pellomar_core_XXXXXX";
    const char* dir = mkdtemp(tmpl);
    return dir ? std::string(dir) + "/" : std::string("/tmp/");
}

inline void removeTree(const std::string& dir) {
    if (dir.size() > 5 && dir.rfind("/tmp/pellomar_core_", 0) == 0) {
        const std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) {
        }
    }
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
