#include "engine/base/Director.h"

#include <chrono>

#include "engine/2d/Animation.h"
#include "engine/2d/Scene.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Transition.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/GLView.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Scheduler.h"
#include "engine/renderer/NullRenderBackend.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"

namespace pm {

namespace {
Director* g_director = nullptr;
// Set while the constructor runs, so a getInstance call made from there returns null instead of
// constructing a second Director.
bool g_constructing = false;
}  // namespace

Director* Director::getInstance() {
    if (!g_director && !g_constructing) {
        g_constructing = true;
        g_director = new Director();
        g_constructing = false;
    }
    return g_director;
}

void Director::destroyInstance() {
    if (!g_director) return;
    // The pointer is cleared only after the delete, so destructors that call getInstance reach
    // this Director and do not create a new one.
    delete g_director;
    g_director = nullptr;
}

Director::Director() {
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    scheduleActions();
    _eventDispatcher = new EventDispatcher();
    _renderer = new Renderer();
    _textureCache = new TextureCache();
    _nullBackend = new NullRenderBackend();
    // The bottom entry is never popped, so back() needs no check for an empty stack.
    _modelViewStack.push_back(Mat4());
}

Director::~Director() {
    purge();
    // Actions may hold the last reference to nodes, whose destructors still need the dispatcher.
    _actionManager->removeAllActions();
    AutoreleasePool::getInstance()->clear();
    SpriteFrameCache::destroyInstance();
    AnimationCache::destroyInstance();
    delete _textureCache;
    _textureCache = nullptr;
    AutoreleasePool::getInstance()->clear();
    _view = nullptr;
    delete _eventDispatcher;
    _eventDispatcher = nullptr;
    delete _actionManager;
    delete _scheduler;
    delete _renderer;
    delete _nullBackend;
}

// Actions step first in every frame, ahead of any update callback.
void Director::scheduleActions() {
    _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false,
                               [this](float dt) { _actionManager->update(dt); });
}

void Director::purge() {
    // Scenes go first so their nodes unhook from the scheduler and dispatcher while those still exist.
    if (_runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene = nullptr;
    }
    if (_nextScene) {
        _nextScene = nullptr;
    }
    _renderer->clear();
    AutoreleasePool::getInstance()->clear();
}

void Director::setOpenGLView(GLView* view) {
    if (view == _view) return;
    _view = view;
}

void Director::setRenderBackend(RenderBackend* backend) {
    _backend = backend;
}

RenderBackend* Director::getRenderBackend() const {
    // After setRenderBackend(nullptr) this falls back to the null backend, so drawScene always has
    // a target.
    return _backend ? _backend : _nullBackend;
}

Size Director::getWinSize() const {
    return _view ? _view->getDesignResolutionSize() : Size(640, 1136);
}

Size Director::getWinSizeInPixels() const {
    return _view ? _view->getFrameSize() : Size(640, 1136);
}

Size Director::getVisibleSize() const {
    return _view ? _view->getVisibleSize() : getWinSize();
}

Vec2 Director::getVisibleOrigin() const {
    return _view ? _view->getVisibleOrigin() : Vec2();
}

void Director::runWithScene(Scene* scene) {
    if (!scene || _runningScene) return;
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // Only the latest request counts: a second call before the switch replaces the first scene.
    _nextScene = scene;
}

void Director::end() {
    _purgePending = true;
}

void Director::setNextScene() {
    RefPtr<Scene> next = std::move(_nextScene);
    auto* runningTransition = dynamic_cast<TransitionScene*>(_runningScene.get());
    bool nextIsTransition = dynamic_cast<TransitionScene*>(next.get()) != nullptr;
    // Only a transition's own incoming scene was entered already; anything else cuts the transition short.
    bool alreadyEntered = runningTransition && runningTransition->getInScene() == next;
    if (runningTransition) runningTransition->setHandsOver(alreadyEntered);
    // A transition handles the outgoing scene's exit itself.
    if (_runningScene && !nextIsTransition) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        _runningScene->cleanup();
    }
    _runningScene = std::move(next);
    if (!dynamic_cast<TransitionScene*>(_runningScene.get())) _sceneChanged = true;
    if (_runningScene && !alreadyEntered) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

void Director::drawScene() {
    RenderBackend* backend = getRenderBackend();
    Size frame = getWinSizeInPixels();
    // Black bars: nothing of the scene beyond the design's shown part reaches them.
    const bool bars = _view && _view->hasBars();
    backend->setFrameClip(bars, bars ? _view->getVisibleFrameRect() : Rect());
    backend->beginFrame(Color4F(0, 0, 0, 1));
    _modelViewStack.assign(1, Mat4());
    if (_runningScene) _runningScene->visit(_renderer, Mat4::IDENTITY, 0);
    // Design points to clip space, with the view's scale and the overflow cut off.
    Mat4 projection;
    if (_view) {
        Vec2 o = _view->getViewportOrigin();
        float sx = _view->getScaleX(), sy = _view->getScaleY();
        float l = -o.x / sx, b = -o.y / sy;
        projection = Mat4::ortho(l, l + frame.width / sx, b, b + frame.height / sy);
    } else {
        projection = Mat4::ortho(0, frame.width, 0, frame.height);
    }
    _projection = projection;
    _renderer->render(backend, projection);
    // Pictures added and not yet drawn go up a slice a frame, so no frame uploads one whole.
    if (_textureCache) {
        if (const size_t budget = backend->aheadUploadBytesPerFrame()) _textureCache->uploadAhead(budget);
    }
    backend->endFrame();
}

void Director::mainLoop(float dt) {
    _timeAway = 0;
    _resumed = false;
    runFrame(dt);
}

void Director::runFrame(float dt) {
    if (_purgePending) {
        _purgePending = false;
        purge();
        _scheduler->unscheduleAll();
        scheduleActions();
        _ended = true;
        if (_view) _view->end();
        return;
    }
    if (_invalid) return;
    _deltaTime = dt < 0 ? 0 : dt;
    if (!_paused) _scheduler->update(_deltaTime);
    if (_nextScene) setNextScene();
    drawScene();
    _textureCache->releaseUploadedKeptImages();
    ++_totalFrames;
    AutoreleasePool::getInstance()->clear();
    if (_sceneChanged) {
        // Once the old scene and this frame's autoreleased nodes are gone, textures only it drew
        // (the splash's picture, the main page's atlases under a game) are dropped; the cache and
        // the decoder bring back whatever a later screen asks for.
        _sceneChanged = false;
        _textureCache->removeUnusedTextures();
    }
}

void Director::mainLoop() {
    const double now =
        _clock ? _clock()
               : std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (_invalid) {
        // The time away counts from the last frame that ran.
        runFrame(0);
        return;
    }
    double dt = _hasLastTime ? now - _lastTime : _animationInterval;
    _timeAway = 0;
    if (_resumed) {
        // The whole time away in one step would throw everything on screen to where a long run of
        // frames would never have put it.
        _resumed = false;
        if (dt > _animationInterval) _timeAway = float(dt - _animationInterval);
        dt = _animationInterval;
    }
    _lastTime = now;
    _hasLastTime = true;
    runFrame(float(dt));
}

void Director::pushMatrix(MATRIX_STACK_TYPE type) {
    if (type != MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW) return;
    _modelViewStack.push_back(_modelViewStack.back());
    _renderer->pushMatrix();
}

void Director::popMatrix(MATRIX_STACK_TYPE type) {
    if (type != MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW) return;
    if (_modelViewStack.size() > 1) _modelViewStack.pop_back();
    _renderer->popMatrix();
}

void Director::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) {
    if (type != MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW) return;
    _modelViewStack.back() = mat;
    _renderer->loadMatrix(mat);
}

void Director::loadIdentityMatrix(MATRIX_STACK_TYPE type) {
    loadMatrix(type, Mat4());
}

const Mat4& Director::getMatrix(MATRIX_STACK_TYPE type) const {
    if (type == MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) return _projection;
    return _modelViewStack.back();
}

Vec2 Director::convertToGL(const Vec2& framePixel) const {
    // Without a view only y is flipped: with height 1136, a pixel y of 100 becomes 1036.
    return _view ? _view->frameToDesign(framePixel) : Vec2(framePixel.x, getWinSize().height - framePixel.y);
}

Vec2 Director::convertToUI(const Vec2& designPoint) const {
    return _view ? _view->designToFrame(designPoint)
                 : Vec2(designPoint.x, getWinSize().height - designPoint.y);
}

}  // namespace pm
