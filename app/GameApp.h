// The game's application object: the launch sequence, and what happens when the app leaves and
// comes back to the foreground.
#pragma once

#include <functional>

#include "engine/base/Application.h"
#include "engine/base/EventListener.h"
#include "engine/base/Ref.h"

namespace pm {
class GLView;
class Scene;
}  // namespace pm

class GameApp : public pm::Application {
public:
    GameApp();
    ~GameApp() override;

    // Starts decoding the first frame's picture and the in-game atlas.
    void applicationWillLaunch() override;
    // Sets up the view, reads the save, preloads, loads the strings and runs the first scene.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop; nothing is saved here.
    void applicationDidEnterBackground() override;
    // Restarts the frame loop, pays a pending rate reward and saves.
    void applicationWillEnterForeground() override;
    // The run left on its last life is recorded and the save written.
    void applicationWillTerminate() override;

    // When set, the launch runs this scene instead of the splash (hosts that start elsewhere).
    // A factory that gives no scene falls back to the splash.
    static void setFirstSceneFactory(std::function<pm::Scene*()> factory);

    // The 640 x 1136 design, filled without borders as long as that shows its whole width and the
    // height of the squarest screen band (768 x 1024); other shapes get bars instead of cuts.
    static void setDesignResolution(pm::GLView* view);
    static constexpr float kDesignWidth = 640;
    static constexpr float kDesignHeight = 1136;
    static constexpr float kLeastVisibleHeight = kDesignWidth * 1024 / 768;

    // Adds the save store's fields to the headless dump: "slots", "firstRunMarker", "lastSpinTime",
    // and the sound switch's "sound".
    static void registerDumpFields();
    // The keys every screen shares: Space a finger, Enter a finger in a game still to be played,
    // M the sound switch.
    void installKeys();

    // Gold of the rate reward, and how long the player must stay away for it (seconds, exclusive).
    static constexpr int kRateReward = 500;
    static constexpr int kRateMinAway = 10;

private:
    void payRateReward();

    bool m_launched = false;
    bool m_decodesStarted = false;
    pm::RefPtr<pm::EventListenerKeyboard> m_pSoundKey;
};
