#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/physics/PhysicsBody.h"

namespace pm {

class Node;

// Two shapes that started or stopped touching.
class PhysicsContact {
public:
    PhysicsContact(PhysicsShape* a, PhysicsShape* b, const Vec2& point) : _a(a), _b(b), _point(point) {}
    PhysicsShape* getShapeA() const { return _a; }
    PhysicsShape* getShapeB() const { return _b; }
    // First contact point in world points (zero on separation).
    const Vec2& getContactPoint() const { return _point; }

private:
    PhysicsShape* _a;
    PhysicsShape* _b;
    Vec2 _point;
};

// Hears contacts between bodies whose contact test masks ask for them. Register it with
// PhysicsWorld::addContactListener; it hears nothing while its node is off-stage.
class EventListenerPhysicsContact : public Ref {
public:
    static EventListenerPhysicsContact* create();
    // Called when two shapes first touch; returning false lets them pass through until they part.
    std::function<bool(PhysicsContact&)> onContactBegin;
    // Called when two shapes that touched part.
    std::function<void(PhysicsContact&)> onContactSeparate;
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // Whether this listener is told about a contact between these two bodies.
    virtual bool hitTest(PhysicsBody* a, PhysicsBody* b) const;

protected:
    friend struct RefFactory;
    EventListenerPhysicsContact() = default;

private:
    bool _enabled = true;
};

// Hears only contacts between one pair of bodies (in either order).
class EventListenerPhysicsContactWithBodies : public EventListenerPhysicsContact {
public:
    static EventListenerPhysicsContactWithBodies* create(PhysicsBody* a, PhysicsBody* b);
    bool hitTest(PhysicsBody* a, PhysicsBody* b) const override;

private:
    RefPtr<PhysicsBody> _a, _b;
};

}  // namespace pm
