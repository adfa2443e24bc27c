#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace pm {

class Node;
class PhysicsBody;
class PhysicsWorld;

// Surface of a shape. Restitution and friction of two touching shapes combine by multiplying.
struct PhysicsMaterial {
    float density = 0.1f;      // mass per square point
    float restitution = 0.5f;  // bounciness, 0..1
    float friction = 0.5f;
    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float density_, float restitution_, float friction_)
        : density(density_), restitution(restitution_), friction(friction_) {}
};

constexpr PhysicsMaterial PHYSICSBODY_MATERIAL_DEFAULT{0.1f, 0.5f, 0.5f};

// One collision shape of a body (owned by it).
class PhysicsShape {
public:
    enum class Type { CIRCLE, EDGESEGMENT, EDGECHAIN };
    Type getType() const { return _type; }
    PhysicsBody* getBody() const { return _body; }
    const PhysicsMaterial& getMaterial() const { return _material; }

private:
    friend class PhysicsBody;
    PhysicsShape(Type type, PhysicsBody* body, const PhysicsMaterial& material)
        : _type(type), _body(body), _material(material) {}
    Type _type;
    PhysicsBody* _body;
    PhysicsMaterial _material;
};

// A rigid body. Circles make dynamic bodies (mass = density x area); edges make static ones.
// Attach it to a node with PhysicsWorld::addBody: from then on the node follows the body each frame,
// and moving the node by hand moves the body. Positions are in world (scene) points; rotations
// follow the engine's clockwise degrees on the node.
class PhysicsBody : public Ref {
public:
    // A dynamic circle body centred on (offset from) the node's anchor.
    static PhysicsBody* createCircle(float radius,
                                     const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                     const Vec2& offset = Vec2::ZERO);
    // A static segment from a to b (node space), `border` points thick.
    static PhysicsBody* createEdgeSegment(const Vec2& a, const Vec2& b,
                                          const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                          float border = 1);
    // A static open chain through `count` points (node space): count - 1 segments.
    static PhysicsBody* createEdgeChain(const Vec2* points, int count,
                                        const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                        float border = 1);
    ~PhysicsBody() override;

    // The node this body moves, or null.
    Node* getNode() const;
    // The world the body is in, or null.
    PhysicsWorld* getWorld() const { return _world; }
    // Takes the body out of its world (deferred to the end of a step in progress); the node stays.
    void removeFromWorld();
    const std::vector<PhysicsShape*>& getShapes() const { return _shapes; }

    bool isDynamic() const { return _dynamic; }
    // Position of the body's centre in world points.
    Vec2 getPosition() const;
    void setPosition(const Vec2& position);
    // Rotation in clockwise degrees.
    float getRotation() const;

    void setVelocity(const Vec2& velocity);
    Vec2 getVelocity() const;
    // Angular velocity in radians per second, counter-clockwise positive.
    void setAngularVelocity(float radiansPerSecond);
    float getAngularVelocity() const;
    // Adds impulse / mass to the velocity; an offset from the centre also spins the body.
    void applyImpulse(const Vec2& impulse, const Vec2& offset = Vec2::ZERO);
    // Infinite for static bodies.
    float getMass() const;
    void setMass(float mass);
    float getMoment() const;

    // Fraction of speed lost per second (0.01 loses 1 % a second).
    void setLinearDamping(float damping) { _linearDamping = damping; }
    float getLinearDamping() const { return _linearDamping; }
    // Spin is clamped to +-limit radians per second; 0 means no limit.
    void setAngularVelocityLimit(float radiansPerSecond) { _angularVelocityLimit = radiansPerSecond; }
    float getAngularVelocityLimit() const { return _angularVelocityLimit; }
    // Speed is clamped to the limit in points per second; 0 means no limit.
    void setVelocityLimit(float pointsPerSecond) { _velocityLimit = pointsPerSecond; }
    float getVelocityLimit() const { return _velocityLimit; }
    void setGravityEnable(bool enable) { _gravityEnabled = enable; }
    bool isGravityEnabled() const { return _gravityEnabled; }
    // When false the body never turns.
    void setRotationEnable(bool enable);
    bool isRotationEnabled() const { return _rotationEnabled; }

    // Which categories this body belongs to, which it collides with, and which contacts with it are
    // reported to contact listeners (reported when each body's test mask meets the other's category).
    void setCategoryBitmask(uint32_t mask);
    uint32_t getCategoryBitmask() const { return _category; }
    void setCollisionBitmask(uint32_t mask);
    uint32_t getCollisionBitmask() const { return _collision; }
    void setContactTestBitmask(uint32_t mask) { _contactTest = mask; }
    uint32_t getContactTestBitmask() const { return _contactTest; }

    struct Impl;
    Impl* impl() const { return _impl.get(); }

private:
    friend class PhysicsWorld;
    friend struct RefFactory;
    PhysicsBody();
    void updateFilter();
    std::unique_ptr<Impl> _impl;
    PhysicsWorld* _world = nullptr;
    std::vector<PhysicsShape*> _shapes;
    bool _dynamic = false;
    float _linearDamping = 0;
    float _angularVelocityLimit = 0;
    float _velocityLimit = 0;
    bool _gravityEnabled = true;
    bool _rotationEnabled = true;
    uint32_t _category = 0xFFFFFFFFu;
    uint32_t _collision = 0xFFFFFFFFu;
    uint32_t _contactTest = 0;
};

}  // namespace pm
