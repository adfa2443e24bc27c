/*
 * Covers the string table, the reward text, the network clock, the saved counters, the device
 * scale and the action factories of the game's shared state. A parse helper drives the table rules
 * without a fixture; the other tests use a scratch writable directory with a resource directory
 * inside it as the search path. Global and ValueSystem are reached through GetInstance(), so a
 * test writes the fields it needs straight into them and then calls the method under test. What it
 * writes can outlast it, which is why several tests clear or reset a field or cache themselves.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "app/GameApp.h"
#include "core/Global.h"
#include "core/ValueSystem.h"
#include "engine/2d/Animation.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "tests/core/CoreTestSupport.h"

namespace {

using Table = std::map<std::string, std::string>;

// Starts from an empty table, so comparing the result with the expected map also shows entries
// that should not be there.
Table parse(const std::string& bytes) {
    Table t;
    Global::parseStrings(bytes, t);
    return t;
}

class GlobalTest : public coretest::CoreTest {
protected:
    // The base goes first: it makes the directory that dir() returns and points the writable path
    // at it. Only then can the resource path be built and the store be read.
    void SetUp() override {
        CoreTest::SetUp();
        m_res = dir() + "res/";
        ::mkdir(m_res.c_str(), 0755);
        pm::FileUtils::getInstance()->setSearchPaths({m_res});
        ValueSystem::GetInstance()->read();
    }
    // Undoes the set-up in reverse: the search path is dropped while the directory it names still
    // exists, and the base then removes that directory.
    void TearDown() override {
        pm::FileUtils::getInstance()->setSearchPaths({});
        CoreTest::TearDown();
    }
    const std::string& res() const { return m_res; }

    GameApp app;
    Global* global = Global::GetInstance();

private:
    std::string m_res;
};

}  // namespace

// Each case gives the raw bytes and the whole table they must produce. Blanks go from around the
// key and after '=', but one before the line feed belongs to the value, so "  OK " reads as "OK ".
// A line adds an entry only with a non-empty key and a non-empty value. The last character of each
// piece is dropped unseen, which is why "b=hello" without a line feed gives "hell".
TEST(StringTable, LineRules) {
    struct Case {
        const char* name;
        std::string bytes;
        Table expected;
    };
    // With "k=" in front the line has 602 bytes, more than one 511-byte piece. The 91 v left over
    // hold no '=' and so add no entry.
    const std::string long600(600, 'v');
    const Case cases[] = {
        {"plain line", "Common_OK=OK\n", {{"Common_OK", "OK"}}},
        {"spaces around key and '=' and one before the line feed",
         "   Common_OK  =  OK \n",
         {{"Common_OK", "OK "}}},
        {"last line without a line feed loses its last character",
         "a=xy\nb=hello",
         {{"a", "xy"}, {"b", "hell"}}},
        {"carriage return stays", "a=x\r\n", {{"a", "x\r"}}},
        {"tabs are not blank", "\ta=x\n", {{"\ta", "x"}}},
        {"line without '='", "just text\na=1\n", {{"a", "1"}}},
        {"empty key", "=value\n", {}},
        {"empty value", "key=\nkey2= \n", {}},
        {"repeated key keeps the later line", "k=first\nk=second\n", {{"k", "second"}}},
        {"value holding '='", "k=a=b\n", {{"k", "a=b"}}},
        {"utf-8 text", "Common_OK=\xe7\xa1\xae\xe5\xae\x9a\n", {{"Common_OK", "\xe7\xa1\xae\xe5\xae\x9a"}}},
        // 511 bytes make one piece: "k=" plus 509 v, the last one dropped; the rest is a new line.
        {"long line is cut into 511-byte pieces", "k=" + long600 + "\n", {{"k", std::string(508, 'v')}}},
        {"second piece of a long line parses on its own",
         "k=" + std::string(509, 'v') + "x=tail\n",
         {{"k", std::string(508, 'v')}, {"x", "tail"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.bytes), c.expected) << c.name;
}

TEST_F(GlobalTest, UnknownKeyReadsAsItself) {
    // An entry left by an earlier test would hide the fallback to the key.
    global->m_pStrings->clear();
    EXPECT_EQ(global->getString("Common_OK"), "Common_OK");
    (*global->m_pStrings)["Common_OK"] = "OK";
    EXPECT_EQ(global->getString("Common_OK"), "OK");
}

// The language code picks the file: "en" reads strings_en and "zh" reads strings. Its bytes are
// first copied to "temp" in the writable directory, and the table is filled from that copy.
TEST_F(GlobalTest, LoadsTheLanguageFileThroughTheWritableCopy) {
    coretest::writeFile(res() + "strings", "Common_OK=\xe7\xa1\xae\xe5\xae\x9a\n");
    coretest::writeFile(res() + "strings_en", "Common_OK=OK\nCommon_Yes=Yes\n");

    app.setCurrentLanguageCode("en");
    global->loadStrings();
    EXPECT_EQ(global->getString("Common_OK"), "OK");
    EXPECT_EQ(global->getString("Common_Yes"), "Yes");
    EXPECT_EQ(coretest::readBack(dir() + "temp"), "Common_OK=OK\nCommon_Yes=Yes\n");

    app.setCurrentLanguageCode("zh");
    global->loadStrings();
    EXPECT_EQ(global->getString("Common_OK"), "\xe7\xa1\xae\xe5\xae\x9a");
    // The table is rebuilt, not merged.
    EXPECT_EQ(global->getString("Common_Yes"), "Common_Yes");

    // A missing language file leaves the last copy, which is read instead.
    std::remove((res() + "strings").c_str());
    global->loadStrings();
    EXPECT_EQ(global->getString("Common_OK"), "\xe7\xa1\xae\xe5\xae\x9a");

    // With the source and the copy both gone, the table must end up empty instead of keeping the
    // Chinese text from the last load.
    std::remove((dir() + "temp").c_str());
    global->loadStrings();
    EXPECT_TRUE(global->m_pStrings->empty());
    EXPECT_EQ(global->getString("Common_OK"), "Common_OK");
}

TEST_F(GlobalTest, RewardTextIsFormattedOnlyWhenItHoldsOneIntegerConversion) {
    struct Case {
        std::string text, expected;
    };
    // There are two outcomes. Text with exactly one %d or %i, optionally with a width or precision
    // up to 64, is formatted with the amount; all other text is kept and gets a blank and the
    // amount at its end. "[%64d]" pads the three digits of 500 with 61 blanks, while "%65d" is one
    // over the limit and comes out as "%65d 500". A "%%" does not count as a conversion, and the
    // NUL bytes are missing from the expected results.
    const Case cases[] = {
        {"You got %d gold!", "You got 500 gold!"},
        {"\xe8\x8e\xb7\xe5\xbe\x97%d\xe9\x87\x91\xe5\xb8\x81",
         "\xe8\x8e\xb7\xe5\xbe\x97"
         "500\xe9\x87\x91\xe5\xb8\x81"},
        {"%i", "500"},
        {"[%5d]", "[  500]"},
        {"100%% sure: %d", "100% sure: 500"},
        {"no conversion", "no conversion 500"},
        {"%s gold", "%s gold 500"},
        {"%d and %d", "%d and %d 500"},
        {"%n", "%n 500"},
        {"%ld", "%ld 500"},
        {"%*d", "%*d 500"},
        {"trailing %", "trailing % 500"},
        {"%1$d", "%1$d 500"},
        // Bounded, so a damaged table cannot ask for gigabytes.
        {"[%64d]", "[" + std::string(61, ' ') + "500]"},
        {"[%.64d]", "[" + std::string(61, '0') + "500]"},
        {"%999999999d", "%999999999d 500"},
        {"%.999999999d", "%.999999999d 500"},
        {"%65d", "%65d 500"},
        // The check sees the whole text: a NUL does not end it early.
        {std::string("You got %5\0d", 12), "You got %5d 500"},
        {std::string("%d\0%d", 5), "%d%d 500"},
    };
    for (const auto& c : cases) {
        (*global->m_pStrings)["Common_RewardOver"] = c.text;
        EXPECT_EQ(global->getRewardText(500), c.expected) << c.text;
    }
    // Without the entry the lookup returns the key, which holds no conversion, so the amount is
    // appended to the key itself.
    global->m_pStrings->erase("Common_RewardOver");
    EXPECT_EQ(global->getRewardText(500), "Common_RewardOver 500");
}

// The result is the base seconds plus the whole seconds elapsed: 1419112380 with 59.99 gives
// 1419112439. Negative and NaN elapsed times count as zero, and 1e300 is held at 10^15. The bound
// has to come before the conversion, because casting NaN or a double outside the int64_t range is
// undefined. The sum stops at the largest int64_t.
TEST_F(GlobalTest, NetworkTimeNowSaturatesRatherThanWrapsIntoThePast) {
    struct Case {
        int64_t seconds;
        double elapsed;
        int64_t now;
    };
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    const Case cases[] = {
        {1419112380, 0, 1419112380},
        {1419112380, 59.99, 1419112439},
        {2222121600, 8 * 86400 + 0.5, 2222121600 + 8 * 86400},  // after 2038, days on the screen
        {1419112380, -3, 1419112380},
        {1419112380, std::nan(""), 1419112380},
        {0, 1e300, 1000000000000000},
        {kMax - 10, 100, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " + " << c.elapsed);
        global->m_netSeconds = c.seconds;
        global->m_netElapsed = c.elapsed;
        EXPECT_EQ(global->getNetSecondsNow(), c.now);
    }
    // The fields live in the shared object, so the extreme values would otherwise be the clock of
    // later tests.
    global->m_netSeconds = 0;
    global->m_netElapsed = 0;
}

TEST_F(GlobalTest, AddValueClampsAtZeroAndPosts) {
    ValueSystem* store = ValueSystem::GetInstance();
    store->setSecureData(kSlotGold, 200);
    // Created after the direct write to the store, so it counts only what the next call posts.
    coretest::NotificationCounter gold(kNotificationGold);
    global->addValueToSecureData(kSlotGold, -300);
    EXPECT_EQ(store->getSecureData(kSlotGold), 0);
    EXPECT_EQ(gold.count, 1);

    global->addValueToSecureData(kSlotGold, 250);
    EXPECT_EQ(store->getSecureData(kSlotGold), 250);

    // INT_MAX - 1 plus 5 does not fit an int; the sum has to stop at INT_MAX, since a wrapped one
    // would turn a best score negative.
    store->setSecureData(kSlotBestFirst, INT_MAX - 1);
    global->addValueToSecureData(kSlotBestFirst, 5);
    EXPECT_EQ(store->getSecureData(kSlotBestFirst), INT_MAX);
}

TEST_F(GlobalTest, TakingOneFromOneOrNoneLeavesNone) {
    struct Case {
        int before, delta, after;
    };
    ValueSystem* store = ValueSystem::GetInstance();
    // 2 - 1 gives 1, so an ordinary subtraction is untouched; only 0 - 1 meets the floor.
    for (const Case c : {Case{2, -1, 1}, Case{1, -1, 0}, Case{0, -1, 0}}) {
        SCOPED_TRACE(std::to_string(c.before) + " " + std::to_string(c.delta));
        store->setSecureData(kSlotLives, c.before);
        global->addValueToSecureData(kSlotLives, c.delta);
        EXPECT_EQ(store->getSecureData(kSlotLives), c.after);
    }
}

TEST_F(GlobalTest, DeviceScaleFactorFollowsTheFrameRatio) {
    pm::GLView* view = pm::GLView::create("test");
    pm::Director::getInstance()->setOpenGLView(view);
    struct Case {
        float w, h, factor;
    };
    // The cases sit on both sides of a width to height ratio of 0.75. 750x1000 is exactly 0.75 and
    // gives 0.8, while 1000x1335 is about 0.749 and gives 1.0. The landscape frame, at 1.33, falls
    // on the 0.8 side too.
    for (const Case c : {Case{768, 1024, 0.8f}, Case{640, 1136, 1.0f}, Case{750, 1000, 0.8f},
                         Case{1000, 1335, 1.0f}, Case{1024, 768, 0.8f}}) {
        view->setFrameSize(c.w, c.h);
        EXPECT_FLOAT_EQ(global->getDeviceScaleFactor(), c.factor) << c.w << "x" << c.h;
    }
    // Drops the director along with the view set above, so the last frame size does not reach
    // later tests.
    pm::Director::destroyInstance();
}

TEST_F(GlobalTest, RoleAnimationDelayIsSharedThroughTheCache) {
    const std::string image = std::string(PELLOMAR_TEST_FIXTURES) + "/core/frame4x4.png";
    pm::Animation* animation = pm::Animation::create();
    for (int i = 0; i < 2; ++i) {
        pm::SpriteFrame* frame = pm::SpriteFrame::create(image, pm::Rect(0, 0, 4, 4));
        ASSERT_NE(frame, nullptr);
        animation->addSpriteFrame(frame);
    }
    animation->setDelayPerUnit(0.1f);
    // The key is the role name, the role index plus one, and "shadow" when the second argument is
    // true: "bird" with index 1 gives "bird2shadow".
    pm::AnimationCache::getInstance()->addAnimation(animation, "bird2shadow");
    global->m_roleName = "bird";
    global->m_roleIndex = 1;

    pm::Animate* first = global->genRoleAnimate(0.06f, true);
    ASSERT_NE(first, nullptr);
    // A delay of 0 leaves the cached animation as it is. The first call wrote 0.06 into it, so
    // this one also lasts 2 * 0.06 seconds and not 2 * 0.1.
    pm::Animate* second = global->genRoleAnimate(0, true);
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(first->getDuration(), 2 * 0.06f);
    EXPECT_FLOAT_EQ(second->getDuration(), 2 * 0.06f);
    EXPECT_FLOAT_EQ(pm::AnimationCache::getInstance()->getAnimation("bird2shadow")->getDelayPerUnit(), 0.06f);

    // Without the animation there is nothing to run, and no crash.
    EXPECT_EQ(global->genRoleAnimate(0, false), nullptr);
    // The cache is shared as well, so the test's animation must not stay in it.
    pm::AnimationCache::destroyInstance();
}

TEST_F(GlobalTest, StockActionsCarryTheirTags) {
    pm::Action* shake = global->genShakeAction();
    // ASSERT ends the test on null, where EXPECT would go on to the call through the pointer
    // below.
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->getTag(), kTagReadyShake);
}
