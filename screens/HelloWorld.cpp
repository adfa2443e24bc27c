#include "screens/HelloWorld.h"

#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"

pm::Scene* HelloWorld::createScene() {
    pm::Scene* scene = pm::Scene::create();
    if (!scene) return nullptr;
    if (HelloWorld* layer = HelloWorld::create()) scene->addChild(layer);
    return scene;
}

HelloWorld* HelloWorld::create() {
    auto* layer = new HelloWorld();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool HelloWorld::init() {
    if (!pm::Layer::init()) return false;
    const pm::Size win = pm::Director::getInstance()->getWinSize();
    if (pm::LabelTTF* title = pm::LabelTTF::create("Pellomar", "fonts/FZCuYuan-M03S.ttf", 48)) {
        title->setPosition(pm::Vec2(win.width * 0.5f, win.height * 0.5f));
        addChild(title);
    }
    return true;
}
