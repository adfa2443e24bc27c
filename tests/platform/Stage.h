#pragma once

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/JavaBridge.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/GLView.h"
#include "tests/support/FakeActivity.h"
#include "tests/support/TempDir.h"

// A fresh writable directory and a director with a 640 x 1136 view running an empty scene.
class Stage {
public:
    Stage() {
        dir = testsupport::makeTempDir("pellomar_platform");
        pm::FileUtils::getInstance()->setWritablePath(dir);
        pm::Director* director = pm::Director::getInstance();
        pm::GLView* view = pm::GLView::create("test");
        view->setFrameSize(640, 1136);
        view->setDesignResolutionSize(640, 1136, pm::ResolutionPolicy::NO_BORDER);
        director->setOpenGLView(view);
        director->runWithScene(pm::Scene::create());
        frames(1);
    }
    ~Stage() {
        pm::Director::destroyInstance();
        testsupport::removeTempDir(dir, "pellomar_platform");
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            pm::Director::getInstance()->mainLoop(1.0f / 60);
    }
    // A tap at a design point, through the view as the window would deliver it.
    void tap(const pm::Vec2& at) {
        pm::GLView* view = pm::Director::getInstance()->getOpenGLView();
        const pm::Vec2 p = view->designToFrame(at);
        intptr_t id = 1;
        float x = p.x, y = p.y;
        view->handleTouchesBegin(1, &id, &x, &y);
        view->handleTouchesEnd(1, &id, &x, &y);
    }

    std::string dir;
};

// The shared fake activity, installed for its lifetime, its calls read as text.
class FakeActivity : public testsupport::FakeActivity {
public:
    struct Call {
        std::string method;
        std::string signature;
        std::vector<std::string> args;  // texts as given, ints in decimal, null as "<null>"
    };
    FakeActivity() {
        curTime = "2014-07-11 09:00:00";
        deviceId = "device-1";
        JavaBridge::setCaller(this);
    }
    ~FakeActivity() override {
        if (JavaBridge::caller() == this) JavaBridge::setCaller(nullptr);
    }
    std::vector<Call> take() { return asText(testsupport::FakeActivity::take()); }
    std::vector<Call> named(const std::string& method) const { return asText(callsOf(method)); }

private:
    static std::vector<Call> asText(const std::vector<testsupport::FakeActivity::Call>& calls) {
        std::vector<Call> out;
        for (const auto& c : calls)
            out.push_back({c.method, c.signature, c.texts()});
        return out;
    }
};
