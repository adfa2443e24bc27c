/*
 * Wraps Chipmunk bodies and shapes, turning engine vectors and clockwise degrees into the
 * library's vectors and counter-clockwise radians, and back. A body is built whole before it is
 * handed out: the library body first, then its shapes, then the collision filter laid over them.
 * User-data pointers lead from the library's objects back to the engine's, which is how
 * updateVelocity and the world's contact handlers find them during a step. Static bodies ignore
 * calls that set velocity, mass or spin. The contact listeners at the end choose by body pair
 * which contacts they hear.
 */
#include "engine/physics/PhysicsBody.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/PhysicsImpl.h"

namespace pm {

namespace {

constexpr double kPi = 3.14159265358979323846;

cpVect toCp(const Vec2& v) {
    return cpv(v.x, v.y);
}
Vec2 fromCp(cpVect v) {
    return Vec2(static_cast<float>(v.x), static_cast<float>(v.y));
}
// The library aborts on a non-finite state, so such values are refused at the door.
bool isFinite(const Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Per-body gravity switch, damping and limits on top of the space's own integration.
void updateVelocity(cpBody* cb, cpVect gravity, cpFloat damping, cpFloat dt) {
    auto* body = static_cast<PhysicsBody*>(cpBodyGetUserData(cb));
    if (!body->isGravityEnabled()) gravity = cpvzero;
    float linear = body->getLinearDamping();
    // The space's damping arrives already scaled to dt, so this factor is scaled the same way: a
    // setting of 0.01 gives 0.99^dt, which multiplies up to 0.99 over one second whatever the step
    // length. Settings above 1 count as 1 and stop the body. Chipmunk applies the product to spin
    // as well as to speed.
    if (linear > 0) damping *= std::pow(std::max(0.0, 1.0 - static_cast<double>(linear)), dt);
    cpBodyUpdateVelocity(cb, gravity, damping, dt);
    // Both limits come after the integration, so gravity added in this step is clamped too.
    float spinLimit = body->getAngularVelocityLimit();
    if (spinLimit > 0) {
        cpFloat w = cpBodyGetAngularVelocity(cb);
        cpBodySetAngularVelocity(cb, std::clamp<cpFloat>(w, -spinLimit, spinLimit));
    }
    float speedLimit = body->getVelocityLimit();
    // Shortens the vector but keeps its direction: with a limit of 100, (300, 400) becomes (60,
    // 80).
    if (speedLimit > 0) cpBodySetVelocity(cb, cpvclamp(cpBodyGetVelocity(cb), speedLimit));
}

}  // namespace

PhysicsBody::PhysicsBody() : _impl(std::make_unique<Impl>()) {}

PhysicsBody::~PhysicsBody() {
    // Chipmunk shapes point at their body, so they are freed before it. A world holds a reference
    // to each body in its space, so the shapes have left the space by the time this runs.
    for (cpShape* shape : _impl->shapes)
        cpShapeFree(shape);
    if (_impl->body) cpBodyFree(_impl->body);
    for (PhysicsShape* shape : _shapes)
        delete shape;
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    // Written as a negation so that NaN is refused along with zero and negative radii.
    if (!(radius > 0)) return nullptr;
    return makeAutoreleased<PhysicsBody>([&](PhysicsBody* body) {
        body->_dynamic = true;
        // Density times area: radius 10 at density 0.1 gives about 31.4. The moment below follows
        // from this mass and grows with the offset, since the circle then swings around the body's
        // centre.
        double mass = material.density * kPi * radius * radius;
        if (!(mass > 0)) mass = 1;  // a massless dynamic body cannot be simulated
        cpBody* cb = cpBodyNew(mass, cpMomentForCircle(mass, 0, radius, toCp(offset)));
        cpBodySetUserData(cb, body);
        cpBodySetVelocityUpdateFunc(cb, updateVelocity);
        body->_impl->body = cb;
        cpShape* shape = cpCircleShapeNew(cb, radius, toCp(offset));
        auto* ours = new PhysicsShape(PhysicsShape::Type::CIRCLE, body, material);
        cpShapeSetUserData(shape, ours);
        cpShapeSetElasticity(shape, material.restitution);
        cpShapeSetFriction(shape, material.friction);
        body->_impl->shapes.push_back(shape);
        body->_shapes.push_back(ours);
        // Has to follow the push into the shape list, because updateFilter() reaches only shapes
        // listed there.
        body->updateFilter();
    });
}

PhysicsBody* PhysicsBody::createEdgeSegment(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                                            float border) {
    Vec2 points[2] = {a, b};
    PhysicsBody* body = createEdgeChain(points, 2, material, border);
    if (body) {
        // The chain maker labels its shapes EDGECHAIN, so the single segment is relabelled here.
        for (PhysicsShape* shape : body->_shapes)
            shape->_type = PhysicsShape::Type::EDGESEGMENT;
    }
    return body;
}

PhysicsBody* PhysicsBody::createEdgeChain(const Vec2* points, int count, const PhysicsMaterial& material,
                                          float border) {
    if (!points || count < 2) return nullptr;
    return makeAutoreleased<PhysicsBody>([&](PhysicsBody* body) {
        cpBody* cb = cpBodyNewStatic();
        cpBodySetUserData(cb, body);
        body->_impl->body = cb;
        // Chipmunk wants the distance from the centre line, half the thickness: a border of 1
        // gives 0.5. Negative borders count as 0.
        double radius = std::max(0.0f, border) / 2;
        for (int i = 0; i + 1 < count; ++i) {
            cpShape* shape = cpSegmentShapeNew(cb, toCp(points[i]), toCp(points[i + 1]), radius);
            // Neighbours keep a body sliding along the chain from catching on the joints.
            cpVect prev = toCp(i > 0 ? points[i - 1] : points[i]);
            // At either end of the chain the segment's own end point is passed, which gives a zero
            // direction and so no neighbour on that side.
            cpVect next = toCp(i + 2 < count ? points[i + 2] : points[i + 1]);
            cpSegmentShapeSetNeighbors(shape, prev, next);
            auto* ours = new PhysicsShape(PhysicsShape::Type::EDGECHAIN, body, material);
            cpShapeSetUserData(shape, ours);
            cpShapeSetElasticity(shape, material.restitution);
            cpShapeSetFriction(shape, material.friction);
            body->_impl->shapes.push_back(shape);
            body->_shapes.push_back(ours);
        }
        body->updateFilter();
    });
}

Node* PhysicsBody::getNode() const {
    return _impl->node.get();
}

void PhysicsBody::removeFromWorld() {
    if (_world) _world->removeBody(this);
}

Vec2 PhysicsBody::getPosition() const {
    return fromCp(cpBodyGetPosition(_impl->body));
}

void PhysicsBody::setPosition(const Vec2& position) {
    if (!isFinite(position)) return;
    cpBodySetPosition(_impl->body, toCp(position));
    // Stepping does not refresh the collision index for static shapes, so they would still be hit
    // at the old place. Outside a space there is no index to refresh.
    if (!_dynamic && _impl->inSpace) cpSpaceReindexShapesForBody(cpBodyGetSpace(_impl->body), _impl->body);
}

float PhysicsBody::getRotation() const {
    return -radiansToDegrees(static_cast<float>(cpBodyGetAngle(_impl->body)));
}

void PhysicsBody::setVelocity(const Vec2& velocity) {
    if (_dynamic && isFinite(velocity)) cpBodySetVelocity(_impl->body, toCp(velocity));
}

Vec2 PhysicsBody::getVelocity() const {
    return fromCp(cpBodyGetVelocity(_impl->body));
}

void PhysicsBody::setAngularVelocity(float radiansPerSecond) {
    if (_dynamic && std::isfinite(radiansPerSecond)) cpBodySetAngularVelocity(_impl->body, radiansPerSecond);
}

float PhysicsBody::getAngularVelocity() const {
    return static_cast<float>(cpBodyGetAngularVelocity(_impl->body));
}

void PhysicsBody::applyImpulse(const Vec2& impulse, const Vec2& offset) {
    if (!_dynamic || !isFinite(impulse) || !isFinite(offset)) return;
    // The offset is added without turning it by the body's angle, so it is measured along the
    // world axes.
    cpVect at = cpvadd(cpBodyGetPosition(_impl->body), toCp(offset));
    cpBodyApplyImpulseAtWorldPoint(_impl->body, toCp(impulse), at);
}

float PhysicsBody::getMass() const {
    return _dynamic ? static_cast<float>(cpBodyGetMass(_impl->body)) : INFINITY;
}

void PhysicsBody::setMass(float mass) {
    if (!_dynamic || !(mass > 0)) return;
    cpFloat old = cpBodyGetMass(_impl->body);
    cpFloat moment = cpBodyGetMoment(_impl->body);
    cpBodySetMass(_impl->body, mass);
    // The moment is proportional to mass: going from mass 2 to 4 turns a moment of 50 into 100.
    // With rotation disabled it stays infinite, and setRotationEnable(true) later works it out
    // from the new mass.
    if (_rotationEnabled && std::isfinite(moment)) cpBodySetMoment(_impl->body, moment * mass / old);
}

float PhysicsBody::getMoment() const {
    return static_cast<float>(cpBodyGetMoment(_impl->body));
}

void PhysicsBody::setRotationEnable(bool enable) {
    if (!_dynamic || enable == _rotationEnabled) return;
    _rotationEnabled = enable;
    if (!enable) {
        // An infinite moment keeps torque from changing the spin but would let existing spin run
        // on, so that is cleared as well.
        cpBodySetMoment(_impl->body, INFINITY);
        cpBodySetAngularVelocity(_impl->body, 0);
        return;
    }
    cpFloat moment = 0;
    cpFloat mass = cpBodyGetMass(_impl->body);
    for (cpShape* shape : _impl->shapes) {
        // The circle getters are valid because dynamic bodies are made only by createCircle;
        // another dynamic shape type would need its own moment here.
        moment += cpMomentForCircle(mass, 0, cpCircleShapeGetRadius(shape), cpCircleShapeGetOffset(shape));
    }
    cpBodySetMoment(_impl->body, moment > 0 ? moment : 1);
}

void PhysicsBody::setCategoryBitmask(uint32_t mask) {
    _category = mask;
    updateFilter();
}

void PhysicsBody::setCollisionBitmask(uint32_t mask) {
    _collision = mask;
    updateFilter();
}

void PhysicsBody::updateFilter() {
    for (cpShape* shape : _impl->shapes)
        cpShapeSetFilter(shape, cpShapeFilterNew(CP_NO_GROUP, _category, _collision));
}

EventListenerPhysicsContact* EventListenerPhysicsContact::create() {
    return makeAutoreleased<EventListenerPhysicsContact>();
}

bool EventListenerPhysicsContact::hitTest(PhysicsBody*, PhysicsBody*) const {
    return true;
}

EventListenerPhysicsContactWithBodies* EventListenerPhysicsContactWithBodies::create(PhysicsBody* a,
                                                                                     PhysicsBody* b) {
    return makeAutoreleased<EventListenerPhysicsContactWithBodies>(
        [&](EventListenerPhysicsContactWithBodies* l) {
            // The listener holds references to both bodies, so neither address can be reused by
            // another body while it compares them.
            l->_a = a;
            l->_b = b;
        });
}

bool EventListenerPhysicsContactWithBodies::hitTest(PhysicsBody* a, PhysicsBody* b) const {
    // The library decides which shape comes first in a contact, so both orders must match.
    return (a == _a.get() && b == _b.get()) || (a == _b.get() && b == _a.get());
}

}  // namespace pm
