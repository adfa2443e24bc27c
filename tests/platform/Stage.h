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

// A fresh writable directory and a director with a 640 x 1136 view running an empty scene.
class Stage {
public:
    Stage() {
        char pattern[] = "/tmp/pellomar-platform-XXXXXX";
        dir = mkdtemp(pattern);
        dir += "/";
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
        std::system(("rm -rf '" + dir + "'").c_str());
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

// Records every static call; answers from a table. Methods listed in `missing` do not exist.
class FakeActivity : public JavaStaticCaller {
public:
    struct Call {
        std::string method;
        std::string signature;
        std::vector<std::string> args;  // texts as given, ints in decimal, null as "<null>"
    };
    FakeActivity() { JavaBridge::setCaller(this); }
    ~FakeActivity() override {
        if (JavaBridge::caller() == this) JavaBridge::setCaller(nullptr);
    }
    bool callStatic(const char* method, const char* signature, const std::vector<JavaArg>& args,
                    JavaResult* result) override {
        for (const auto& m : missing) {
            if (m == method) return false;
        }
        Call c{method, signature, {}};
        for (const JavaArg& a : args) {
            if (a.type == JavaArg::Type::String) {
                c.args.push_back(a.isNull ? "<null>" : a.s);
            } else if (a.type == JavaArg::Type::Int) {
                c.args.push_back(std::to_string(a.i));
            } else {
                c.args.push_back(a.b ? "true" : "false");
            }
        }
        calls.push_back(c);
        if (std::string(method) == "isGPAvail") result->b = gpAvail;
        if (std::string(method) == "hasVideo") result->b = videoAvail;
        if (std::string(method) == "getCurTime") result->s = curTime;
        if (std::string(method) == "getDeviceId") result->s = deviceId;
        return true;
    }
    std::vector<Call> take() {
        std::vector<Call> out;
        out.swap(calls);
        return out;
    }
    std::vector<Call> named(const std::string& method) const {
        std::vector<Call> out;
        for (const auto& c : calls) {
            if (c.method == method) out.push_back(c);
        }
        return out;
    }

    std::vector<Call> calls;
    std::vector<std::string> missing;
    bool gpAvail = true;
    bool videoAvail = false;
    std::string curTime = "2014-07-11 09:00:00";
    std::string deviceId = "device-1";
};
