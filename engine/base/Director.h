#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"

namespace pm {

class Scene;
class Scheduler;
class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class RenderBackend;
class TextureCache;

enum class MATRIX_STACK_TYPE { MATRIX_STACK_MODELVIEW, MATRIX_STACK_PROJECTION, MATRIX_STACK_TEXTURE };

// Runs scenes frame by frame. One frame (mainLoop): scheduler update (actions, updates, timers), pending
// scene switch, visit + render through the active backend, autorelease pool drained.
class Director {
public:
    static Director* getInstance();
    // Tears everything down (scenes, caches, listeners); the next getInstance() starts fresh (tests).
    static void destroyInstance();

    // The view; the Director retains it.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _view; }
    // The backend frames are drawn with; not owned (a NullRenderBackend is used until one is set).
    void setRenderBackend(RenderBackend* backend);
    RenderBackend* getRenderBackend() const;

    // Design size in points (the window as the game sees it).
    Size getWinSize() const;
    // Frame size in pixels.
    Size getWinSizeInPixels() const;
    // The on-screen part of the design area.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    void setContentScaleFactor(float scale) { _contentScaleFactor = scale; }
    float getContentScaleFactor() const { return _contentScaleFactor; }

    // Seconds per frame the host aims for (default 1/60).
    void setAnimationInterval(double interval) { _animationInterval = interval; }
    double getAnimationInterval() const { return _animationInterval; }
    // dt of the frame being run.
    float getDeltaTime() const { return _deltaTime; }
    // Seconds of the wall clock the frame's dt leaves out: the time away before the first frame
    // after startAnimation (which gets one interval, as though no time had passed), else 0. What
    // counts real time adds it; what moves on screen does not.
    float getTimeAway() const { return _timeAway; }
    // The clock mainLoop() measures dt with, in seconds; null: the steady clock (tests give their own).
    void setClock(std::function<double()> clock) { _clock = std::move(clock); }
    // Frames run so far.
    unsigned int getTotalFrames() const { return _totalFrames; }

    // First scene.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the start of the next frame's drawing.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }
    // Ends the app: the next frame tears the scene down and the view asks to close.
    void end();
    bool isEnded() const { return _ended; }
    // Stops and restarts the frame loop (background/foreground): a stopped loop runs nothing.
    void stopAnimation() { _invalid = true; }
    void startAnimation() {
        _invalid = false;
        _resumed = true;
    }
    bool isAnimationStopped() const { return _invalid; }
    // Pauses the scheduler while still drawing.
    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPaused() const { return _paused; }

    // One frame with the given dt (hosts with a fixed step use this).
    void mainLoop(float dt);
    // One frame with dt measured from the previous call; after startAnimation, one interval.
    void mainLoop();
    // Visits the running scene and draws it with the active backend (mainLoop calls it).
    void drawScene();

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    Renderer* getRenderer() const { return _renderer; }
    TextureCache* getTextureCache() const { return _textureCache; }

    // The model-view matrix stack; push/load/pop are also queued for the backend.
    void pushMatrix(MATRIX_STACK_TYPE type);
    void popMatrix(MATRIX_STACK_TYPE type);
    void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    void loadIdentityMatrix(MATRIX_STACK_TYPE type);
    const Mat4& getMatrix(MATRIX_STACK_TYPE type) const;

    // Design point (origin bottom left) to frame pixel (origin top left) and back.
    Vec2 convertToGL(const Vec2& framePixel) const;
    Vec2 convertToUI(const Vec2& designPoint) const;

private:
    Director();
    ~Director();
    void setNextScene();
    void runFrame(float dt);
    void purge();
    void scheduleActions();

    RefPtr<GLView> _view;
    RenderBackend* _backend = nullptr;
    RenderBackend* _nullBackend = nullptr;
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    Renderer* _renderer = nullptr;
    TextureCache* _textureCache = nullptr;
    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;
    std::vector<Mat4> _modelViewStack;
    Mat4 _projection;
    double _animationInterval = 1.0 / 60;
    float _deltaTime = 0;
    float _contentScaleFactor = 1;
    unsigned int _totalFrames = 0;
    bool _invalid = false;
    bool _paused = false;
    bool _purgePending = false;
    bool _sceneChanged = false;  // a scene took over this frame: what the old one drew can go
    bool _ended = false;
    bool _hasLastTime = false;
    double _lastTime = 0;
    bool _resumed = false;
    float _timeAway = 0;
    std::function<double()> _clock;
};

}  // namespace pm
