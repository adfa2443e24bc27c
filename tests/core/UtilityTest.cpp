/*
 * Drives the static helpers of Utility and the native callbacks against a test stage and a fake
 * Java activity. The activity records the calls that cross the bridge; named() picks them by
 * method, and take() hands them over and empties the record, so tests call it to forget what came
 * before. Delayed effects need stage.frames(), and files written in the background need
 * waitForWrites() before they are read. The saved values and the run state are shared by the whole
 * program, so the fixture resets them before each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "core/Global.h"
#include "core/Utility.h"
#include "core/ValueSystem.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/NotificationCenter.h"
#include "tests/platform/Stage.h"
#include "tests/platform/TimeZone.h"
#include "tests/support/GlobalRunState.h"

namespace {

class UtilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ValueSystem::GetInstance()->clearData();
        testsupport::resetGlobalRunState();
        // While this flag is set the date gate is open whatever the time, so tests that are not
        // about dates do not depend on the clock.
        Utility::setJailbroken(true);
    }
    // Put back here and not at the end of a test, so it also happens when a failed ASSERT leaves
    // the test early.
    void TearDown() override { Utility::setJailbroken(true); }

    Stage stage;
    FakeActivity activity;
};

// Returns the title, the message and three button texts of the latest box, or an empty list when
// no box was shown. Tests compare with an empty list to check that nothing appeared.
std::vector<std::string> messageBoxArgs(const FakeActivity& a) {
    auto boxes = a.named("showMessageBox");
    return boxes.empty() ? std::vector<std::string>() : boxes.back().args;
}

TEST(Random, BoundsAreInclusive) {
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(Utility::randomInt(5, 5), 5);
    // With even draws, the chance that 200 of them miss one of the two values is 2 in 2^200, so a
    // failure means an end of the range is left out.
    std::set<int> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(Utility::randomInt(0, 1));
    EXPECT_EQ(seen, (std::set<int>{0, 1}));
    for (int i = 0; i < 1000; ++i) {
        const int v = Utility::randomInt(-3, 7);
        EXPECT_GE(v, -3);
        EXPECT_LE(v, 7);
    }
}

// From -5 to INT_MAX the width of the range is itself too large for an int, so working it out in
// int would overflow. The single-value ranges at both limits do the same for adding to a bound.
TEST(Random, WideRangesStayInBounds) {
    for (int i = 0; i < 1000; ++i)
        EXPECT_GE(Utility::randomInt(-5, INT_MAX), -5);
    EXPECT_EQ(Utility::randomInt(INT_MAX, INT_MAX), INT_MAX);
    EXPECT_EQ(Utility::randomInt(INT_MIN, INT_MIN), INT_MIN);
}

// Run only as a child launch of this program, to see its first draw.
TEST(Random, DISABLED_FirstDrawHelper) {
    // The marker has to match the pattern firstDrawOfALaunch() scans for. The DISABLED_ prefix
    // keeps the helper out of ordinary runs.
    std::printf("FIRST_DRAW=%d\n", Utility::randomInt(0, 100));
}

// Starts this same program again with only the helper test and reads the number it prints. The
// path uses this process's id because the command runs in a shell, where /proc/self would no
// longer mean the test program. Returns -1 when the child cannot be started or prints no number.
int firstDrawOfALaunch() {
    const std::string cmd =
        "'/proc/" + std::to_string(getpid()) +
        "/exe' --gtest_also_run_disabled_tests --gtest_filter=Random.DISABLED_FirstDrawHelper 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char line[256];
    int value = -1;
    while (std::fgets(line, sizeof line, p)) {
        // The child's test output comes through the same pipe, so lines that do not match are
        // skipped.
        if (std::sscanf(line, "FIRST_DRAW=%d", &value) == 1) break;
    }
    pclose(p);
    return value;
}

TEST(Random, TwoLaunchesDrawTheSameFirstValue) {
    const int a = firstDrawOfALaunch();
    const int b = firstDrawOfALaunch();
    // Two failed launches would both give -1 and compare equal, so the range is checked first.
    ASSERT_GE(a, 0);
    ASSERT_LE(a, 100);
    EXPECT_EQ(a, b);
}

TEST(Geometry, RectContainsOnlyStrictlyInsidePoints) {
    const pm::Rect r(10, 20, 100, 50);
    struct Case {
        pm::Vec2 p;
        bool inside;
    };
    // The rectangle spans x from 10 to 110 and y from 20 to 70. One point on each of the four
    // edges must be outside, and a point 0.01 in from the corner must be inside.
    const Case cases[] = {
        {{50, 40}, true},  {{10, 40}, false},        {{110, 40}, false}, {{50, 20}, false},
        {{50, 70}, false}, {{10.01f, 20.01f}, true}, {{0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utility::isRectContainsPoint(r, c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST_F(UtilityTest, ScreenRateIsFrameOverDesign) {
    // Against a design size of 640x1136 this gives 320 / 640 = 0.5 across and 1136 / 1136 = 1
    // down, so the two axes are worked out separately.
    pm::Director::getInstance()->getOpenGLView()->setFrameSize(320, 1136);
    const pm::Vec2 rate = Utility::getDeviceScreenRate();
    EXPECT_FLOAT_EQ(rate.x, 0.5f);
    EXPECT_FLOAT_EQ(rate.y, 1.0f);
}

TEST_F(UtilityTest, SoundNamesGetTheSuffixAndTheGain) {
    std::vector<std::pair<std::string, float>> played;
    auto* audio = pm::SimpleAudioEngine::getInstance();
    // Muting silences the run, yet the observer still has to be told of each effect.
    audio->setMuted(true);
    audio->setEffectObserver([&](const std::string& file, float gain) { played.emplace_back(file, gain); });
    Utility::playSFX("sfx_hit", false, 0.8f, 1.0f);
    Utility::playSFX("sfx_point");
    // The observer holds a reference to the local list, so it must be removed before the test
    // returns.
    audio->setEffectObserver(nullptr);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].first, "sfx_hit.mp3");
    EXPECT_FLOAT_EQ(played[0].second, 0.8f);
    EXPECT_EQ(played[1].first, "sfx_point.mp3");
    EXPECT_EQ(Utility::addSuffixToSound("x"), "x.mp3");
    // Empty names are ignored, not looked up as ".mp3".
    Utility::preLoadSFX("");
    Utility::unLoadSFX("");
    EXPECT_FALSE(audio->isEffectLoaded(".mp3"));
}

TEST_F(UtilityTest, AlertShowsUpToThreeButtons) {
    struct Case {
        std::vector<std::string> buttons;
        std::vector<std::string> passed;  // empty: nothing shown
    };
    // A box has three button slots, and unused ones are passed as empty strings. With four buttons
    // nothing is shown at all, instead of the first three.
    const Case cases[] = {
        {{}, {"T", "M", "", "", ""}},
        {{"OK"}, {"T", "M", "OK", "", ""}},
        {{"Yes", "No"}, {"T", "M", "Yes", "No", ""}},
        {{"A", "B", "C"}, {"T", "M", "A", "B", "C"}},
        {{"A", "B", "C", "D"}, {}},
    };
    for (const Case& c : cases) {
        // Forgets the box of the case before; otherwise the four-button case would find the
        // three-button one.
        activity.take();
        Utility::showAlertView("T", "M", c.buttons);
        EXPECT_EQ(messageBoxArgs(activity), c.passed) << c.buttons.size() << " buttons";
    }
}

TEST_F(UtilityTest, ExitDialogEndsTheAppOnlyOnYes) {
    Global* g = Global::GetInstance();
    // The handler knows the dialog by its message and the answer by its button text. The first
    // call has the right message with the wrong button, the second the reverse, and neither may
    // end the game.
    Utility::alertViewHandler(g->getString("System_ExitContent"), g->getString("Common_No"));
    Utility::alertViewHandler("some other message", g->getString("Common_Yes"));
    // Run before the check so that an end asked for by mistake would have had a frame to take
    // effect.
    stage.frames(1);
    EXPECT_FALSE(pm::Director::getInstance()->isEnded());
    Utility::alertViewHandler(g->getString("System_ExitContent"), g->getString("Common_Yes"));
    stage.frames(1);
    EXPECT_TRUE(pm::Director::getInstance()->isEnded());
}

TEST_F(UtilityTest, ShareRewardIsPaidOncePerVersion) {
    int notified = 0;
    struct Target : pm::Ref {};
    // Made on the heap because a Ref is counted; the release at the end of the test destroys it.
    Target* target = new Target();
    pm::NotificationCenter::getInstance()->addObserver(
        target, [&](pm::Ref*) { ++notified; }, kNotificationRateOrShareFin, nullptr);
    ValueSystem* values = ValueSystem::GetInstance();
    const int goldBefore = values->getSecureData(kSlotGold);

    Utility::onShareFin();
    // The stored version is the mark that the reward was paid. The second call below finds it
    // equal to the running version and does nothing.
    EXPECT_EQ(values->getSecureData(kSlotShareVersion), Utility::getAppVersion());
    // The save asks for the device identifier; the only alert is the reward's.
    const auto first = activity.named("showMessageBox");
    activity.take();
    ASSERT_EQ(first.size(), 1u);
    Global* g = Global::GetInstance();
    EXPECT_EQ(first[0].args[0], g->getString("Common_Congras"));
    EXPECT_EQ(first[0].args[1], g->getRewardText(500));
    EXPECT_EQ(first[0].args[2], g->getString("Common_OK"));
    EXPECT_EQ(notified, 1);
    pm::FileUtils::getInstance()->waitForWrites();
    std::ifstream saved(ValueSystem::filePath(), std::ios::binary);
    EXPECT_TRUE(saved.good()) << "the reward is saved";

    // The gold arrives a second later.
    stage.frames(70);
    EXPECT_EQ(values->getSecureData(kSlotGold), goldBefore + 500);
    activity.take();

    Utility::onShareFin();
    // The same wait as after the first call, so a second payment that came late would show in the
    // gold.
    stage.frames(70);
    EXPECT_TRUE(activity.take().empty()) << "nothing at all the second time";
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(values->getSecureData(kSlotGold), goldBefore + 500);
    // Unregistered before the release, and before the local counter that the callback refers to
    // goes out of scope.
    pm::NotificationCenter::getInstance()->removeAllObservers(target);
    target->release();
}

TEST_F(UtilityTest, LeaderboardDefaultsToOneOrAsksForTheService) {
    Utility::showLeaderboard(nullptr);
    Utility::showLeaderboard("com.pellomar.games.bird");
    auto calls = activity.named("showLeaderboard");
    ASSERT_EQ(calls.size(), 2u);
    // A null name is sent as "1"; a given name goes through unchanged.
    EXPECT_EQ(calls[0].args, std::vector<std::string>{"1"});
    EXPECT_EQ(calls[1].args, std::vector<std::string>{"com.pellomar.games.bird"});

    activity.take();
    // Without the service the leaderboard call must not go out, and the player gets an alert in
    // its place.
    activity.gpAvail = false;
    Utility::showLeaderboard(nullptr);
    EXPECT_TRUE(activity.named("showLeaderboard").empty());
    Global* g = Global::GetInstance();
    EXPECT_EQ(messageBoxArgs(activity),
              (std::vector<std::string>{g->getString("System_GooglePlayNeed"),
                                        g->getString("System_GooglePlayNeedContent"),
                                        g->getString("Common_OK"), "", ""}));
}

TEST_F(UtilityTest, OfferWallGoldIsCreditedSavedAndAnnounced) {
    ValueSystem* values = ValueSystem::GetInstance();
    // An amount of 0 goes the whole way too: it leaves the gold as it was but is still saved and
    // announced.
    for (int amount : {0, 250}) {
        // A write still waiting from before could bring the file back after the removal, and the
        // check below would then pass without a new save.
        pm::FileUtils::getInstance()->waitForWrites();
        std::remove(ValueSystem::filePath().c_str());
        activity.take();
        const int before = values->getSecureData(kSlotGold);
        nativeConsumeOver(amount);
        EXPECT_EQ(values->getSecureData(kSlotGold), before + amount);
        pm::FileUtils::getInstance()->waitForWrites();
        std::ifstream saved(ValueSystem::filePath(), std::ios::binary);
        EXPECT_TRUE(saved.good()) << "saved for " << amount;
        EXPECT_EQ(messageBoxArgs(activity),
                  (std::vector<std::string>{"恭喜", "获得" + std::to_string(amount) + "金币",
                                            Global::GetInstance()->getString("Common_OK"), "", ""}));
    }
}

TEST_F(UtilityTest, VideoChangeIsPosted) {
    int posted = 0;
    struct Target : pm::Ref {};
    Target* target = new Target();
    pm::NotificationCenter::getInstance()->addObserver(
        target, [&](pm::Ref* object) { posted += object == nullptr ? 1 : 100; },
        kNotificationVideoStateChange, nullptr);
    nativeVideoChanged();
    EXPECT_EQ(posted, 1);
    pm::NotificationCenter::getInstance()->removeAllObservers(target);
    target->release();
}

TEST_F(UtilityTest, ThinWrappersReachTheirMethods) {
    Utility::submitScore(42, "com.pellomar.games.cat");
    Utility::promoteOtherApp(7);
    Utility::openOfferWall(2);
    Utility::shareScreenshot("/w/camera.png");
    Utility::statistic(nullptr);
    Utility::showHideAds(false);
    auto calls = activity.take();
    // Six helpers are called but five calls arrive: a null event name for statistic() sends
    // nothing, so hideAds follows directly at index 4.
    ASSERT_EQ(calls.size(), 5u);
    // The name comes first and the score second as text, the reverse of the C++ argument order.
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"com.pellomar.games.cat", "42"}));
    EXPECT_EQ(calls[1].method, "promoteOther");
    EXPECT_TRUE(calls[1].args.empty()) << "the index is not passed on";
    EXPECT_EQ(calls[2].args, std::vector<std::string>{"2"});
    EXPECT_EQ(calls[3].args, std::vector<std::string>{"/w/camera.png"});
    EXPECT_EQ(calls[4].method, "hideAds");
}

TEST_F(UtilityTest, MissingMethodsAnswerFalseOrEmpty) {
    activity.missing = {"getDeviceId", "getCurTime", "hasVideo", "isGPAvail"};
    EXPECT_EQ(Utility::deviceIdentifier(), "");
    EXPECT_EQ(Utility::getCurTime(), "");
    EXPECT_FALSE(Utility::hasVideoAds());
    // This goes a step further than missing methods: with no caller at all, the identifier is
    // still empty and the alert, which has no result to check, only has to return.
    JavaBridge::setCaller(nullptr);
    EXPECT_EQ(Utility::deviceIdentifier(), "");
    Utility::showAlertView("T", "M", {"OK"});
    JavaBridge::setCaller(&activity);
}

TEST_F(UtilityTest, DateGateOpensAtNineWithTheFlagCleared) {
    ScopedTimeZone zone("Europe/Berlin");
    Utility::setJailbroken(false);
    struct Case {
        const char* now;
        bool open;
    };
    // The gate opens at 09:00:00 local time on 2014-07-11 and stays open. It is a point in time
    // and not an hour of the day, as 07:00 in December 2026 is open. An empty time, which a
    // missing Java method gives, keeps it closed.
    const Case cases[] = {
        {"2014-07-11 08:59:59", false}, {"2014-07-11 09:00:00", true}, {"2014-07-11 09:00:01", true},
        {"2014-07-10 23:00:00", false}, {"2026-12-23 07:00:00", true}, {"", false},
    };
    for (const Case& c : cases) {
        activity.curTime = c.now;
        EXPECT_EQ(Utility::isDateAvail(), c.open) << c.now;
    }
    // The same time as the first case, which was closed with the flag cleared, so only the flag
    // can make the difference.
    Utility::setJailbroken(true);
    activity.curTime = "2014-07-11 08:59:59";
    EXPECT_TRUE(Utility::isDateAvail()) << "the platform flag keeps the gate open";
}

// ---- file copy ----

std::string readAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void writeAll(const std::string& path, const std::string& bytes) {
    // The stream closes at the end of the function, so the bytes are in the file before the copy
    // under test reads it.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(UtilityTest, PlainCopyReplacesTheDestination) {
    const std::string src = stage.dir + "strings_src";
    const std::string dst = stage.dir + "temp";
    // The length of 10 takes in the NUL and leaves out the x: 4 bytes for the first line, 2 for
    // "b=", 3 for the character and 1 for the NUL. A copy that treated the content as a C string
    // would lose that last byte.
    writeAll(src, std::string("a=1\nb=\xe4\xbd\xa0\0x", 10));
    // Longer than the source, so an old tail would be left behind if the destination were not cut
    // first.
    writeAll(dst, "an older and much longer file that must go away");
    Utility::copyFileFromPathToPath(src, dst, false);
    EXPECT_EQ(readAll(dst), std::string("a=1\nb=\xe4\xbd\xa0\0x", 10));
}

TEST_F(UtilityTest, DecryptingCopyPadsAPartialLastBlock) {
    CRijndael& cipher = Global::GetInstance()->m_rijndael;
    // 32 bytes of plain text encrypt to 32 bytes; cut to 20, the tail is zero-padded before decrypting.
    const std::string plain = "0123456789abcdefFEDCBA9876543210";
    std::string encrypted(plain.size(), '\0');
    // In ECB mode each 16-byte block is encrypted by itself, so the first block still decrypts
    // correctly when the rest of the file is cut off.
    ASSERT_TRUE(cipher.Encrypt(plain.data(), &encrypted[0], plain.size(), CRijndael::kModeECB));
    struct Case {
        size_t length;
        size_t written;
    };
    // The output length is the input length rounded up to whole blocks of 16: 20 bytes become 32
    // and 1 byte becomes 16.
    for (const Case c : {Case{32, 32}, Case{16, 16}, Case{20, 32}, Case{1, 16}}) {
        const std::string src = stage.dir + "enc";
        const std::string dst = stage.dir + "dec";
        writeAll(src, encrypted.substr(0, c.length));
        Utility::copyFileFromPathToPath(src, dst, true);
        const std::string out = readAll(dst);
        ASSERT_EQ(out.size(), c.written) << c.length;
        // A file of 1 byte holds no complete block, so none of the plain text can be expected
        // back; only its size is checked.
        if (c.length >= 16) {
            EXPECT_EQ(out.substr(0, 16), plain.substr(0, 16)) << c.length;
        }
        if (c.length == 32) {
            EXPECT_EQ(out, plain);
        }
        if (c.length == 20) {
            // The second block is what zero-padded bytes decrypt to: the same on every run.
            std::string block = encrypted.substr(16, 4) + std::string(12, '\0');
            std::string want(16, '\0');
            ASSERT_TRUE(cipher.Decrypt(block.data(), &want[0], 16, CRijndael::kModeECB));
            EXPECT_EQ(out.substr(16), want);
        }
    }
}

TEST_F(UtilityTest, CopyGivesUpSilently) {
    const std::string dst = stage.dir + "kept";
    writeAll(dst, "keep me");
    // The old content has to survive, so the destination may not be opened for writing until the
    // source has been read.
    Utility::copyFileFromPathToPath(stage.dir + "no-such-file", dst, false);
    EXPECT_EQ(readAll(dst), "keep me");
    writeAll(stage.dir + "src", "data");
    // The missing directory is not created, and the failed copy leaves the source in place.
    Utility::copyFileFromPathToPath(stage.dir + "src", stage.dir + "no-such-dir/out", false);
    EXPECT_FALSE(Utility::isFileExist(stage.dir + "no-such-dir/out"));
    EXPECT_TRUE(Utility::isFileExist(stage.dir + "src"));
}

}  // namespace
