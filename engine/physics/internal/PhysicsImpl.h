#pragma once

// Private to engine/physics.
#include <chipmunk/chipmunk.h>

#include <vector>

#include "engine/2d/Node.h"
#include "engine/physics/PhysicsBody.h"

namespace pm {

struct PhysicsBody::Impl {
    cpBody* body = nullptr;
    std::vector<cpShape*> shapes;
    bool inSpace = false;
    RefPtr<Node> node;         // moved by the body; retained while attached
    bool nodeEntered = false;  // the node has been seen running
    bool synced = false;       // synced* hold what the node showed after the last step
    Vec2 syncedPosition;
    float syncedRotation = 0;
};

}  // namespace pm
