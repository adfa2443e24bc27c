#pragma once

#include "engine/2d/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace pm {

// A scene that owns a physics world and steps it once a frame, after every node's update.
class PhysicsScene : public Scene {
public:
    static PhysicsScene* create();
    bool init() override;
    PhysicsWorld* getPhysicsWorld() { return &_world; }
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

private:
    PhysicsWorld _world;
};

}  // namespace pm
