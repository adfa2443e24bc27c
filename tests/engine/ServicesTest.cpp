/*
 * Checks the engine's services apart from drawing: notifications, saved settings, file lookup and
 * queued writes, host hooks, the application object and the log. Most tests drive a shared
 * instance and then look at the result from outside, by destroying and recreating the instance or
 * by reading the file directly. Settings and queued files rest on the same rule, that a write goes
 * through a temporary file beside the target and so leaves the old contents whole if it fails.
 * Queued writes finish in the background, so a test has to wait for them before it reads a file.
 */
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>

#include "EngineTest.h"

using namespace pm;

namespace {
// Counts the notifications it gets and remembers the last sender. The sender is a bare pointer
// used for comparison only. Instances come autoreleased from make, so a test keeps them in a
// RefPtr.
struct Observer : Ref {
    static Observer* make() {
        auto* o = new Observer();
        o->autorelease();
        return o;
    }
    void onNote(Ref* obj) {
        ++count;
        last = obj;
    }
    int count = 0;
    Ref* last = nullptr;
};
}  // namespace

class ServicesTest : public EngineTest {};

TEST_F(ServicesTest, NotificationsReachObserversWithTheSenderFilter) {
    auto* nc = NotificationCenter::getInstance();
    RefPtr<Observer> any(Observer::make()), filtered(Observer::make());
    RefPtr<Observer> senderA(Observer::make()), senderB(Observer::make());
    nc->addObserver(any, callfuncO_selector(Observer::onNote), "Gold", nullptr);
    nc->addObserver(filtered, callfuncO_selector(Observer::onNote), "Gold", senderA);
    nc->addObserver(any, callfuncO_selector(Observer::onNote), "Gold", nullptr);  // duplicate: ignored
    // The observer without a filter gets all three Gold posts. The filtered one gets only the post
    // from senderA: neither a post without a sender nor one from senderB passes. Score has no
    // observers.
    nc->postNotification("Gold");
    nc->postNotification("Gold", senderB);
    nc->postNotification("Gold", senderA);
    nc->postNotification("Score");
    EXPECT_EQ(any->count, 3);
    EXPECT_EQ(filtered->count, 1);
    EXPECT_EQ(any->last, senderA.get());
}

TEST_F(ServicesTest, ObserversMayRemoveThemselvesAndOthersWhilePosting) {
    auto* nc = NotificationCenter::getInstance();
    RefPtr<Observer> later(Observer::make());
    int first = 0;
    Observer* self = Observer::make();
    RefPtr<Observer> keep(self);
    // The first observer removes itself and the one registered after it while the post is still
    // going round. The later one must be skipped in that same post, so its count stays 0, and the
    // second post finds nobody.
    nc->addObserver(
        self,
        [&](Ref*) {
            ++first;
            nc->removeAllObservers(self);
            nc->removeObserver(later, "N");
        },
        "N", nullptr);
    nc->addObserver(later, callfuncO_selector(Observer::onNote), "N", nullptr);
    nc->postNotification("N");
    nc->postNotification("N");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(later->count, 0);
    EXPECT_EQ(nc->getObserverCount("N"), 0);
}

TEST_F(ServicesTest, SettingsPersistAcrossInstancesAndSurviveADamagedFile) {
    auto* ud = UserDefault::getInstance();
    // A key that was never stored gives the caller's default.
    EXPECT_EQ(ud->getIntegerForKey("LevelScrollPage", 7), 7);
    ud->setIntegerForKey("LevelScrollPage", 3);
    ud->setStringForKey("ratetime", "2014-07-11 09:00:00");
    // The key and the value contain characters that are special in XML, so both have to be escaped
    // on writing and restored on reading.
    ud->setStringForKey("odd <key> & \"quotes\"", "a&b<c>");
    EXPECT_TRUE(ud->flush());
    // Without this the values would come from memory; a new instance has to read them from the
    // file.
    UserDefault::destroyInstance();
    ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("LevelScrollPage"), 3);
    EXPECT_EQ(ud->getStringForKey("ratetime"), "2014-07-11 09:00:00");
    EXPECT_EQ(ud->getStringForKey("odd <key> & \"quotes\""), "a&b<c>");

    UserDefault::destroyInstance();
    // The file is cut off in the middle of a tag, and only after the old instance is gone, so the
    // next instance is the one that meets the damage. It starts with no values and logs one
    // message.
    std::ofstream(UserDefault::getXMLFilePath(), std::ios::trunc) << "<userDefaultRoot><entry key=";
    ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("LevelScrollPage", -1), -1);
    EXPECT_EQ(logsContaining("damaged"), 1u);
}

TEST_F(ServicesTest, NumbersBeyondTheIntRangeAreClamped) {
    struct Case {
        const char* text;
        int want;
    };
    // Each text is read by three routes: a stored setting, a Value and a plist integer. All of
    // them must clamp at the int limits, stop at the first character that is not a digit (12abc
    // gives 12) and give 0 where no number starts.
    const Case cases[] = {
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"12abc", 12},
        {"junk", 0},
    };
    auto* ud = UserDefault::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ud->setStringForKey("n", c.text);
        EXPECT_EQ(ud->getIntegerForKey("n"), c.want);
        EXPECT_EQ(Value(std::string(c.text)).asInt(), c.want);
        const ValueMap plist = parsePlistDictionary(
            std::string("<plist><dict><key>n</key><integer>") + c.text + "</integer></dict></plist>",
            "numbers.plist");
        EXPECT_EQ(plist.at("n").asInt(), c.want);
    }
    for (const double d : {1e20, -1e20, 3e9, std::nan("")}) {
        SCOPED_TRACE(d);
        // NaN is tested first because d > 0 is false for it, which would make the expected value
        // INT_MIN.
        const int want = std::isnan(d) ? 0 : d > 0 ? INT_MAX : INT_MIN;
        EXPECT_EQ(Value(d).asInt(), want);
    }
}

TEST_F(ServicesTest, AFailedSettingsWriteKeepsTheOldFile) {
    auto* ud = UserDefault::getInstance();
    ud->setIntegerForKey("k", 1);
    // The first value must be on disk before the temporary path is blocked, or there would be no
    // old file to keep.
    ASSERT_TRUE(FileUtils::getInstance()->waitForWrites());
    std::string path = UserDefault::getXMLFilePath();
    // A directory where the temporary file would go makes the write fail.
    ASSERT_TRUE(FileUtils::getInstance()->createDirectory(path + ".tmp"));
    ud->setIntegerForKey("k", 2);
    EXPECT_FALSE(FileUtils::getInstance()->waitForWrites());
    // The old instance may still have 2 in memory; a new one shows what the file holds.
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("k"), 1);
}

TEST_F(ServicesTest, FilesResolveThroughSearchPathsInOrder) {
    auto* fu = FileUtils::getInstance();
    std::string a = writable + "a/", b = writable + "b/";
    fu->createDirectory(a);
    fu->createDirectory(b);
    std::ofstream(b + "strings_en") << "Common_OK=OK\n";
    std::ofstream(a + "both") << "from a";
    std::ofstream(b + "both") << "from b";
    // Both directories have a file named both, and a comes first in the list, so its copy wins.
    // strings_en exists only in b and is found by going on to the second path.
    fu->setSearchPaths({a, b});
    EXPECT_EQ(fu->fullPathForFilename("strings_en"), b + "strings_en");
    EXPECT_EQ(fu->getStringFromFile("both"), "from a");
    EXPECT_TRUE(fu->isFileExist("strings_en"));
    EXPECT_FALSE(fu->isFileExist("strings"));
    EXPECT_FALSE(fu->isFileExist("a")) << "directories are not files";
    // A name that is found nowhere comes back unchanged, so the returned path is no proof that the
    // file exists.
    EXPECT_EQ(fu->fullPathForFilename("nowhere"), "nowhere");
    EXPECT_TRUE(fu->getDataFromFile("nowhere").isNull());
    EXPECT_EQ(fu->getWritablePath(), writable + "/");
}

TEST_F(ServicesTest, HostHooksReplaceFieldsByName) {
    HostHooks::addDumpField("slots", [] { return "[1]"; });
    HostHooks::addDumpField("game", [] { return "{}"; });
    // Adding a field under a name already present swaps its function and keeps its place, so slots
    // stays first and now gives [2].
    HostHooks::addDumpField("slots", [] { return "[2]"; });
    ASSERT_EQ(HostHooks::dumpFields().size(), 2u);
    EXPECT_EQ(HostHooks::dumpFields()[0].first, "slots");
    EXPECT_EQ(HostHooks::dumpFields()[0].second(), "[2]");
    HostHooks::removeDumpField("slots");
    HostHooks::removeDumpField("nothing");
    ASSERT_EQ(HostHooks::dumpFields().size(), 1u);
    EXPECT_EQ(HostHooks::dumpFields()[0].first, "game");
    EXPECT_EQ(HostHooks::listAlerts(), "[]");
    // Until an answerer is set, answering an alert reports false; afterwards the answerer's own
    // result is passed on.
    EXPECT_FALSE(HostHooks::answerAlert("OK"));
    HostHooks::setAlertAnswerer([](const std::string& b) { return b == "OK"; });
    EXPECT_TRUE(HostHooks::answerAlert("OK"));
}

TEST_F(ServicesTest, ApplicationLanguageCodeAndInstance) {
    struct App : Application {
        bool applicationDidFinishLaunching() override { return true; }
    } app;
    // Constructing an Application is enough to make it the shared instance; nothing is registered
    // by hand.
    EXPECT_EQ(Application::getInstance(), &app);
    EXPECT_EQ(app.getCurrentLanguage(), LanguageType::ENGLISH);
    app.setCurrentLanguageCode("zh");
    EXPECT_EQ(app.getCurrentLanguage(), LanguageType::CHINESE);
}

TEST(LogTest, EveryLineCarriesItsLevelAndSubsystemAndQuietLevelsAreDropped) {
    std::vector<LogLine> lines;
    setLogSink([&](const LogLine& line) { lines.push_back(line); });
    const LogLevel before = getLogLevel();

    // Six calls are made and four lines arrive. The first Debug call falls below the default
    // level, and the Warning falls below Error. The call with neither level nor subsystem is
    // logged as info from game.
    log(LogLevel::Warning, "atlas", "%s: %d damaged frames skipped", "a.plist", 2);
    log(LogLevel::Debug, "carousel", "hidden by default");
    log("plain %d", 1);
    setLogLevel(LogLevel::Debug);
    log(LogLevel::Debug, "carousel", "%f, %f", 1.0, 2.0);
    setLogLevel(LogLevel::Error);
    log(LogLevel::Warning, "audio", "below the threshold");
    log(LogLevel::Error, "audio", "sound is off");

    // The level and the sink are global, so they are put back before any assertion can leave the
    // test early. The sink refers to the local vector and must not outlive it.
    setLogLevel(before);
    setLogSink(nullptr);
    struct Case {
        const char* formatted;
        const char* text;
    };
    const Case expected[] = {
        {"[warn] atlas: a.plist: 2 damaged frames skipped", "a.plist: 2 damaged frames skipped"},
        {"[info] game: plain 1", "plain 1"},
        {"[debug] carousel: 1.000000, 2.000000", "1.000000, 2.000000"},
        {"[error] audio: sound is off", "sound is off"},
    };
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].formatted(), expected[i].formatted);
        // Sinks that take a string see the text alone.
        const std::string& asString = lines[i];
        EXPECT_EQ(asString, expected[i].text);
    }
}

namespace {

// Reads the file directly and not through FileUtils, so the checks do not rely on the code under
// test. A file that cannot be opened reads as an empty string.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Version n of a file big enough that a write of it is never one block: every byte the same.
std::string version(int n) {
    // The letter repeats every 26 versions: 0 and 26 are both all 'a', while neighbouring versions
    // differ.
    return std::string(256 * 1024, char('a' + n % 26));
}

}  // namespace

TEST_F(ServicesTest, LaterWritesLandAndTheLatestOfAFileWins) {
    auto* fu = FileUtils::getInstance();
    const std::string a = writable + "/a.dat", b = writable + "/b.dat";
    // Fifty writes are queued for one file. Earlier ones may be overtaken, but the last, "49", has
    // to be what remains.
    for (int n = 0; n < 50; ++n)
        fu->writeDataToFileLater(a, std::to_string(n));
    fu->writeDataToFileLater(b, "b");
    ASSERT_TRUE(fu->waitForWrites());
    EXPECT_EQ(fileText(a), "49");
    EXPECT_EQ(fileText(b), "b");
    EXPECT_FALSE(fu->isFileExist(a + ".tmp"));

    // The same bytes again leave the file as it is (a quit after nothing changed waits for no
    // disk), but a file removed or replaced since is written again.
    struct stat before, after;
    ASSERT_EQ(::stat(a.c_str(), &before), 0);
    fu->writeDataToFileLater(a, "49");
    ASSERT_TRUE(fu->waitForWrites());
    ASSERT_EQ(::stat(a.c_str(), &after), 0);
    // Replacing a file through a temporary one gives it a new inode, so an unchanged inode shows
    // that nothing was written.
    EXPECT_EQ(after.st_ino, before.st_ino) << "rewritten";
    // Remembering the last bytes is not enough to skip a write: the file itself must still be
    // there.
    std::remove(a.c_str());
    fu->writeDataToFileLater(a, "49");
    ASSERT_TRUE(fu->waitForWrites());
    EXPECT_EQ(fileText(a), "49");

    // A failed write is reported once, by the next wait.
    ASSERT_TRUE(fu->createDirectory(b + ".tmp"));
    fu->writeDataToFileLater(b, "lost");
    EXPECT_FALSE(fu->waitForWrites());
    EXPECT_TRUE(fu->waitForWrites());
    EXPECT_EQ(fileText(b), "b");
}

// A reader of one file waits for the latest bytes asked for it, queued or being written; a file
// nobody asked for is not waited for.
TEST_F(ServicesTest, WaitingForOneFileSeesItsLatestBytes) {
    auto* fu = FileUtils::getInstance();
    const std::string a = writable + "/one.dat", b = writable + "/other.dat";
    // Nothing has been queued for this file yet, so the wait has to return at once.
    fu->waitForWrite(a);
    for (int n = 0; n < 8; ++n) {
        fu->writeDataToFileLater(a, version(n));
        fu->writeDataToFileLater(b, version(n + 1));
        // Only the first file is waited for in the loop; the other may lag behind until
        // waitForWrites. Its last queued version is 7 + 1 = 8.
        fu->waitForWrite(a);
        EXPECT_EQ(fileText(a), version(n)) << n;
    }
    ASSERT_TRUE(fu->waitForWrites());
    EXPECT_EQ(fileText(b), version(8));
}

// A process killed outright, whatever it was doing, leaves the last file it completed whole.
TEST_F(ServicesTest, AKillWhileWritesAreQueuedLeavesTheLastCompletedFileWhole) {
    const std::string path = writable + "/save.dat";
    const std::string first = version(0);
    // Written at once and not queued, so a whole file exists even if the child is killed before it
    // finishes a single write.
    ASSERT_TRUE(FileUtils::getInstance()->writeDataToFileAtomically(path, first.data(), first.size()));
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop, so it cannot go on into the rest of the test; only
            // the kill ends it.
            for (int n = 1;; ++n) {
                FileUtils::getInstance()->writeDataToFileLater(path, version(n));
                usleep(100);
            }
        }
        // The delay grows from 500 to 8200 microseconds over the twelve rounds, so the kill falls
        // at different points of a write.
        usleep(useconds_t(500 + round * 700));
        kill(child, SIGKILL);
        int status = 0;
        // The child is reaped before the file is read, so it can no longer be writing.
        waitpid(child, &status, 0);
        const std::string left = fileText(path);
        // The size is checked first, which also guarantees that left[0] exists. Every version is
        // one repeated letter, so any second letter would mean that two versions were mixed.
        ASSERT_EQ(left.size(), first.size());
        EXPECT_EQ(left.find_first_not_of(left[0]), std::string::npos) << "a torn file";
    }
}
