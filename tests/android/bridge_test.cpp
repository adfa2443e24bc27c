/*
 * Runs the bridge's wrappers against a real JVM and compares the calls the test activity recorded
 * with the expected texts. The VM, its captured output and the attached activity are shared by all
 * tests, so the fixture resets the state before each one, and a test that attaches another
 * activity has to put the usual one back. The last tests count threads and local references, with
 * two controls that provoke the checker on purpose.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Jvm.h"
#include "core/JavaBridge.h"
#include "platform/android/JniCaller.h"

namespace {

// Every test also fails on a pending Java exception or a checker warning left in the output, even
// if its own checks pass.
class Bridge : public ::testing::Test {
protected:
    void SetUp() override {
        jvm::vm();
        jvm::reset();
        // Drops what the VM has printed so far, so that TearDown judges this test's output alone.
        jvm::takeOutput();
    }
    void TearDown() override {
        EXPECT_FALSE(jvm::env()->ExceptionCheck());
        const std::string out = jvm::takeOutput();
        EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
    }
};

// Joins the records with a newline after each, so one comparison covers the texts, their order and
// their number.
std::u16string calls(const std::vector<std::u16string>& recorded) {
    std::u16string all;
    for (const auto& c : recorded)
        all += c + u"\n";
    return all;
}

TEST_F(Bridge, EveryWrapperCallsItsMethodWithItsArguments) {
    jvm::setBool("shareFinishes", false);
    struct Case {
        std::function<void()> call;
        std::u16string recorded;
    };
    // A record is the Java method's name and its arguments, separated by bars. The Java name can
    // differ from the wrapper's: checkPoints_Java arrives as getBalance. In the second case the
    // four null texts arrive as empty fields.
    const std::vector<Case> cases = {
        {[] { showMessageBox("t", "m", "Yes", "No", ""); }, u"showMessageBox|t|m|Yes|No|"},
        {[] { showMessageBox("t", nullptr, nullptr, nullptr, nullptr); }, u"showMessageBox|t||||"},
        {[] { getDeviceId_Java(); }, u"getDeviceId"},
        {[] { hasVideo_Java(); }, u"hasVideo"},
        {[] { showAds_Java(); }, u"showAds"},
        {[] { hideAds_Java(); }, u"hideAds"},
        {[] { showVideo_Java(); }, u"showVideo"},
        {[] { showInterstitial_Java(); }, u"showInterstitial"},
        {[] { showOfferWall_Java(3); }, u"showOfferWall|3"},
        {[] { share_Java(); }, u"share"},
        {[] { shareScreenshot_Java("/data/camera.png"); }, u"shareScreenshot|/data/camera.png"},
        {[] { checkPoints_Java(); }, u"getBalance"},
        {[] { rate_Java(); }, u"rate"},
        {[] { promoteOther_Java(); }, u"promoteOther"},
        {[] { getCurTimeJNI(); }, u"getCurTime"},
        {[] { statistic_Java("start"); }, u"statistic|start"},
        {[] { hasLeaderboard_Java(); }, u"isGPAvail"},
        {[] { showLeaderboard_Java("1"); }, u"showLeaderboard|1"},
        {[] { submitScore_Java("com.pellomar.games.bird", -7); }, u"submitScore|com.pellomar.games.bird|-7"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        cases[i].call();
        // Taking the calls also clears them, so each case sees its own call only, and a missing or
        // additional one fails here.
        EXPECT_EQ(calls(jvm::takeCalls()), cases[i].recorded + u"\n") << "case " << i;
        EXPECT_FALSE(jvm::env()->ExceptionCheck()) << "case " << i;
    }
}

// Only these nulls stop the call; a null message or button still goes through as an empty text, as
// the table above shows.
TEST_F(Bridge, NullTitleOrEventCallsNothing) {
    showMessageBox(nullptr, "m", "OK", "", "");
    statistic_Java(nullptr);
    EXPECT_TRUE(jvm::takeCalls().empty());
}

TEST_F(Bridge, ResultsComeBack) {
    jvm::setString("deviceId", u"a1b2-c3");
    jvm::setString("curTime", u"2014-12-20 21:53:00");
    EXPECT_EQ(getDeviceId_Java(), "a1b2-c3");
    EXPECT_EQ(getCurTimeJNI(), "2014-12-20 21:53:00");
    for (bool on : {true, false}) {
        jvm::setBool("videoAvail", on);
        // The two flags are kept opposite, so a wrapper that asked for the other one's method
        // would fail.
        jvm::setBool("gpAvail", !on);
        EXPECT_EQ(hasVideo_Java(), on);
        EXPECT_EQ(hasLeaderboard_Java(), !on);
    }
}

TEST_F(Bridge, NullStringFromJavaReadsAsEmpty) {
    jvm::setString("deviceId", nullptr);
    EXPECT_EQ(getDeviceId_Java(), "");
}

TEST_F(Bridge, TextsCrossIntactBothWays) {
    // Chinese from the game's own texts, and characters outside the basic plane that modified
    // UTF-8 would mangle.
    const std::string title = "恭喜";
    const std::string message = "获得%i金币 🎉𝄞";
    // The %i has to arrive as it stands: the message is passed on as text, not used as a format.
    showMessageBox(title.c_str(), message.c_str(), "确定", "", "");
    EXPECT_EQ(calls(jvm::takeCalls()), u"showMessageBox|恭喜|获得%i金币 🎉𝄞|确定||\n");

    jvm::setString("deviceId", u"设备-😀-id");
    EXPECT_EQ(getDeviceId_Java(), "设备-😀-id");
}

TEST_F(Bridge, JavaExceptionIsClearedAndTheNextCallWorks) {
    jvm::setBool("throwOnRate", true);
    rate_Java();
    // Most JNI calls are not allowed while an exception is pending, so the bridge has to clear it
    // before the next wrapper runs.
    EXPECT_FALSE(jvm::env()->ExceptionCheck());
    EXPECT_EQ(getDeviceId_Java(), "device-1");
    EXPECT_EQ(calls(jvm::takeCalls()), u"rate\ngetDeviceId\n");
}

// Every wrapper against an activity that has none of the methods.
void callEveryWrapper(std::vector<std::string>& texts, std::vector<bool>& flags) {
    showMessageBox("t", "m", "a", "b", "c");
    texts.push_back(getDeviceId_Java());
    flags.push_back(hasVideo_Java());
    showAds_Java();
    hideAds_Java();
    showVideo_Java();
    showInterstitial_Java();
    showOfferWall_Java(1);
    share_Java();
    shareScreenshot_Java("p");
    checkPoints_Java();
    rate_Java();
    promoteOther_Java();
    texts.push_back(getCurTimeJNI());
    statistic_Java("e");
    flags.push_back(hasLeaderboard_Java());
    showLeaderboard_Java("1");
    submitScore_Java("x", 1);
}

TEST_F(Bridge, MissingMethodsAreSilentNoOps) {
    JNIEnv* e = jvm::env();
    ASSERT_TRUE(pm_android::attachActivity(jvm::vm(), e, "pellomar/test/EmptyActivity"));
    std::vector<std::string> texts;
    std::vector<bool> flags;
    callEveryWrapper(texts, flags);
    EXPECT_FALSE(e->ExceptionCheck());
    // The usual activity goes back before the results are checked, because later tests use the
    // same bridge.
    ASSERT_TRUE(pm_android::attachActivity(jvm::vm(), e, PELLOMAR_ACTIVITY_CLASS));
    for (const auto& t : texts)
        EXPECT_EQ(t, "");
    for (bool f : flags)
        EXPECT_FALSE(f);
    EXPECT_TRUE(jvm::takeCalls().empty());
}

TEST_F(Bridge, MissingActivityLeavesTheBridgeANoOp) {
    JNIEnv* e = jvm::env();
    // An EXPECT, not an ASSERT: a failure here must not end the test before the usual activity is
    // attached again below.
    EXPECT_FALSE(pm_android::attachActivity(jvm::vm(), e, "pellomar/test/NoSuchActivity"));
    EXPECT_FALSE(e->ExceptionCheck());
    // A failed attach drops the earlier caller instead of keeping it, so the wrappers below run
    // with no caller at all.
    EXPECT_EQ(JavaBridge::caller(), nullptr);
    std::vector<std::string> texts;
    std::vector<bool> flags;
    callEveryWrapper(texts, flags);
    ASSERT_TRUE(pm_android::attachActivity(jvm::vm(), e, PELLOMAR_ACTIVITY_CLASS));
    for (const auto& t : texts)
        EXPECT_EQ(t, "");
    for (bool f : flags)
        EXPECT_FALSE(f);
    EXPECT_TRUE(jvm::takeCalls().empty());
}

// Runs body on a fresh attached thread, so its local-reference count starts from nothing and the
// checker's capacity warnings are not hidden by earlier tests.
void onFreshThread(const std::function<void(JNIEnv*)>& body) {
    std::thread t([&] {
        JNIEnv* e = nullptr;
        // An ASSERT leaves only this lambda: the failure is recorded, body is skipped and the
        // thread still ends normally.
        ASSERT_EQ(jvm::vm()->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr), JNI_OK);
        body(e);
        jvm::vm()->DetachCurrentThread();
    });
    // The lambda holds body by reference, so the thread must end before this function returns.
    t.join();
}

TEST_F(Bridge, AThreadTheBridgeAttachesIsDetachedWhenItEnds) {
    const int before = jvm::liveThreads();
    int during = 0;
    std::string id;
    std::thread t([&] {
        // This thread never attaches itself; the wrapper has to do it, which the count taken on
        // the next line shows.
        id = getDeviceId_Java();
        during = jvm::liveThreads();
    });
    // The count after must wait for the join, since the detaching happens as the thread ends. With
    // 5 threads before, the test expects 6 during and 5 after.
    t.join();
    EXPECT_EQ(id, "device-1");
    EXPECT_EQ(during, before + 1);
    EXPECT_EQ(jvm::liveThreads(), before);
}

TEST_F(Bridge, CheckerReportsALeakyCaller) {
    // The positive control: were the checker silent, the test below would prove nothing.
    onFreshThread([](JNIEnv* e) {
        // The thread has no Java frame to return to, so these references pile up until it
        // detaches.
        for (int i = 0; i < 100; ++i)
            e->NewStringUTF("leak");
    });
    // Taking the output here also keeps the expected warning from failing TearDown.
    const std::string out = jvm::takeOutput();
    EXPECT_NE(out.find("WARNING"), std::string::npos) << out;
}

TEST_F(Bridge, ManyCallsLeaveNoLocalReferences) {
    jvm::setBool("shareFinishes", false);
    onFreshThread([](JNIEnv*) {
        for (int i = 0; i < 500; ++i) {
            showMessageBox("恭喜", "获得%i金币", "OK", "", "");
            getDeviceId_Java();
            getCurTimeJNI();
            hasVideo_Java();
            shareScreenshot_Java("camera.png");
            submitScore_Java("com.pellomar.games.bird", i);
            statistic_Java("run");
            showLeaderboard_Java(nullptr);
        }
    });
    // Eight wrappers in each of 500 rounds make 4000 records; the null leaderboard id is still a
    // call and counts.
    EXPECT_EQ(jvm::takeCalls().size(), 500u * 8);
    // The checker warns once a thread holds more local references than its capacity.
    const std::string out = jvm::takeOutput();
    EXPECT_EQ(out.find("local refs"), std::string::npos) << out;
}

// The measurement above can fail: references a native thread keeps are reported.
TEST_F(Bridge, TheCheckerReportsLocalReferencesKept) {
    // Checks the narrower text "local refs" that the test above searches for; if the checker
    // worded it differently, that search would pass whatever was kept.
    onFreshThread([](JNIEnv* env) {
        for (int i = 0; i < 64; ++i)
            env->NewStringUTF("kept");
    });
    const std::string out = jvm::takeOutput();
    EXPECT_NE(out.find("local refs"), std::string::npos) << out;
}

}  // namespace
