#include "engine/physics/PhysicsScene.h"

#include <climits>

namespace pm {

PhysicsScene* PhysicsScene::create() {
    return makeAutoreleased<PhysicsScene>(&PhysicsScene::init);
}

bool PhysicsScene::init() {
    return Scene::init();
}

void PhysicsScene::onEnter() {
    Scene::onEnter();
    // Last in the frame, so the step sees every node moved by this frame's updates.
    scheduleUpdateWithPriority(INT_MAX);
}

void PhysicsScene::onExit() {
    unscheduleUpdate();
    Scene::onExit();
}

void PhysicsScene::update(float) {
    _world.step();
}

PhysicsWorld* PhysicsWorld::forNode(Node* node) {
    for (Node* n = node; n; n = n->getParent()) {
        if (auto* scene = dynamic_cast<PhysicsScene*>(n)) return scene->getPhysicsWorld();
    }
    return nullptr;
}

}  // namespace pm
