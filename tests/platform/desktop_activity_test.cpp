/*
 * Drives the desktop activity through the same Utility calls the game makes, then checks what the
 * player would see: alert nodes in the running scene, files on disk, opened URLs and rewards. The
 * fixture's stage supplies a temporary writable directory and a director, and install() stands for
 * a launch. Calling install() again in a test acts as a restart, so anything expected afterwards
 * must have come from disk. Answers and share results take effect in later frames, so tests run
 * frames before they check them. ValueSystem, Global and its string table outlive a test and have
 * to be reset.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>

#include "Stage.h"
#include "TimeZone.h"
#include "core/Global.h"
#include "core/Utility.h"
#include "core/ValueSystem.h"
#include "engine/2d/Scene.h"
#include "engine/base/Application.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListener.h"
#include "engine/base/FileUtils.h"
#include "engine/base/HostHooks.h"
#include "platform/desktop/activity/DesktopActivity.h"
#include "tests/support/GlobalRunState.h"

namespace {

class Desktop : public ::testing::Test {
protected:
    // The stage member already exists here, so the writable path is the temporary directory before
    // the activity is installed. The stored values and Global's run state are shared by the whole
    // process and still hold what the last test left.
    void SetUp() override {
        ValueSystem::GetInstance()->clearData();
        testsupport::resetGlobalRunState();
        install();
    }
    // Must run while the fixture is alive: the installed URL opener holds a pointer to it, and the
    // stage goes away after this.
    void TearDown() override { uninstallDesktopActivity(); }

    // A launch: what the one before wrote is on disk, as its quit waited for it.
    void install(bool debug = false) {
        pm::FileUtils::getInstance()->waitForWrites();
        DesktopActivityOptions options;
        options.shareDir = stage.dir + "Pictures/Pellomar";
        options.openUrls = true;
        options.debugLog = debug;
        // Records the address instead of opening a browser; the capture of this ties the activity
        // to the fixture's lifetime.
        options.urlOpener = [this](const std::string& url) { opened.push_back(url); };
        installDesktopActivity(options);
        // Installing sets up a new activity, so a pointer taken before must be fetched again.
        activity = getDesktopActivity();
    }

    // Waits for the pending write of this path first, because files are written in the background
    // and could otherwise be read too early. A missing file gives an empty string.
    static std::string read(const std::string& path) {
        pm::FileUtils::getInstance()->waitForWrite(path);
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }

    // Declared first, so it is built before the other members and destroyed after them.
    Stage stage;
    DesktopActivity* activity = nullptr;
    std::vector<std::string> opened;
};

TEST_F(Desktop, AlertShowsItsButtonsInTheWindow) {
    // Goes from no buttons to three, the most an alert can hold, and then to four, which must be
    // refused.
    for (size_t n = 0; n <= 4; ++n) {
        std::vector<std::string> buttons;
        for (size_t i = 0; i < n; ++i)
            buttons.push_back("B" + std::to_string(i));
        // shownAlerts is a history that grows with each alert shown, so the test compares growth
        // instead of a fixed size.
        const size_t before = activity->shownAlerts().size();
        Utility::showAlertView("Title", "Message", buttons);
        if (n == 4) {
            EXPECT_EQ(activity->shownAlerts().size(), before) << "four buttons show nothing";
            continue;
        }
        ASSERT_EQ(activity->shownAlerts().size(), before + 1);
        EXPECT_EQ(activity->frontAlert()->buttons, buttons);
        pm::Node* node = activity->frontAlertNode();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getParent(), pm::Director::getInstance()->getRunningScene());
        for (size_t i = 0; i < 3; ++i) {
            // The panel is the alert node's first child and holds the buttons by name. The
            // emptiness check has to come first, because at(0) needs a child to return.
            const bool found = !node->getChildren().empty() &&
                               node->getChildren().at(0)->getChildByName("alert_button_" + std::to_string(i));
            EXPECT_EQ(found, i < n) << n << " buttons, button " << i;
        }
    }
    // None was answered, so the alerts with 0, 1, 2 and 3 buttons are all still open; the refused
    // one added nothing.
    EXPECT_EQ(activity->openAlertCount(), 4u);
}

TEST_F(Desktop, ClickingAButtonAnswersThroughTheNativeHandler) {
    Global* g = Global::GetInstance();
    // The order matters: Yes becomes alert_button_0 and No alert_button_1, and the taps below rely
    // on those names.
    Utility::showAlertView(g->getString("System_Exit"), g->getString("System_ExitContent"),
                           {g->getString("Common_Yes"), g->getString("Common_No")});
    stage.frames(1);
    pm::Node* panel = activity->frontAlertNode()->getChildren().at(0);
    pm::Node* no = panel->getChildByName("alert_button_1");
    ASSERT_NE(no, nullptr);
    // A button's box is in the panel's coordinates; adding the panel's position gives the design
    // point that Stage::tap expects.
    auto centre = [&](pm::Node* button) {
        const pm::Rect box = button->getBoundingBox();
        return panel->getPosition() + pm::Vec2(box.getMidX(), box.getMidY());
    };
    // A click beside the buttons does nothing, and the dialog stays.
    stage.tap(panel->getPosition() + pm::Vec2(2, 2));
    EXPECT_EQ(activity->openAlertCount(), 1u);
    stage.tap(centre(no));
    EXPECT_EQ(activity->openAlertCount(), 0u);
    // The answer acts on the director in a frame, so without this one the check that No doesn't
    // quit would prove nothing.
    stage.frames(1);
    EXPECT_FALSE(pm::Director::getInstance()->isEnded());

    Utility::showAlertView(g->getString("System_Exit"), g->getString("System_ExitContent"),
                           {g->getString("Common_Yes"), g->getString("Common_No")});
    // The first panel went with its dialog, so the pointer has to be taken again from the new
    // front alert.
    panel = activity->frontAlertNode()->getChildren().at(0);
    stage.tap(centre(panel->getChildByName("alert_button_0")));
    stage.frames(1);
    EXPECT_TRUE(pm::Director::getInstance()->isEnded());
}

TEST_F(Desktop, AnOpenAlertTakesTheBackKeyAndCloses) {
    int backs = 0;
    auto* keys = pm::EventListenerKeyboard::create();
    // Counts releases, not presses. If the dialog closed on the press and let the release through,
    // the game would see a back key and backs would be 1.
    keys->onKeyReleased = [&](pm::EventKeyboard::KeyCode code, pm::Event*) {
        if (code == pm::EventKeyboard::KeyCode::KEY_BACK) ++backs;
    };
    pm::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
    pm::GLView* view = pm::Director::getInstance()->getOpenGLView();
    auto back = [&] {
        view->handleKey(pm::EventKeyboard::KeyCode::KEY_BACK, true);
        view->handleKey(pm::EventKeyboard::KeyCode::KEY_BACK, false);
    };

    Global* g = Global::GetInstance();
    Utility::showAlertView(g->getString("System_Exit"), g->getString("System_ExitContent"),
                           {g->getString("Common_Yes"), g->getString("Common_No")});
    stage.frames(1);
    back();
    // The dialog was cancelled: no answer (the app goes on), and the game never saw the key.
    EXPECT_EQ(activity->openAlertCount(), 0u);
    EXPECT_EQ(backs, 0);
    stage.frames(1);
    EXPECT_FALSE(pm::Director::getInstance()->isEnded());
    // The same key again with no dialog open: it now reaches the listener, which shows that the
    // first one was swallowed by the dialog and not lost elsewhere.
    back();
    EXPECT_EQ(backs, 1);
    // The listener holds the local counter by reference, so it must be gone before the test
    // returns.
    pm::Director::getInstance()->getEventDispatcher()->removeEventListener(keys);
}

TEST_F(Desktop, ScriptAnswersTheFrontAlertByButtonText) {
    Utility::showAlertView("first", "one", {"OK"});
    Utility::showAlertView("second", "two", {"Yes", "No"});
    EXPECT_FALSE(pm::HostHooks::answerAlert("OK")) << "OK belongs to the alert underneath";
    EXPECT_TRUE(pm::HostHooks::answerAlert("No"));
    // Answering closes the front alert and uncovers the one below, which is why "OK" works on the
    // next line though it was refused before.
    EXPECT_EQ(activity->frontAlert()->title, "first");
    EXPECT_TRUE(pm::HostHooks::answerAlert("OK"));
    EXPECT_FALSE(pm::HostHooks::answerAlert("OK"));
    // The list still has both alerts after they were answered, in the order they were shown, so a
    // script can look back at closed ones.
    EXPECT_EQ(pm::HostHooks::listAlerts(), R"([{"title":"first","message":"one","buttons":["OK"]},)"
                                           R"({"title":"second","message":"two","buttons":["Yes","No"]}])");
}

TEST_F(Desktop, AlertListEscapesTexts) {
    Utility::showAlertView("恭喜", "say \"hi\"\\\nnext\t\x01", {});
    EXPECT_EQ(pm::HostHooks::listAlerts(),
              "[{\"title\":\"恭喜\",\"message\":\"say \\\"hi\\\"\\\\\\nnext\\t\\u0001\",\"buttons\":[]}]");
}

TEST_F(Desktop, AlertFollowsTheSceneThatRuns) {
    Utility::showAlertView("T", "M", {"OK"});
    pm::Scene* next = pm::Scene::create();
    pm::Director::getInstance()->replaceScene(next);
    // replaceScene takes effect in the main loop, so frames must pass before the new scene runs
    // and the alert can move over to it.
    stage.frames(3);
    ASSERT_EQ(pm::Director::getInstance()->getRunningScene(), next);
    EXPECT_EQ(activity->frontAlertNode()->getParent(), next);
}

TEST_F(Desktop, StackedAlertsShowOnlyTheFrontOne) {
    Utility::showAlertView("First", "M", {"OK"});
    pm::Node* first = activity->frontAlertNode();
    Utility::showAlertView("Second", "M", {"OK"});
    pm::Node* second = activity->frontAlertNode();
    stage.frames(1);
    EXPECT_FALSE(first->isVisible()) << "two dimmers and a card showing under the other";
    EXPECT_TRUE(second->isVisible());
    // The checks below run without another frame: closing the front alert must show the one
    // beneath at once.
    ASSERT_TRUE(activity->answer("OK"));
    EXPECT_EQ(activity->frontAlertNode(), first);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(Desktop, AlertWithoutATitleLeavesNoBandForIt) {
    Utility::showAlertView("Title", "Message", {"OK"});
    const float titled = activity->frontAlertNode()->getChildren().at(0)->getContentSize().height;
    ASSERT_TRUE(activity->answer("OK"));
    Utility::showAlertView("", "Message", {"OK"});
    const float untitled = activity->frontAlertNode()->getChildren().at(0)->getContentSize().height;
    // Without its title the card must be at least 64 units lower, 44 + 20, so a card that merely
    // leaves the band blank fails.
    EXPECT_LE(untitled, titled - 44 - 20);
}

TEST_F(Desktop, MissingFontStillGivesAnAnswerableAlert) {
    // These options replace the fixture's completely, so the share folder and the URL opener are
    // back at their defaults for this test.
    DesktopActivityOptions options;
    options.fontFile = "fonts/no-such-font.ttf";
    installDesktopActivity(options);
    activity = getDesktopActivity();
    Utility::showAlertView("T", "M", {"OK"});
    stage.frames(1);
    EXPECT_TRUE(activity->answer("OK"));
}

TEST_F(Desktop, DeviceIdentifierIsCreatedOnceAndKept) {
    const std::string id = Utility::deviceIdentifier();
    // 32 lowercase hexadecimal digits and nothing else; regex_match covers the whole string, so a
    // trailing newline from the file would fail.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
    EXPECT_EQ(Utility::deviceIdentifier(), id);
    install();  // a new launch
    EXPECT_EQ(Utility::deviceIdentifier(), id);
    EXPECT_EQ(read(activity->deviceIdPath()), id + "\n");

    // A damaged file gets a fresh identifier, which is then kept.
    std::ofstream(activity->deviceIdPath(), std::ios::trunc) << "\n\n";
    // The launch is needed for the damage to be noticed; the one after it shows that the fresh
    // identifier was written back to disk.
    install();
    const std::string fresh = Utility::deviceIdentifier();
    EXPECT_TRUE(std::regex_match(fresh, std::regex("[0-9a-f]{32}"))) << fresh;
    install();
    EXPECT_EQ(Utility::deviceIdentifier(), fresh);
}

TEST_F(Desktop, ALostIdentifierFileNeverCostsTheSave) {
    // Each case spoils the identifier file in its own way. The save must still open and the
    // identifier must come back unchanged.
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> damage;
        bool rewritten;  // the id file holds the save's identifier again
    };
    // In the folder case the path is taken by a directory, so the file can't be written again; the
    // identifier must then hold through the save alone, launch after launch.
    const Case cases[] = {
        {"missing", [](const std::string& p) { std::remove(p.c_str()); }, true},
        {"empty", [](const std::string& p) { std::ofstream(p, std::ios::trunc); }, true},
        {"blank lines", [](const std::string& p) { std::ofstream(p, std::ios::trunc) << "\n\n"; }, true},
        {"a folder",
         [](const std::string& p) {
             std::remove(p.c_str());
             ::mkdir(p.c_str(), 0755);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::rmdir(activity->deviceIdPath().c_str());
        // rmdir clears the folder the last case may have left, and this clears an ordinary file,
        // so every case starts without an identifier.
        std::remove(activity->deviceIdPath().c_str());
        // Comes before the save is removed: a write still under way could put the old save back
        // afterwards.
        pm::FileUtils::getInstance()->waitForWrites();
        std::remove(ValueSystem::filePath().c_str());
        install();
        ValueSystem* store = ValueSystem::GetInstance();
        store->read();
        const std::string id = Utility::deviceIdentifier();
        store->setSecureData(kSlotGold, 77777);
        ASSERT_TRUE(store->write());
        pm::FileUtils::getInstance()->waitForWrites();  // the damage comes after the writes

        c.damage(activity->deviceIdPath());
        install();  // the next launch
        // Empties the values in memory, so the 77777 found below can only have been read from
        // disk.
        store->clearData();
        store->read();
        EXPECT_EQ(store->getSecureData(kSlotGold), 77777);
        EXPECT_EQ(Utility::deviceIdentifier(), id);
        if (c.rewritten) {
            EXPECT_EQ(read(activity->deviceIdPath()), id + "\n");
        }
        // Recovery must not spoil the save either: a second launch after the damage has to read
        // the same gold.
        install();  // and the one after
        store->read();
        EXPECT_EQ(store->getSecureData(kSlotGold), 77777);
    }
    ::rmdir(activity->deviceIdPath().c_str());
}

TEST_F(Desktop, ClockIsLocalTimeText) {
    const std::string now = Utility::getCurTime();
    ASSERT_TRUE(std::regex_match(now, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})"))) << now;
    const int seconds = Global::getSecondsByTimeString(now);
    // Turns the text back into seconds and compares it with the real clock. Five seconds of slack
    // allow for a slow machine, while a wrong time zone would be off by far more.
    EXPECT_LE(std::abs(seconds - static_cast<int>(time(nullptr))), 5);
}

TEST_F(Desktop, AScriptClockRunsInScriptTime) {
    ScopedTimeZone zone("UTC");  // no summer-time hour to skip
    double seconds = 0;
    uninstallDesktopActivity();
    DesktopActivityOptions options;
    // The activity asks for the script's time through this function, so changing the local
    // variable moves its clock without waiting.
    options.scriptSeconds = [&seconds] { return seconds; };
    installDesktopActivity(options);
    activity = getDesktopActivity();
    // Taken at script time 0, when the clock must still agree with the real one; the checks below
    // measure from here.
    const int64_t start = Global::getSecondsByTimeString(Utility::getCurTime());
    EXPECT_LE(std::abs(start - static_cast<int64_t>(time(nullptr))), 5);
    // Fractions are cut, not rounded: 0.5 gives 0 and 11.9 gives 11. The last value is 400 days,
    // 34,560,000 seconds, which carries the date across a year's end.
    for (double s : {0.5, 11.9, 3600.0, 86400.0 * 400}) {
        SCOPED_TRACE(s);
        seconds = s;
        EXPECT_EQ(Global::getSecondsByTimeString(Utility::getCurTime()) - start, static_cast<int64_t>(s));
    }
}

TEST_F(Desktop, LeaderboardIsKeptAndShown) {
    EXPECT_TRUE(hasLeaderboard_Java());
    const std::string bird = "com.pellomar.games.bird";
    const std::string cat = "com.pellomar.games.cat";
    // Sent in unsorted order; the board must come back as 42, 17, 5.
    for (int s : {5, 42, 17})
        Utility::submitScore(s, bird);
    Utility::submitScore(3, cat);
    install();  // kept across launches
    auto scores = activity->leaderboard(bird);
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[0].score, 42);
    EXPECT_EQ(scores[2].score, 5);

    Utility::showLeaderboard(bird.c_str());
    ASSERT_NE(activity->frontAlert(), nullptr);
    // rfind with position 0 tests for a prefix: the best score has to be the first line.
    EXPECT_EQ(activity->frontAlert()->message.rfind("1.  42", 0), 0u) << activity->frontAlert()->message;
    EXPECT_TRUE(activity->answer(Global::GetInstance()->getString("Common_OK")));

    // Null stands for all boards: one line each with the best score, named by the last part of the
    // identifier.
    Utility::showLeaderboard(nullptr);  // every board's best
    EXPECT_EQ(activity->frontAlert()->message, "bird  42\ncat  3");
}

TEST_F(Desktop, LeaderboardKeepsTenPerBoardAndSkipsDamagedLines) {
    // Lines are board, score and time separated by tabs. The first has no fields, the second no
    // number, the third no board name; only the com.a.bird line may survive.
    std::ofstream(activity->leaderboardPath())
        << "garbage\nx\tnotanumber\tt\n\t5\tt\ncom.a.bird\t7\t2014-01-01 00:00:00\n";
    for (int s = 1; s <= 12; ++s)
        Utility::submitScore(s * 10, "com.a.cat");
    EXPECT_EQ(activity->leaderboard("com.a.cat").size(), 10u);
    // Scores 10 to 120 were sent and ten are kept, so 10 and 20 drop out and the lowest left is
    // 30.
    EXPECT_EQ(activity->leaderboard("com.a.cat").back().score, 30);
    ASSERT_EQ(activity->leaderboard("com.a.bird").size(), 1u);
    EXPECT_EQ(activity->leaderboard("com.a.bird")[0].score, 7);
    // An identifier that would break the file's lines is refused.
    Utility::submitScore(99, "bad\nboard");
    // A line break in the name would split the record in two, so nothing of it may be in the file.
    EXPECT_EQ(read(activity->leaderboardPath()).find("bad"), std::string::npos);
}

TEST_F(Desktop, ShareSavesWhereThePlayerFindsItThenPaysOnce) {
    ValueSystem* values = ValueSystem::GetInstance();
    Utility::share();
    ASSERT_NE(activity->frontAlert(), nullptr);
    const std::string said = activity->frontAlert()->message;
    const std::string dir = stage.dir + "Pictures/Pellomar/";
    ASSERT_NE(said.find(dir), std::string::npos) << said;
    // The path closes the message, so everything from the folder's name on is the file to read.
    const std::string path = said.substr(said.find(dir));
    EXPECT_NE(read(path).find("Pellomar"), std::string::npos);
    EXPECT_EQ(values->getSecureData(kSlotShareVersion), 0) << "finished only after the call returns";
    stage.frames(2);
    // The slot remembers the app version for which sharing was rewarded.
    EXPECT_EQ(values->getSecureData(kSlotShareVersion), Utility::getAppVersion());
    EXPECT_EQ(activity->frontAlert()->title, Global::GetInstance()->getString("Common_Congras"));

    const size_t shown = activity->shownAlerts().size();
    Utility::share();
    stage.frames(2);
    // The version is already stored, so one alert is added instead of two.
    EXPECT_EQ(activity->shownAlerts().size(), shown + 1) << "only the saved-to note, no second reward";
}

TEST_F(Desktop, ScreenshotIsCopiedOrTheFailureSaid) {
    const std::string camera = stage.dir + "camera.png";
    // These bytes are no real picture. They suffice because the file is copied byte for byte and
    // isn't decoded.
    std::ofstream(camera, std::ios::binary) << "\x89PNG fake";
    Utility::shareScreenshot(camera);
    const std::string said = activity->frontAlert()->message;
    const size_t at = said.find(stage.dir + "Pictures/Pellomar/");
    ASSERT_NE(at, std::string::npos) << said;
    EXPECT_EQ(read(said.substr(at)), "\x89PNG fake");
    stage.frames(2);
    EXPECT_EQ(ValueSystem::GetInstance()->getSecureData(kSlotShareVersion), Utility::getAppVersion());

    // Forgets the reward just paid; otherwise the slot would hold the version already and couldn't
    // show that a failed share leaves it at 0.
    ValueSystem::GetInstance()->clearData();
    Utility::shareScreenshot(stage.dir + "missing.png");
    stage.frames(2);
    // For a file that can't be read, the message is the path itself.
    EXPECT_EQ(activity->frontAlert()->message, stage.dir + "missing.png");
    EXPECT_EQ(ValueSystem::GetInstance()->getSecureData(kSlotShareVersion), 0)
        << "a failed share is not finished";
}

// Gives Utility its language.
class LanguageApp : public pm::Application {
public:
    // Does no work: the test needs the application object for its language code and doesn't launch
    // it.
    bool applicationDidFinishLaunching() override { return true; }
};

TEST_F(Desktop, LeaderboardAndShareAlertsSpeakThePlayersLanguage) {
    struct Case {
        const char* language;
        const char* board;
        const char* noScores;
        const char* shared;
        const char* savedTo;
        const char* failed;
    };
    const Case cases[] = {
        {"en", "Leaderboard", "No scores yet", "Shared", "Saved to ", "Share failed"},
        {"zh", "\u6392\u884c\u699c", "\u8fd8\u6ca1\u6709\u6210\u7ee9", "\u5df2\u5206\u4eab",
         "\u5df2\u4fdd\u5b58\u5230 ", "\u5206\u4eab\u5931\u8d25"},
    };
    pm::FileUtils* files = pm::FileUtils::getInstance();
    const std::vector<std::string> searched = files->getSearchPaths();
    // Points the search at the real assets, so the texts checked are those of the shipped string
    // tables. The old paths are put back after the loop.
    files->setSearchPaths({PELLOMAR_ASSET_DIR "/"});
    LanguageApp app;
    Global* global = Global::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The language must be set before loadStrings, which picks its table by it.
        app.setCurrentLanguageCode(c.language);
        global->loadStrings();
        // The score sent further down would otherwise still be there for the second language, and
        // the "no scores" text wouldn't show.
        std::remove(activity->leaderboardPath().c_str());

        Utility::showLeaderboard(nullptr);
        ASSERT_NE(activity->frontAlert(), nullptr);
        EXPECT_EQ(activity->frontAlert()->title, c.board);
        EXPECT_EQ(activity->frontAlert()->message, c.noScores);
        EXPECT_EQ(activity->frontAlert()->buttons, std::vector<std::string>{global->getString("Common_OK")});
        Utility::submitScore(7, "com.pellomar.games.bird");
        Utility::showLeaderboard("com.pellomar.games.bird");
        EXPECT_EQ(activity->frontAlert()->title, c.board);

        Utility::share();
        EXPECT_EQ(activity->frontAlert()->title, c.shared);
        EXPECT_EQ(activity->frontAlert()->message.rfind(std::string(c.savedTo) + stage.dir, 0), 0u)
            << activity->frontAlert()->message;
        const std::string camera = stage.dir + "camera.png";
        std::ofstream(camera, std::ios::binary) << "\x89PNG fake";
        Utility::shareScreenshot(camera);
        EXPECT_EQ(activity->frontAlert()->title, c.shared);
        EXPECT_EQ(activity->frontAlert()->message.rfind(std::string(c.savedTo) + stage.dir, 0), 0u);
        Utility::shareScreenshot(stage.dir + "missing.png");
        EXPECT_EQ(activity->frontAlert()->title, c.failed);
        // Lets the finished shares of this language be handled before the next one loads its
        // strings.
        stage.frames(2);
    }
    files->setSearchPaths(searched);

    // The texts are the table's, so a translation changes them without a build; a '%' in the
    // folder is kept as it is.
    std::map<std::string, std::string>& table = *global->m_pStrings;
    // Replaces the whole table, not just four entries, so any other text looked up from here on
    // has no entry.
    table = {{"Desktop_Leaderboard", "Board"},
             {"Desktop_NoScores", "Nothing"},
             {"Desktop_Shared", "Done"},
             {"Desktop_SavedTo", "In %s now"}};
    std::remove(activity->leaderboardPath().c_str());
    Utility::showLeaderboard(nullptr);
    EXPECT_EQ(activity->frontAlert()->title, "Board");
    EXPECT_EQ(activity->frontAlert()->message, "Nothing");
    uninstallDesktopActivity();
    DesktopActivityOptions options;
    // The folder's name itself contains "%s". If the finished path were run through formatting
    // again, this part would be replaced or lost.
    options.shareDir = stage.dir + "100%s";
    installDesktopActivity(options);
    activity = getDesktopActivity();
    Utility::share();
    EXPECT_EQ(activity->frontAlert()->title, "Done");
    const std::string said = activity->frontAlert()->message;
    EXPECT_EQ(said.rfind("In " + stage.dir + "100%s/pellomar-", 0), 0u) << said;
    // The last 8 characters are ".txt now": the path went into the middle of the text and the
    // words after the placeholder were kept.
    EXPECT_EQ(said.substr(said.size() - 8), ".txt now") << said;
    stage.frames(2);
    // The table belongs to the Global singleton, so these texts would otherwise show up in later
    // tests.
    table.clear();
}

TEST_F(Desktop, AHandedOnShareIsDeliveredWithItsFileAndSaysWhatTheHandlerSays) {
    uninstallDesktopActivity();
    DesktopActivityOptions options;
    options.shareDir = stage.dir + "shared";
    std::vector<std::string> delivered;
    // The handler's returned text becomes the alert's message. Reading the file inside it proves
    // that the file is complete by the time it is handed on.
    options.deliverShare = [&](const std::string& path) {
        delivered.push_back(read(path));
        return "handed on " + path.substr(path.rfind('/') + 1);
    };
    installDesktopActivity(options);
    activity = getDesktopActivity();
    const std::string camera = stage.dir + "camera.png";
    std::ofstream(camera, std::ios::binary) << "\x89PNG fake";

    Utility::share();
    EXPECT_EQ(activity->frontAlert()->message.rfind("handed on pellomar-", 0), 0u)
        << activity->frontAlert()->message;
    Utility::shareScreenshot(camera);
    EXPECT_EQ(activity->frontAlert()->message.rfind("handed on pellomar-", 0), 0u)
        << activity->frontAlert()->message;
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_NE(delivered[0].find("Pellomar"), std::string::npos);
    EXPECT_EQ(delivered[1], "\x89PNG fake");

    Utility::shareScreenshot(stage.dir + "missing.png");
    // The count stays at 2: a share that couldn't be saved must not reach the handler.
    EXPECT_EQ(delivered.size(), 2u) << "nothing saved, nothing handed on";
}

TEST_F(Desktop, AShareTheHostsOwnDialogTookShowsNoAlertOfOursAndStillPaysItsReward) {
    uninstallDesktopActivity();
    DesktopActivityOptions options;
    options.shareDir = stage.dir + "shared";
    // An empty answer means that the host has already told the player, so the activity adds no
    // alert of its own.
    options.deliverShare = [](const std::string&) { return std::string(); };
    installDesktopActivity(options);
    activity = getDesktopActivity();
    const std::string camera = stage.dir + "camera.png";
    std::ofstream(camera, std::ios::binary) << "\x89PNG fake";
    Utility::shareScreenshot(camera);
    EXPECT_TRUE(activity->shownAlerts().empty());
    Utility::share();
    EXPECT_TRUE(activity->shownAlerts().empty());
    // The game hears that the share finished: its reward's own alert is the only one.
    stage.frames(2);
    // Two shares finished but one alert appears, because the reward is paid once per app version.
    ASSERT_EQ(activity->shownAlerts().size(), 1u);
    EXPECT_EQ(activity->shownAlerts()[0].title, Global::GetInstance()->getString("Common_Congras"));
}

TEST_F(Desktop, RateAndPromoteOpenTheirUrls) {
    Utility::rateThisApp();
    Utility::promoteOtherApp(3);
    ASSERT_EQ(opened.size(), 2u);
    // The prefix fits both http and https. The addresses must differ, so rating and promoting
    // can't end up at the same page.
    EXPECT_EQ(opened[0].rfind("http", 0), 0u);
    EXPECT_EQ(opened[1].rfind("http", 0), 0u);
    EXPECT_NE(opened[0], opened[1]);
}

TEST_F(Desktop, AdsAndVideosDoNothingAndTheOfferWallSaysItHasNoOffers) {
    // Debug logging is on, so the calls below also go through their logging, which must not show
    // an alert.
    install(true);
    EXPECT_FALSE(Utility::hasVideoAds());
    Utility::showHideAds(false);
    Utility::showInterstitial();
    Utility::showVideo();
    Utility::checkPointsToGold();
    Utility::statistic("start");
    EXPECT_TRUE(activity->shownAlerts().empty());

    // the texts come from the string table, so a translation can say it in full
    std::map<std::string, std::string>& table = *Global::GetInstance()->m_pStrings;
    table["Store_NoOffersTitle"] = "Free gold";
    table["Store_NoOffers"] = "No offers are available on this device.";
    Utility::openOfferWall(0);
    ASSERT_EQ(activity->shownAlerts().size(), 1u);
    EXPECT_EQ(activity->shownAlerts()[0].title, "Free gold");
    EXPECT_EQ(activity->shownAlerts()[0].message, "No offers are available on this device.");
    // Answers with whatever the alert's own first button says, so the test doesn't depend on that
    // text.
    ASSERT_TRUE(activity->answer(activity->shownAlerts()[0].buttons.at(0)));
    EXPECT_EQ(activity->openAlertCount(), 0u);
    // Gold can arrive in two places, the amount waiting to be added and the stored slot; both must
    // stay at 0.
    EXPECT_EQ(Global::GetInstance()->m_goldToAdd, 0) << "no gold is invented";
    EXPECT_EQ(ValueSystem::GetInstance()->getSecureData(kSlotGold), 0);
    EXPECT_TRUE(opened.empty());
    // Clears the two texts set above from the shared table, so later tests don't see them.
    table.clear();
}

}  // namespace
