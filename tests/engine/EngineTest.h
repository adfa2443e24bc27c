/*
 * Gives each engine test newly made singletons, a view, a render backend without a real screen and
 * captured log lines. SetUp clears the engine before configuring it, and TearDown clears it again
 * while the fixture's own members still exist, since the engine refers to them. A derived fixture
 * calls this SetUp first and then usually runScene(). After that, tests drive time with step() and
 * input with down(), move() and up(), which reach the engine through the view.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/pm.h"
#include "tests/support/TempDir.h"

// A fresh engine per test: 640 x 1136 view, fixtures on the search path, a private writable directory.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngine();
        writable = testsupport::makeTempDir("pm_engine_test");
        // Dropping the last character relies on makeTempDir returning a path that ends in a slash.
        writable.pop_back();  // the tests add their own slash
        pm::FileUtils::getInstance()->setWritablePath(writable);
        pm::FileUtils::getInstance()->addSearchPath(std::string(PELLOMAR_TEST_FIXTURES) + "/engine");
        view = pm::GLView::create("test");
        view->setFrameSize(640, 1136);
        // Frame and design size are equal, so the scale is 1 unless a test changes the frame size.
        view->setDesignResolutionSize(640, 1136, pm::ResolutionPolicy::NO_BORDER);
        pm::Director::getInstance()->setOpenGLView(view);
        // The director gets the address of a member, so it has to be gone before the fixture is;
        // the reset in TearDown sees to that.
        pm::Director::getInstance()->setRenderBackend(&backend);
        pm::setLogSink([this](const std::string& line) { logs.push_back(line); });
    }

    void TearDown() override {
        // The engine goes first, while the sink still works, so lines logged on the way down have
        // somewhere to go. The sink is then removed because its lambda holds this fixture.
        resetEngine();
        pm::setLogSink(nullptr);
        testsupport::removeTempDir(writable, "pm_engine_test");
    }

    static void resetEngine() {
        pm::Director::destroyInstance();
        pm::NotificationCenter::destroyInstance();
        pm::UserDefault::destroyInstance();
        pm::FileUtils::destroyInstance();
        pm::HostHooks::reset();
        // This default is a static setting that outlives the singletons, so it is put back by
        // hand.
        pm::Texture2D::setDefaultAlphaPixelFormat(pm::PixelFormat::RGBA8888);
    }

    // Runs n frames of exactly 1/60 s.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i)
            pm::Director::getInstance()->mainLoop(1.0f / 60.0f);
    }

    // A running scene to hang nodes on (entered after one frame).
    pm::Scene* runScene() {
        pm::Scene* s = pm::Scene::create();
        pm::Director::getInstance()->runWithScene(s);
        step();
        return s;
    }

    // Touch helpers in design points.
    void touch(int phase, float x, float y, int id = 0) {
        // The view's handlers expect frame pixels and convert them to design points themselves, so
        // the helper applies the inverse first. Phases 0 to 3 are begin, move, end and cancel;
        // another number sends nothing.
        pm::Vec2 px = view->designToFrame(pm::Vec2(x, y));
        intptr_t ids[1] = {id};
        float xs[1] = {px.x}, ys[1] = {px.y};
        if (phase == 0) view->handleTouchesBegin(1, ids, xs, ys);
        if (phase == 1) view->handleTouchesMove(1, ids, xs, ys);
        if (phase == 2) view->handleTouchesEnd(1, ids, xs, ys);
        if (phase == 3) view->handleTouchesCancel(1, ids, xs, ys);
    }
    void down(float x, float y, int id = 0) { touch(0, x, y, id); }
    void move(float x, float y, int id = 0) { touch(1, x, y, id); }
    void up(float x, float y, int id = 0) { touch(2, x, y, id); }

    // Counts matching lines, so text that occurs twice in one line counts once.
    size_t logsContaining(const std::string& s) const {
        size_t n = 0;
        for (auto& l : logs)
            if (l.find(s) != std::string::npos) ++n;
        return n;
    }

    std::string writable;
    pm::GLView* view = nullptr;
    pm::NullRenderBackend backend;
    std::vector<std::string> logs;
};
