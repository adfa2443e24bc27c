// A headless director on the shipped art, a recording activity and touch helpers, shared by the
// game, game-over and menu tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Global.h"
#include "core/JavaBridge.h"
#include "core/Slots.h"
#include "core/ValueSystem.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/GLView.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/UserDefault.h"
#include "games/GameRecorder.h"
#include "tests/support/FakeActivity.h"
#include "tests/support/GlobalRunState.h"
#include "tests/support/TempDir.h"

namespace gametest {

// The shared fake activity, with the calls the game tests read most kept by kind.
class RecordingActivity : public testsupport::FakeActivity {
public:
    struct Submit {
        std::string board;
        int score;
    };
    std::vector<Submit> submits;
    std::vector<std::string> leaderboards;
    std::vector<std::string> shares;
    int interstitials = 0;
    int adsShown = 0;
    int adsHidden = 0;

    RecordingActivity() {
        deviceId = "game-test-device";
        curTime = "2015-01-01 12:00:00";
    }

protected:
    // Sorts calls by method name. Other methods are ignored here, and the result object is left
    // untouched for every call. A submitScore with fewer than two arguments throws from at(),
    // while a missing argument to showLeaderboard or shareScreenshot is kept as an empty string.
    void answer(const Call& call, JavaResult*) override {
        const std::string& m = call.method;
        const std::vector<JavaArg>& args = call.args;
        if (m == "submitScore") {
            submits.push_back({args.at(0).s, args.at(1).i});
        } else if (m == "showLeaderboard") {
            leaderboards.push_back(args.empty() ? "" : args.at(0).s);
        } else if (m == "shareScreenshot") {
            shares.push_back(args.empty() ? "" : args.at(0).s);
        } else if (m == "showInterstitial") {
            ++interstitials;
        } else if (m == "showAds") {
            ++adsShown;
        } else if (m == "hideAds") {
            ++adsHidden;
        }
    }
};

// The shared helper reports failure with an empty string; /tmp/ takes its place so that callers
// get a usable path.
inline std::string makeTempDir() {
    const std::string dir = testsupport::makeTempDir("pellomar_game");
    return dir.empty() ? std::string("/tmp/") : dir;
}

// The prefix has to stay the same as the one in makeTempDir.
inline void removeTempDir(const std::string& dir) {
    testsupport::removeTempDir(dir, "pellomar_game");
}

// A fresh director with a 640 x 1136 frame (or another), the shipped atlases of the bird loaded,
// a cleared save with the given gold and Global's run state reset.
class EngineTest : public ::testing::Test {
protected:
    // Each step relies on earlier ones: the paths are set before files are loaded, the view exists
    // before any scene runs, and the store is cleared before the gold goes in. Derived fixtures
    // call this first and then load their own atlases.
    void SetUp() override {
        m_dir = makeTempDir();
        pm::FileUtils::getInstance()->setWritablePath(m_dir);
        pm::FileUtils::getInstance()->setSearchPaths({PELLOMAR_ASSET_DIR});
        // Dropped after the writable path changes, so the next instance is created with this
        // test's directory in place.
        pm::UserDefault::destroyInstance();
        // Starts the records afresh. This matters when a test calls TearDown() and SetUp() itself
        // between table rows, since the fixture object then stays the same.
        activity = RecordingActivity();
        JavaBridge::setCaller(&activity);
        setFrame(640, 1136);
        GameRecorder::install();

        pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ingame.plist");
        pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game/1.plist");
        pm::AnimationCache::getInstance()->addAnimationsWithFile("game/1_anim.plist");

        ValueSystem* store = ValueSystem::GetInstance();
        store->clearData();
        store->setSecureData(kSlotGold, 1000);

        testsupport::resetGlobalRunState();
    }

    // The director goes first, taking its scenes with it while the caches still exist. The bridge
    // lets go of the activity, a member of this fixture, before the fixture dies, and the save is
    // closed before its directory is removed.
    void TearDown() override {
        pm::Director::destroyInstance();
        pm::SpriteFrameCache::destroyInstance();
        pm::AnimationCache::destroyInstance();
        JavaBridge::setCaller(nullptr);
        pm::UserDefault::destroyInstance();
        removeTempDir(m_dir);
    }

    // At the default 640 x 1136 the frame equals the design size, so one design point is one
    // pixel; other sizes are scaled under NO_BORDER.
    void setFrame(float width, float height) {
        pm::GLView* view = pm::GLView::create("test");
        view->setFrameSize(width, height);
        view->setDesignResolutionSize(640, 1136, pm::ResolutionPolicy::NO_BORDER);
        pm::Director::getInstance()->setOpenGLView(view);
    }

    // Runs `scene` and its first frame.
    void run(pm::Scene* scene) {
        pm::Director::getInstance()->runWithScene(scene);
        step();
    }

    // Each frame advances a fixed 1/60 second whatever the real time, so step(3) is 0.05 seconds
    // and step(60) one second of game time.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            pm::Director::getInstance()->mainLoop(1.0f / 60);
    }

    unsigned frame() const { return pm::Director::getInstance()->getTotalFrames(); }

    // Touches in design points; the view takes frame pixels from the top left.
    void touch(void (pm::GLView::*phase)(int, const intptr_t[], const float[], const float[]), float x,
               float y, intptr_t id = 0) {
        pm::GLView* view = pm::Director::getInstance()->getOpenGLView();
        // The conversion goes through the current view, so the same design point is hit whatever
        // frame size setFrame was given.
        const pm::Vec2 pixel = view->designToFrame(pm::Vec2(x, y));
        // The id tells fingers apart: down, move and up of one finger must pass the same one, and
        // a second finger needs another.
        const intptr_t ids[] = {id};
        const float xs[] = {pixel.x};
        const float ys[] = {pixel.y};
        (view->*phase)(1, ids, xs, ys);
    }
    void down(float x, float y, intptr_t id = 0) { touch(&pm::GLView::handleTouchesBegin, x, y, id); }
    void move(float x, float y, intptr_t id = 0) { touch(&pm::GLView::handleTouchesMove, x, y, id); }
    void up(float x, float y, intptr_t id = 0) { touch(&pm::GLView::handleTouchesEnd, x, y, id); }
    // No frame runs between the press and the lift, so the game sees both before its next update.
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }
    void backKey() {
        pm::GLView* view = pm::Director::getInstance()->getOpenGLView();
        view->handleKey(pm::EventKeyboard::KeyCode::KEY_BACK, true);
        view->handleKey(pm::EventKeyboard::KeyCode::KEY_BACK, false);
    }

    static bool showsFrame(pm::Node* node, const std::string& frameName) {
        auto* sprite = dynamic_cast<pm::Sprite*>(node);
        pm::SpriteFrame* frame = pm::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
        // A null node, a node that is not a sprite and an unknown frame name all give false.
        return sprite && frame && sprite->isFrameDisplayed(frame);
    }

    // The first child of `parent` showing the frame, or null.
    static pm::Node* childShowing(pm::Node* parent, const std::string& frameName) {
        if (!parent) return nullptr;
        // Looks at direct children only, in their current order; a sprite nested deeper is not
        // found.
        for (pm::Node* child : parent->getChildren()) {
            if (showsFrame(child, frameName)) return child;
        }
        return nullptr;
    }

    const std::string& dir() const { return m_dir; }

    // The bridge holds its address from SetUp to TearDown, so it has to stay a member that
    // outlives each run.
    RecordingActivity activity;

private:
    std::string m_dir;
};

}  // namespace gametest
