#pragma once

#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"

namespace pm {

class Node;

// The rigid-body world of a physics scene. Bodies and listeners are retained by the world.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();

    // The world of the nearest physics scene above (or at) `node`, or null.
    static PhysicsWorld* forNode(Node* node);

    // Points per second squared; default (0, -98).
    void setGravity(const Vec2& gravity);
    Vec2 getGravity() const;

    // Adds a body, moving `node` with it when given (the body starts where the node is). A body whose
    // node leaves the running scene is taken out of the world; one whose node has not entered yet waits.
    void addBody(PhysicsBody* body, Node* node = nullptr);
    // Takes a body out (at the end of a step in progress).
    void removeBody(PhysicsBody* body);
    void removeAllBodies();
    // The body attached to `node`, or null.
    PhysicsBody* getBody(Node* node) const;
    const Vector<PhysicsBody*>& getAllBodies() const { return _bodies; }

    // Contact listeners, silent while `node` (when given) is not running.
    void addContactListener(EventListenerPhysicsContact* listener, Node* node = nullptr);
    void removeContactListener(EventListenerPhysicsContact* listener);

    // Seconds simulated by each step(): the scene steps once a frame, whatever the frame took.
    void setFixedStep(float seconds) { _fixedStep = seconds; }
    float getFixedStep() const { return _fixedStep; }
    // Sub-steps per step; more is more accurate for fast bodies.
    void setSubsteps(int substeps) { _substeps = substeps < 1 ? 1 : substeps; }
    int getSubsteps() const { return _substeps; }
    // One fixed step: nodes moved by hand push their bodies, the world advances, bodies move their nodes.
    void step();
    // Advances by `dt` seconds (split into the sub-steps).
    void step(float dt);

    struct Impl;
    Impl* impl() const { return _impl.get(); }

    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

private:
    friend class PhysicsBody;
    void flushRemovals();
    void attach(PhysicsBody* body);
    void detach(PhysicsBody* body);
    std::unique_ptr<Impl> _impl;
    Vector<PhysicsBody*> _bodies;
    std::vector<PhysicsBody*> _pendingRemoval;
    float _fixedStep = 1.0f / 60;
    int _substeps = 1;
    bool _locked = false;
};

}  // namespace pm
