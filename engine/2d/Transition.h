#pragma once

#include "engine/2d/Scene.h"

namespace pm {

// A scene that runs for `duration` between the outgoing and incoming scene, then replaces itself by the
// incoming one. Touches are off while it runs.
class TransitionScene : public Scene {
public:
    ~TransitionScene() override;
    bool initWithDuration(float duration, Scene* scene);
    // The scene it leads to.
    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    // Ends the transition: the Director runs the incoming scene.
    void finish();
    // Set by the Director when the transition leaves: true when the incoming scene takes over (it stays
    // entered), false when the transition is cut short by another scene (the incoming one leaves too).
    void setHandsOver(bool handsOver) { _handsOver = handsOver; }
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    RefPtr<Scene> _inScene;
    RefPtr<Scene> _outScene;
    float _duration = 0;
    bool _isInSceneOnTop = true;
    bool _handsOver = false;
};

// Fades the outgoing scene to a colour over half the time, then the incoming scene in from it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);
    void onEnter() override;
    void onExit() override;

protected:
    Color3B _color = Color3B::BLACK;
};

}  // namespace pm
