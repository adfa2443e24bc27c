// First scene: the splash picture zooms in, then hands over to the main page.
#pragma once

#include "engine/2d/Scene.h"

class SplashScene : public pm::Scene {
public:
    static SplashScene* create();
    bool init() override;

    // End of the zoom: the fade to the main page starts 0.6 s later.
    void over();
    void overSch(float dt);

    // Seconds from the start to the zoom's end, and from there to the fade.
    static constexpr float kZoomDelay = 0.2f;
    static constexpr float kZoomTime = 0.6f;
    static constexpr float kHoldTime = 0.6f;
    static constexpr float kFadeTime = 0.6f;
};
