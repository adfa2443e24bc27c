/*
 * Runs the native side of the Android bridge against a Java virtual machine living in the test
 * process. Some tests call the native functions directly and others fire the Java callbacks.
 * Results are read from the save values, the notification center, the director and the list of
 * calls that went out to Java. Those objects are shared by the whole process, so SetUp clears or
 * copies what a test changes and TearDown puts it back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Jvm.h"
#include "core/Global.h"
#include "core/JavaBridge.h"
#include "core/ValueSystem.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/NotificationCenter.h"

namespace {

// The calls the test is about: saving also asks the activity for the device identifier.
std::vector<std::u16string> callsBesidesDeviceId() {
    // Taking the calls also empties the record, so a second use in one test sees just what
    // happened since the first.
    std::vector<std::u16string> out;
    for (auto& c : jvm::takeCalls()) {
        if (c != u"getDeviceId") out.push_back(c);
    }
    return out;
}

// The activity's callbacks, called from Java as the phone would, with the game behind them.
class Callbacks : public ::testing::Test {
protected:
    void SetUp() override {
        jvm::vm();
        jvm::reset();
        jvm::takeOutput();
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/pellomar-android-XXXXXX";
        m_dir = mkdtemp(pattern);
        pm::FileUtils::getInstance()->setWritablePath(m_dir);
        ValueSystem::GetInstance()->clearData();
        // Tests overwrite entries of the shared string table; this copy is put back in TearDown.
        m_strings = *Global::GetInstance()->m_pStrings;
    }
    void TearDown() override {
        *Global::GetInstance()->m_pStrings = m_strings;
        pm::Director::destroyInstance();
        std::system(("rm -rf '" + m_dir + "'").c_str());
        EXPECT_FALSE(jvm::env()->ExceptionCheck());
        const std::string out = jvm::takeOutput();
        // SetUp threw away earlier output, so a warning found here belongs to this test.
        EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
    }

    std::string m_dir;
    std::map<std::string, std::string> m_strings;
};

TEST_F(Callbacks, OfferWallGoldComesBackAndIsAnnouncedInChinese) {
    (*Global::GetInstance()->m_pStrings)["Common_OK"] = "确定";
    jvm::setInt("balance", 50);
    const int before = ValueSystem::GetInstance()->getSecureData(kSlotGold);
    checkPoints_Java();
    EXPECT_EQ(ValueSystem::GetInstance()->getSecureData(kSlotGold), before + 50);
    const auto calls = callsBesidesDeviceId();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], u"getBalance");
    // The record joins the method name and its arguments with bars: title, text, button label,
    // then two empty arguments.
    EXPECT_EQ(calls[1], u"showMessageBox|恭喜|获得50金币|确定||");
    pm::FileUtils::getInstance()->waitForWrites();
    EXPECT_EQ(access(ValueSystem::filePath().c_str(), F_OK), 0) << "the credit is saved";
}

TEST_F(Callbacks, FinishedShareIsRewardedOnce) {
    share_Java();
    EXPECT_EQ(ValueSystem::GetInstance()->getSecureData(kSlotShareVersion), 10);
    auto calls = callsBesidesDeviceId();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], u"share");
    // rfind with position 0 tests for a prefix, leaving the alert's wording open.
    EXPECT_EQ(calls[1].rfind(u"showMessageBox|", 0), 0u);
    share_Java();
    calls = callsBesidesDeviceId();
    ASSERT_EQ(calls.size(), 1u) << "no second alert";
    EXPECT_EQ(calls[0], u"share");
}

TEST_F(Callbacks, AlertAnswerArrivesIntact) {
    auto& strings = *Global::GetInstance()->m_pStrings;
    // The last character lies outside the 16-bit range and takes two UTF-16 units, so a conversion
    // that splits or drops it makes the answer fail to match.
    strings["System_ExitContent"] = "确定要退出吗？🎮";
    strings["Common_Yes"] = "是";
    // The message without its last character is another message, and a "no" changes nothing.
    jvm::fireAlertAnswer(u"确定要退出吗？", u"是");
    jvm::fireAlertAnswer(u"确定要退出吗？🎮", u"否");
    pm::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_FALSE(pm::Director::getInstance()->isEnded());
    jvm::fireAlertAnswer(u"确定要退出吗？🎮", u"是");
    pm::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_TRUE(pm::Director::getInstance()->isEnded());
}

TEST_F(Callbacks, VideoChangeIsPosted) {
    struct Target : pm::Ref {};
    Target* target = new Target();
    int posted = 0;
    pm::NotificationCenter::getInstance()->addObserver(
        target, [&](pm::Ref*) { ++posted; }, kNotificationVideoStateChange, nullptr);
    jvm::callVoid("fireVideoChanged");
    EXPECT_EQ(posted, 1);
    // The observer refers to target and to the local counter, so it has to go before either of
    // them does.
    pm::NotificationCenter::getInstance()->removeAllObservers(target);
    target->release();
}

}  // namespace
