/*
 * Runs a small probe game under the headless runner and checks scripts, frame counts, dumps,
 * screenshots and exit codes. The probe's layer and application write what happens to them into
 * one log, each event tagged with its frame, and the tests look entries up there to compare their
 * order. The fixture hands script text and a frame limit to a runner and keeps its error and frame
 * count. A test that runs the probe more than once adds to the same log, since the application
 * belongs to the fixture.
 */
#include <fstream>
#include <regex>
#include <sstream>

#include "EngineTest.h"
#include "platform/headless/HeadlessRunner.h"

using namespace pm;

// Records what reaches the game and in which frame (frame 1 is the first).
class HeadlessProbeLayer : public Layer {
public:
    static HeadlessProbeLayer* create(std::vector<std::string>* log) {
        auto* l = new HeadlessProbeLayer();
        l->init();
        // Borrowed, not owned: the log must outlive the layer. It is set before the layer enters a
        // scene, because the callbacks made in onEnter() write through it.
        l->_log = log;
        l->autorelease();
        return l;
    }
    // getTotalFrames() counts the frames already finished and reads 0 during the first, hence the
    // added one.
    static std::string frame() { return std::to_string(Director::getInstance()->getTotalFrames() + 1); }
    void onEnter() override {
        Layer::onEnter();
        auto* t = EventListenerTouchOneByOne::create();
        t->onTouchBegan = [this](Touch* touch, Event*) {
            std::ostringstream s;
            s << "down@" << frame() << " " << touch->getLocation().x << "," << touch->getLocation().y;
            _log->push_back(s.str());
            // Claims the touch; without this the end and cancel callbacks would not be called.
            return true;
        };
        t->onTouchEnded = [this](Touch*, Event*) { _log->push_back("up@" + frame()); };
        t->onTouchCancelled = [this](Touch*, Event*) { _log->push_back("cancel@" + frame()); };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(t, this);
        auto* k = EventListenerKeyboard::create();
        k->onKeyReleased = [this](EventKeyboard::KeyCode c, Event*) {
            _log->push_back("key" + std::to_string(int(c)) + "@" + frame());
        };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(k, this);
        scheduleUpdate();
    }
    void update(float dt) override {
        _log->push_back("update@" + frame());
        // Compared exactly, as the step should be the very float 1/60. This and the next check log
        // only on a mismatch, so a good run leaves neither entry.
        if (dt != 1.0f / 60.0f) _log->push_back("bad dt");
        if (HeadlessRunner::currentFrame() != int(Director::getInstance()->getTotalFrames() + 1))
            _log->push_back("clock off");
        // Zero means the game does not end by itself.
        if (endAt && Director::getInstance()->getTotalFrames() + 1 == unsigned(endAt))
            Director::getInstance()->end();
    }
    int endAt = 0;

private:
    std::vector<std::string>* _log = nullptr;
};

class HeadlessProbeApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        launched = true;
        // Drawn before the scene is built, so it is the first number of the run. lrand48() is
        // never negative, so -1 means that no launch took place.
        firstDraw = lrand48();
        auto* view = Director::getInstance()->getOpenGLView();
        view->setDesignResolutionSize(640, 1136, ResolutionPolicy::NO_BORDER);
        Scene* s = Scene::create();
        layer = HeadlessProbeLayer::create(&log);
        layer->endAt = endAt;
        s->addChild(layer);
        Director::getInstance()->runWithScene(s);
        return true;
    }
    void applicationDidEnterBackground() override {
        log.push_back("background@" + HeadlessProbeLayer::frame());
    }
    void applicationWillEnterForeground() override {
        log.push_back("foreground@" + HeadlessProbeLayer::frame());
    }
    bool launched = false;
    long firstDraw = -1;
    int endAt = 0;
    HeadlessProbeLayer* layer = nullptr;
    std::vector<std::string> log;
};

class HeadlessTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Drops the view of the base fixture, so the one the application finds at launch comes
        // from the runner.
        Director::getInstance()->setOpenGLView(nullptr);
    }
    // Copies the error and frame count out before the runner goes out of scope. The tests expect 0
    // for a good run and 2 for a bad script; with no limit given, a run lasts until its last
    // scripted event.
    int run(const std::string& script, int frames = 0) {
        HeadlessRunner::Options o;
        o.scriptText = script;
        o.frameLimit = frames;
        o.writablePath = writable;
        HeadlessRunner r(app, o);
        int rc = r.run();
        error = r.error();
        framesRun = r.framesRun();
        return rc;
    }
    // A file that cannot be opened reads as an empty string, so the comparison that follows fails.
    static std::string read(const std::string& path) {
        std::ifstream f(path);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
    bool has(const std::string& entry) const {
        return std::find(app.log.begin(), app.log.end(), entry) != app.log.end();
    }
    // Gives the first match, or -1 if there is none. As -1 is below every index, an absent entry
    // on the left of EXPECT_LT also passes; has() tells the two apart.
    long indexOf(const std::string& entry) const {
        auto it = std::find(app.log.begin(), app.log.end(), entry);
        return it == app.log.end() ? -1 : long(it - app.log.begin());
    }
    HeadlessProbeApp app;
    std::string error;
    int framesRun = 0;
};

TEST_F(HeadlessTest, BadScriptLinesStopBeforeTheFirstFrame) {
    struct Case {
        const char* script;
        const char* line;
    };
    // Comments and blank lines count towards the line number, as the second case shows. Frames
    // start at 1, so 0 is refused. So is 2147483647, the largest int, which leaves no following
    // frame for a tap to lift in, and 99999999999 does not fit an int.
    for (Case c : {Case{"1 tap 10 10\n2 jump 1 1\n", "line 2"}, Case{"# c\n\nx tap 1 1\n", "line 3"},
                   Case{"3 down 1\n", "line 1"}, Case{"1 key home\n", "line 1"},
                   Case{"0 tap 1 1\n", "line 1"}, Case{"1 tap 1 1 extra\n", "line 1"},
                   Case{"1 shot\n", "line 1"}, Case{"1 tap 1 1\n2147483647 tap 1 1\n", "line 2"},
                   Case{"2147483647 key back\n", "line 1"}, Case{"99999999999 key back\n", "line 1"}}) {
        EXPECT_EQ(run(c.script), 2) << c.script;
        EXPECT_NE(error.find(c.line), std::string::npos) << c.script << " -> " << error;
        // The script is read before the application launches. The flag is shared by all cases, so
        // one early launch would show in every later one.
        EXPECT_FALSE(app.launched);
    }
}

// A tap is two events: down on its own frame and up on the next, here 3 and 4. Each must be logged
// before that frame's update, so the game acts on it in the same frame.
TEST_F(HeadlessTest, EventsOfAFrameArriveBeforeItsUpdate) {
    ASSERT_EQ(run("# a tap on frame 3\n3 tap 320 568\n5 key back\n6 background\n7 foreground\n"), 0) << error;
    EXPECT_EQ(framesRun, 7);
    EXPECT_TRUE(has("down@3 320,568"));
    EXPECT_LT(indexOf("down@3 320,568"), indexOf("update@3"));
    EXPECT_TRUE(has("up@4"));
    EXPECT_LT(indexOf("up@4"), indexOf("update@4"));
    EXPECT_LT(indexOf("key6@5"), indexOf("update@5"));
    EXPECT_TRUE(has("background@6"));
    EXPECT_TRUE(has("foreground@7"));
    EXPECT_FALSE(has("bad dt"));
    EXPECT_FALSE(has("clock off"));
    EXPECT_FALSE(has("update@8"));
}

TEST_F(HeadlessTest, EveryRunDrawsTheSequenceOfAFreshProcessAndKeepsItsFrameClock) {
    unsigned short fresh[3] = {0, 0, 0};
    seed48(fresh);
    const long first = lrand48();
    // Draws a varying count of numbers beforehand to move the shared generator on. Each run must
    // reset it, or its first draw would differ from the reference taken above.
    for (int drawnBefore : {0, 1, 25}) {
        SCOPED_TRACE(drawnBefore);
        for (int i = 0; i < drawnBefore; ++i)
            lrand48();
        ASSERT_EQ(run("", 3), 0) << error;
        EXPECT_EQ(app.firstDraw, first);
        EXPECT_EQ(HeadlessRunner::currentFrame(), 3);
    }
}

// Finger 2 is lifted on frame 3, so only finger 1 is down when the background comes on frame 4. It
// is cancelled before the application hears of the background, and its scripted up on frame 6 then
// does nothing.
TEST_F(HeadlessTest, BackgroundCancelsTheTouchesThatAreDownAsTheWindowDoes) {
    ASSERT_EQ(run("2 down 100 100 1\n2 down 200 200 2\n3 up 200 200 2\n4 background\n5 foreground\n"
                  "6 up 100 100 1\n"),
              0)
        << error;
    EXPECT_TRUE(has("cancel@4"));
    EXPECT_LT(indexOf("cancel@4"), indexOf("background@4"));
    EXPECT_EQ(std::count(app.log.begin(), app.log.end(), "cancel@4"), 1) << "only the finger still down";
    EXPECT_FALSE(has("up@6")) << "the cancelled finger is gone";
}

TEST_F(HeadlessTest, DumpHasFrameSceneAlertsAndHookFields) {
    // Hook results go into the dump as raw JSON, so they must be valid JSON themselves.
    HostHooks::addDumpField("slots", [] { return "[0, 1]"; });
    HostHooks::setAlertLister([] { return "[{\"title\": \"Hi\"}]"; });
    std::string answered;
    HostHooks::setAlertAnswerer([&](const std::string& b) {
        answered = b;
        return true;
    });
    std::string mid = writable + "/mid.json", shot = writable + "/shot.png";
    ASSERT_EQ(run("2 dump " + mid + "\n3 answer Common OK\n4 shot " + shot + "\n", 6), 0) << error;
    EXPECT_EQ(answered, "Common OK");
    std::string json = read(mid);
    // The render figures come after the alerts; their timing differs from run to run.
    const std::regex render(
        R"(, "render": \{"drawCalls": \d+, "quads": \d+, "textureBytes": \d+, "longestFrameMs": [0-9.]+, "longestFrame": [12], "longestWallFrameMs": [0-9.]+, "longestWallFrame": [12]\})");
    // Checked before it is cut out, so a missing or misshapen part is reported by itself. The dump
    // is made on frame 2, so the longest frame can only be 1 or 2.
    EXPECT_TRUE(std::regex_search(json, render)) << json;
    json = std::regex_replace(json, render, "");
    EXPECT_EQ(json,
              "{\"frame\": 2, \"scene\": \"HeadlessProbeLayer\", \"alerts\": [{\"title\": \"Hi\"}], "
              "\"view\": {\"x\": 0, "
              "\"y\": 0, \"width\": 640, \"height\": 1136}, \"seed\": 0, \"slots\": [0, 1]}\n");
    Image img;
    ASSERT_TRUE(img.initWithImageFile(shot));
    EXPECT_EQ(img.getWidth(), 640);
    EXPECT_EQ(img.getHeight(), 1136);
}

TEST_F(HeadlessTest, TheAppEndingStopsTheRun) {
    // Well below the limit of 100, so it must be the game's own end that stops the run.
    app.endAt = 4;
    ASSERT_EQ(run("", 100), 0) << error;
    EXPECT_EQ(framesRun, 5) << "end() takes effect on the next frame";
    EXPECT_TRUE(Director::getInstance()->isEnded());
}

TEST_F(HeadlessTest, CommandLineEntryChecksItsArguments) {
    EXPECT_EQ(runHeadlessMain(app, {"--frames", "zero"}), 2);
    EXPECT_EQ(runHeadlessMain(app, {"--size", "640by1136"}), 2);
    EXPECT_EQ(runHeadlessMain(app, {"--bogus"}), 2);
    EXPECT_EQ(runHeadlessMain(app, {"--script", writable + "/missing.txt"}), 2);
    // A folder may open like a file, so it needs a case apart from the missing path.
    EXPECT_EQ(runHeadlessMain(app, {"--script", writable}), 2) << "a folder is no script";
    EXPECT_FALSE(app.launched);
    std::string dump = writable + "/end.json";
    EXPECT_EQ(runHeadlessMain(app, {"--headless", "--frames", "3", "--size", "750x1334", "--dump", dump}), 0);
    // The dump is written after the last frame, so it names frame 3.
    EXPECT_NE(read(dump).find("\"frame\": 3"), std::string::npos);
    EXPECT_FLOAT_EQ(Director::getInstance()->getOpenGLView()->getFrameSize().width, 750);
}

TEST_F(HeadlessTest, FrameTimesHaveOneLineForEveryFrameRun) {
    app.endAt = 4;
    HeadlessRunner::Options o;
    o.frameLimit = 100;
    o.writablePath = writable;
    o.frameTimesPath = writable + "/times.txt";
    HeadlessRunner r(app, o);
    ASSERT_EQ(r.run(), 0) << r.error();
    std::istringstream lines(read(o.frameTimesPath));
    int frame = 0, count = 0;
    double cpu = -1, wall = -1;
    while (lines >> frame >> cpu >> wall) {
        // Frame numbers must run 1, 2, 3 without gaps or repeats, and their count must match the
        // frames run.
        EXPECT_EQ(frame, ++count);
        EXPECT_GE(cpu, 0.0);
        EXPECT_GE(wall, 0.0);
    }
    EXPECT_EQ(count, r.framesRun());

    o.frameTimesPath = writable + "/no/such/dir/times.txt";
    HeadlessRunner unwritable(app, o);
    // An output that cannot be written gives 1, apart from the 2 for bad input.
    EXPECT_EQ(unwritable.run(), 1);
    EXPECT_NE(unwritable.error().find("frame times"), std::string::npos) << unwritable.error();
}
