/*
 * Gives the overlay tests a bridge whose video answer can be switched and a plain screen that
 * counts its input. SetUp puts the bridge in place, openPlainScreen then builds a scene around a
 * CountingLayer, and that layer's listeners raise the counters as touches and keys come through.
 */
#include "OverlayTestSupport.h"

#include "engine/base/EventDispatcher.h"

namespace overlaytest {

bool VideoActivity::callStatic(const char* method, const char* signature, const std::vector<JavaArg>& args,
                               JavaResult* result) {
    const bool known = RecordingActivity::callStatic(method, signature, args, result);
    // Runs after the base call, so this answer replaces whatever was written to the result before.
    if (std::string(method) == "hasVideo") result->b = video;
    return known;
}

void OverlayTest::SetUp() {
    GameScreenTest::SetUp();
    JavaBridge::setCaller(&m_bridge);
}

CountingLayer* CountingLayer::create() {
    auto* layer = new CountingLayer();
    layer->init();
    layer->autorelease();
    return layer;
}

bool CountingLayer::init() {
    if (!Layer::init()) return false;
    auto* dispatcher = pm::Director::getInstance()->getEventDispatcher();
    auto* touch = pm::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](pm::Touch*, pm::Event*) {
        ++touches;
        // Claims the touch; with swallowing on, nothing behind this layer receives it.
        return true;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(touch, this);
    auto* key = pm::EventListenerKeyboard::create();
    key->onKeyPressed = [this](pm::EventKeyboard::KeyCode, pm::Event*) { ++presses; };
    key->onKeyReleased = [this](pm::EventKeyboard::KeyCode, pm::Event*) { ++keys; };
    dispatcher->addEventListenerWithSceneGraphPriority(key, this);
    return true;
}

CountingLayer* OverlayTest::openPlainScreen() {
    // Clears a running scene first, so a test can open one screen after another.
    freshStage();
    pm::Scene* scene = pm::Scene::create();
    CountingLayer* layer = CountingLayer::create();
    scene->addChild(layer);
    runScene(scene);
    return layer;
}

pm::Vec2 OverlayTest::worldOf(pm::Node* node) {
    const pm::Size size = node->getContentSize();
    return node->convertToWorldSpace(pm::Vec2(size.width / 2, size.height / 2));
}

}  // namespace overlaytest
