/*
 * Runs a temporary scene that draws the outgoing and incoming scenes together and then hands over
 * to the incoming one. Both scenes are held as references, not as children, so enter, exit,
 * cleanup and drawing are forwarded to them by hand. TransitionFade lays a colour layer on top
 * whose action sequence ends in finish(). The flag from setHandsOver() must be set before onExit()
 * and cleanup() run, since both read it.
 */
#include "engine/2d/Transition.h"

#include "engine/2d/Layer.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"

namespace pm {

namespace {
constexpr int kFadeLayerTag = 0xFADE;
}

TransitionScene::~TransitionScene() = default;

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene || !Scene::init()) return false;
    _duration = duration;
    _inScene = scene;
    // The outgoing scene is taken here, not in onEnter(), so a transition has to be created while
    // the scene it leaves is still running. With no running scene an empty one stands in, so the
    // calls on _outScene need no null checks.
    _outScene = Director::getInstance()->getRunningScene();
    if (!_outScene) _outScene = Scene::create();
    return _inScene != _outScene;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // Nothing takes touches while scenes swap.
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    _outScene->onExit();
    // The incoming scene was already entered in onEnter(), so on a hand-over it only needs the
    // finishing call; otherwise it gets the full exit pair.
    if (_handsOver) {
        _inScene->onEnterTransitionDidFinish();
    } else {
        _inScene->onExitTransitionDidStart();
        _inScene->onExit();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    _outScene->cleanup();
    if (!_handsOver) _inScene->cleanup();
}

void TransitionScene::finish() {
    _inScene->setVisible(true);
    _outScene->setVisible(false);
    // The switch happens on the next frame, after the current step is over.
    schedule(
        [this](float) {
            unschedule("pm.transition.finish");
            // A transition that another one replaced meanwhile hands over nothing.
            if (Director::getInstance()->getRunningScene() == this)
                Director::getInstance()->replaceScene(_inScene);
        },
        "pm.transition.finish");
}

void TransitionScene::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (_isInSceneOnTop) {
        _outScene->visit(renderer, parentTransform, parentFlags);
        _inScene->visit(renderer, parentTransform, parentFlags);
    } else {
        _inScene->visit(renderer, parentTransform, parentFlags);
        _outScene->visit(renderer, parentTransform, parentFlags);
    }
    // Own children come last, which puts the fade layer over both scenes.
    Scene::visit(renderer, parentTransform, parentFlags);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return makeAutoreleased<TransitionFade>(
        [&](TransitionFade* t) { return t->initWithDuration(duration, scene, color); });
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    _color = color;
    return true;
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    LayerColor* layer = LayerColor::create(Color4B(_color, 0));
    _inScene->setVisible(false);
    addChild(layer, 2, kFadeLayerTag);
    Scene* in = _inScene;
    Scene* out = _outScene;
    // With a duration of 1 the layer turns opaque over 0.5 s, the scenes swap while it covers
    // them, and it clears over the other 0.5 s.
    layer->runAction(Sequence::create(FadeIn::create(_duration / 2), CallFunc::create([in, out]() {
                                          in->setVisible(true);
                                          out->setVisible(false);
                                      }),
                                      FadeOut::create(_duration / 2),
                                      CallFunc::create([this]() { finish(); }), nullptr));
}

void TransitionFade::onExit() {
    TransitionScene::onExit();
    // onEnter() adds a new layer each time, so the old one is taken off here.
    removeChildByTag(kFadeLayerTag, false);
}

}  // namespace pm
