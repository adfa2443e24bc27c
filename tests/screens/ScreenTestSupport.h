// A headless director driven frame by frame, a recording stand-in for the activity, and touch
// helpers in design points.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/JavaBridge.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/renderer/NullRenderBackend.h"
#include "tests/support/FakeActivity.h"

namespace screentest {

// The shared fake activity as the screen tests read it.
class RecordingActivity : public testsupport::FakeActivity {
public:
    RecordingActivity() {
        curTime = "2026-12-23 08:00:00";
        deviceId = "test-device";
    }
    bool leaderboards = true;  // what isGPAvail answers

    // The message and button texts of every alert shown.
    std::vector<Alert> alerts() const { return alertsShown(); }

protected:
    void answer(const Call& call, JavaResult* result) override {
        if (call.method == "isGPAvail") result->b = leaderboards;
    }
};

// Fresh director, view and null backend per test, with a temporary writable directory.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Rebuilds the view with another frame size (design stays 640 x 1136, no border).
    void setFrameSize(float width, float height);

    // One 1/60 s frame, or several.
    void step(int frames = 1);
    // Runs frames until `seconds` have passed.
    void advance(float seconds);

    // Touch phases at design points (origin bottom left).
    void down(pm::Vec2 p, intptr_t id = 1);
    void move(pm::Vec2 p, intptr_t id = 1);
    void up(pm::Vec2 p, intptr_t id = 1);
    void cancel(pm::Vec2 p, intptr_t id = 1);
    void tap(pm::Vec2 p);
    // Down at `from`, moves in `steps` equal parts to `to`, then up at `to`.
    void drag(pm::Vec2 from, pm::Vec2 to, int steps);
    void backKey();

    // Runs `scene` as the first scene and lets it enter.
    void runScene(pm::Scene* scene);
    // A fresh director (scenes, caches and listeners gone), with the current or a new frame size.
    void restartDirector();
    void restartDirector(float width, float height);
    // A fresh director only when a scene is already running: call before building the next one.
    void freshStage();
    // Called after the director was made fresh; screen tests reload their atlases here.
    virtual void onDirectorRestarted() {}

    std::unique_ptr<pm::NullRenderBackend> m_backend;
    pm::Size m_frameSize{640, 1136};
    RecordingActivity m_activity;
    std::string m_writable;
};

}  // namespace screentest

namespace screentest {

// DirectorTest plus a cleared save, fresh shared state, the strings and the shared atlas.
class GameScreenTest : public DirectorTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void onDirectorRestarted() override;
    // The scene's main layer (its first child) as T, or null.
    template <class T>
    static T* runningLayer() {
        pm::Scene* scene = pm::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildrenCount() == 0) {
            return nullptr;
        }
        return dynamic_cast<T*>(scene->getChildren().at(0));
    }
    static int gold();
    static void setGold(int gold);
};

}  // namespace screentest

namespace screentest {

// A node's bounds in world points, corners as lowest and highest x and y.
struct Box {
    float x0, y0, x1, y1;
};

inline Box worldBox(const pm::Node* node) {
    const pm::Rect r = node->getBoundingBox();
    const pm::Node* parent = node->getParent();
    const pm::Vec2 a = parent->convertToWorldSpace(r.origin);
    const pm::Vec2 b = parent->convertToWorldSpace(pm::Vec2(r.getMaxX(), r.getMaxY()));
    return {a.x, a.y, b.x, b.y};
}

inline bool overlap(const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

}  // namespace screentest
