// A plain screen under the overlays that counts what reaches it, and helpers to open overlays.
#pragma once

#include "ScreenTestSupport.h"
#include "engine/2d/Layer.h"
#include "engine/base/EventListener.h"

namespace overlaytest {

// A window-sized layer that claims every touch and hears every key that reaches it.
class CountingLayer : public pm::Layer {
public:
    static CountingLayer* create();
    bool init() override;
    int touches = 0;
    int keys = 0;  // releases
    int presses = 0;
};

// The recording activity, with a rewarded video ready or not.
class VideoActivity : public screentest::RecordingActivity {
public:
    bool callStatic(const char* method, const char* signature, const std::vector<JavaArg>& args,
                    JavaResult* result) override;
    bool video = false;
};

class OverlayTest : public screentest::GameScreenTest {
protected:
    void SetUp() override;
    // A fresh stage running a scene with a CountingLayer.
    CountingLayer* openPlainScreen();
    // The running scene's child with the overlay kind's tag, as T.
    template <class T>
    static T* overlay(int tag) {
        pm::Scene* scene = pm::Director::getInstance()->getRunningScene();
        return scene ? dynamic_cast<T*>(scene->getChildByTag(tag)) : nullptr;
    }
    // A point on a node, in design points.
    static pm::Vec2 worldOf(pm::Node* node);

    // Answers the bridge in place of m_activity (same records).
    VideoActivity m_bridge;
};

}  // namespace overlaytest
