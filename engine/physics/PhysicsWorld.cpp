/*
 * Ties engine nodes to a Chipmunk space. Each step first pushes nodes changed by hand into their
 * bodies, then advances the space, then applies queued additions and removals, and last writes
 * dynamic bodies back to their nodes. Contacts reach listeners through two Chipmunk callbacks that
 * run while the space steps or a shape leaves it. Chipmunk's space must not gain or lose bodies in
 * mid-step, so _locked makes addBody and removeBody queue their work until flushRemovals.
 */
#include "engine/physics/PhysicsWorld.h"

#include <chipmunk/chipmunk.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/2d/Node.h"
#include "engine/physics/internal/PhysicsImpl.h"

namespace pm {

namespace {

// Used for both points and degrees: a smaller difference between node and last sync counts as no
// change.
constexpr float kSyncEpsilon = 1e-4f;

// The system's Chipmunk is built with its debug checks, so its first space prints a banner on
// standard output: a player's terminal and a script reading the program's output see none of it.
cpSpace* newSpaceQuietly() {
#if defined(__EMSCRIPTEN__)
    return cpSpaceNew();  // the page builds Chipmunk itself, without them
#else
    // Shared by all worlds, so only the first space goes through the redirection below.
    static bool bannerDue = true;
    if (!bannerDue) return cpSpaceNew();
    bannerDue = false;
    // Text the program has already buffered must go out now, or it would follow the banner into
    // /dev/null.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // If the redirection can't be set up, the space is still made and the banner simply shows.
    if (saved < 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0) {
        if (saved >= 0) close(saved);
        if (null >= 0) close(null);
        return cpSpaceNew();
    }
    cpSpace* space = cpSpaceNew();
    // The banner may still sit in the stdio buffer; flushed after the restore, it would appear on
    // the real output.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(null);
    return space;
#endif
}

cpVect toCp(const Vec2& v) {
    return cpv(v.x, v.y);
}
Vec2 fromCp(cpVect v) {
    return Vec2(static_cast<float>(v.x), static_cast<float>(v.y));
}

// Where the node's anchor is in world points, and its rotation in clockwise degrees relative to the world.
Vec2 nodeWorldPosition(const Node* node) {
    const Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Sums the ancestors' rotations without the node's own, which callers add or subtract: a parent at
// 10 under a grandparent at 20 gives 30.
float parentWorldRotation(const Node* node) {
    float degrees = 0;
    for (const Node* p = node->getParent(); p; p = p->getParent())
        degrees += p->getRotation();
    return degrees;
}

// Both directions must match. With category 1 and test 2 against category 2 and test 1, 1 & 1 and
// 2 & 2 are both nonzero, so the contact is reported. The default test mask of 0 reports nothing.
bool masksAgree(const PhysicsBody* a, const PhysicsBody* b) {
    return (a->getCategoryBitmask() & b->getContactTestBitmask()) != 0 &&
           (b->getCategoryBitmask() & a->getContactTestBitmask()) != 0;
}

}  // namespace

struct PhysicsWorld::Impl {
    cpSpace* space = nullptr;
    struct ListenerEntry {
        RefPtr<EventListenerPhysicsContact> listener;
        RefPtr<Node> node;
    };
    // Kept in order of registration, which is also the order of the calls.
    std::vector<ListenerEntry> listeners;
    Vector<PhysicsBody*> pendingAdd;  // added while the world steps
    // Set while the world is torn down, so that shapes leaving the space report no separations.
    bool destroying = false;

    // Listeners that hear a contact between a and b now.
    std::vector<RefPtr<EventListenerPhysicsContact>> hearing(PhysicsBody* a, PhysicsBody* b) const {
        // The result holds its own references, so a callback may unregister any listener, itself
        // included, without upsetting the caller's loop.
        std::vector<RefPtr<EventListenerPhysicsContact>> result;
        for (const ListenerEntry& e : listeners) {
            if (!e.listener->isEnabled()) continue;
            // An entry without a node is not tied to any stage and passes this test.
            if (e.node && !e.node->isRunning()) continue;
            if (e.listener->hitTest(a, b)) result.push_back(e.listener);
        }
        return result;
    }

    // Called by Chipmunk when two shapes start touching. cpTrue lets them collide as usual;
    // cpFalse makes Chipmunk ignore the pair until they part.
    static cpBool begin(cpArbiter* arb, cpSpace*, cpDataPointer data) {
        auto* self = static_cast<Impl*>(data);
        CP_ARBITER_GET_SHAPES(arb, sa, sb);
        auto* shapeA = static_cast<PhysicsShape*>(cpShapeGetUserData(sa));
        auto* shapeB = static_cast<PhysicsShape*>(cpShapeGetUserData(sb));
        if (self->destroying || !shapeA || !shapeB) return cpTrue;
        PhysicsBody* a = shapeA->getBody();
        PhysicsBody* b = shapeB->getBody();
        if (!masksAgree(a, b)) return cpTrue;
        auto hearers = self->hearing(a, b);
        if (hearers.empty()) return cpTrue;
        cpArbiterSetUserData(arb, self);  // separation is reported only for reported beginnings
        Vec2 point;
        if (cpArbiterGetCount(arb) > 0) point = fromCp(cpArbiterGetPointA(arb, 0));
        PhysicsContact contact(shapeA, shapeB, point);
        bool collide = true;
        for (auto& listener : hearers) {
            // One refusal is enough to let the shapes pass through, but the remaining listeners
            // are still called.
            if (listener->onContactBegin && !listener->onContactBegin(contact)) collide = false;
        }
        return collide ? cpTrue : cpFalse;
    }

    // Chipmunk also calls this when a touching shape is removed from the space, so listeners can
    // run from detach, outside a step. They are looked up afresh: one enabled since the beginning
    // hears the end, one disabled since does not.
    static void separate(cpArbiter* arb, cpSpace*, cpDataPointer data) {
        auto* self = static_cast<Impl*>(data);
        if (self->destroying || cpArbiterGetUserData(arb) != self) return;
        CP_ARBITER_GET_SHAPES(arb, sa, sb);
        auto* shapeA = static_cast<PhysicsShape*>(cpShapeGetUserData(sa));
        auto* shapeB = static_cast<PhysicsShape*>(cpShapeGetUserData(sb));
        if (!shapeA || !shapeB) return;
        PhysicsContact contact(shapeA, shapeB, Vec2::ZERO);
        for (auto& listener : self->hearing(shapeA->getBody(), shapeB->getBody())) {
            if (listener->onContactSeparate) listener->onContactSeparate(contact);
        }
    }
};

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {
    _impl->space = newSpaceQuietly();
    cpSpaceSetGravity(_impl->space, cpv(0, -98));
    // The default handler serves pairs that have no handler of their own; its userData comes back
    // as the data argument of begin and separate.
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(_impl->space);
    handler->beginFunc = &Impl::begin;
    handler->separateFunc = &Impl::separate;
    handler->userData = _impl.get();
}

// Silences contacts first, then takes the bodies out. The local vectors keep each body alive until
// it has been forgotten, and the block releases them before the space is freed.
PhysicsWorld::~PhysicsWorld() {
    _impl->destroying = true;
    _impl->listeners.clear();
    // Bodies the game still holds outlive the world: they forget it and their nodes.
    auto forget = [](PhysicsBody* body) {
        body->_world = nullptr;
        body->impl()->node = nullptr;
    };
    {
        Vector<PhysicsBody*> waiting = std::move(_impl->pendingAdd);
        for (PhysicsBody* body : waiting)
            forget(body);
        _pendingRemoval.clear();
        Vector<PhysicsBody*> bodies = std::move(_bodies);
        for (PhysicsBody* body : bodies) {
            detach(body);
            forget(body);
        }
    }
    cpSpaceFree(_impl->space);
}

void PhysicsWorld::setGravity(const Vec2& gravity) {
    cpSpaceSetGravity(_impl->space, toCp(gravity));
}

Vec2 PhysicsWorld::getGravity() const {
    return fromCp(cpSpaceGetGravity(_impl->space));
}

// Also moves a body over from another world. A body given no node keeps the position it already
// has.
void PhysicsWorld::addBody(PhysicsBody* body, Node* node) {
    if (!body) return;
    if (body->_world && body->_world != this) body->_world->removeBody(body);
    PhysicsBody::Impl* bi = body->impl();
    bi->node = node;
    bi->nodeEntered = false;
    // Makes the next step copy the node's position and rotation to the body, whatever was synced
    // for an earlier node.
    bi->synced = false;
    if (body->_world == this) {
        // Already here (or on its way out): keep it, with the new node.
        _pendingRemoval.erase(std::remove(_pendingRemoval.begin(), _pendingRemoval.end(), body),
                              _pendingRemoval.end());
        // Since its entry was dropped above, a body removed and added again during one step stays
        // in the world.
        return;
    }
    body->_world = this;
    if (node) {
        Vec2 p = nodeWorldPosition(node);
        cpBodySetPosition(bi->body, toCp(p));
        // Nodes count clockwise degrees and Chipmunk counter-clockwise radians, hence the sign: 90
        // degrees becomes about -1.57.
        cpBodySetAngle(bi->body, -degreesToRadians(node->getRotation() + parentWorldRotation(node)));
    }
    // The body already counts as belonging to this world, though it enters the space only when the
    // step ends.
    if (_locked) {
        _impl->pendingAdd.pushBack(body);
        return;
    }
    attach(body);
}

void PhysicsWorld::attach(PhysicsBody* body) {
    PhysicsBody::Impl* bi = body->impl();
    cpSpaceAddBody(_impl->space, bi->body);
    for (cpShape* shape : bi->shapes)
        cpSpaceAddShape(_impl->space, shape);
    bi->inSpace = true;
    _bodies.pushBack(body);
}

// During a step this only queues the body, once; otherwise the body leaves at once, whether it was
// waiting or attached.
void PhysicsWorld::removeBody(PhysicsBody* body) {
    if (!body || body->_world != this) return;
    if (_locked) {
        if (std::find(_pendingRemoval.begin(), _pendingRemoval.end(), body) == _pendingRemoval.end())
            _pendingRemoval.push_back(body);
        return;
    }
    // The world's reference may be the last: the body must outlive the bookkeeping below.
    RefPtr<PhysicsBody> keep(body);
    const long pending = _impl->pendingAdd.getIndex(body);
    if (pending >= 0) {
        _impl->pendingAdd.erase(size_t(pending));
    } else {
        const long at = _bodies.getIndex(body);
        // Reached when a separation callback, run by detach below, removes the same body again: it
        // has left _bodies but still names this world.
        if (at < 0) return;
        _bodies.erase(size_t(at));
        detach(body);
    }
    // Cleared only after detach, so listeners told of a separation can still find the body's node
    // and world.
    body->_world = nullptr;
    body->impl()->node = nullptr;
}

// Leaves _bodies alone: the callers take the body off that list themselves.
void PhysicsWorld::detach(PhysicsBody* body) {
    PhysicsBody::Impl* bi = body->impl();
    if (!bi->inSpace) return;
    for (cpShape* shape : bi->shapes)
        cpSpaceRemoveShape(_impl->space, shape);
    cpSpaceRemoveBody(_impl->space, bi->body);
    bi->inSpace = false;
}

void PhysicsWorld::removeAllBodies() {
    // Works on a copy, because removeBody erases from the lists being read.
    std::vector<PhysicsBody*> all(_bodies.begin(), _bodies.end());
    all.insert(all.end(), _impl->pendingAdd.begin(), _impl->pendingAdd.end());
    for (PhysicsBody* body : all)
        removeBody(body);
}

// Searches waiting bodies too, so a body added during a step is found at once. If several share
// the node, the first one found is returned.
PhysicsBody* PhysicsWorld::getBody(Node* node) const {
    if (!node) return nullptr;
    for (PhysicsBody* body : _bodies) {
        if (body->impl()->node.get() == node) return body;
    }
    for (PhysicsBody* body : _impl->pendingAdd) {
        if (body->impl()->node.get() == node) return body;
    }
    return nullptr;
}

void PhysicsWorld::addContactListener(EventListenerPhysicsContact* listener, Node* node) {
    if (!listener) return;
    // Keeps one entry per listener: registering again replaces its node and moves it to the end.
    removeContactListener(listener);
    _impl->listeners.push_back(Impl::ListenerEntry{listener, node});
}

void PhysicsWorld::removeContactListener(EventListenerPhysicsContact* listener) {
    auto& l = _impl->listeners;
    l.erase(std::remove_if(l.begin(), l.end(),
                           [&](const Impl::ListenerEntry& e) { return e.listener == listener; }),
            l.end());
}

// Runs additions before removals, so a body added and then removed within one step ends up outside
// the world.
void PhysicsWorld::flushRemovals() {
    Vector<PhysicsBody*> adds = std::move(_impl->pendingAdd);
    for (PhysicsBody* body : adds)
        attach(body);
    std::vector<PhysicsBody*> removals;
    // Emptied before the loop, since a separation callback may call addBody, which edits
    // _pendingRemoval.
    removals.swap(_pendingRemoval);
    for (PhysicsBody* body : removals)
        removeBody(body);
}

void PhysicsWorld::step() {
    step(_fixedStep);
}

void PhysicsWorld::step(float dt) {
    // A contact callback that calls step gets no nested step.
    if (_locked || dt <= 0) return;

    // Nodes first: one that left the stage drops its body; one moved by hand carries its body along.
    std::vector<PhysicsBody*> gone;
    for (PhysicsBody* body : _bodies) {
        PhysicsBody::Impl* bi = body->impl();
        Node* node = bi->node.get();
        if (!node) continue;
        if (!node->isRunning()) {
            // A node not yet seen running keeps its body in the world; only one that has run and
            // stopped drops it. Removal waits until the loop over _bodies is done.
            if (bi->nodeEntered) gone.push_back(body);
            continue;
        }
        bi->nodeEntered = true;
        Vec2 p = nodeWorldPosition(node);
        float rotation = node->getRotation() + parentWorldRotation(node);
        // A position or angle that is NaN or infinite is not passed to Chipmunk; the body keeps
        // its own.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(rotation)) continue;
        // Compares squares to avoid a root: a shift of 0.001 gives 1e-6, above 1e-8, and counts as
        // moved.
        bool moved = !bi->synced || (p - bi->syncedPosition).lengthSquared() > kSyncEpsilon * kSyncEpsilon;
        bool turned = !bi->synced || std::fabs(rotation - bi->syncedRotation) > kSyncEpsilon;
        if (moved) cpBodySetPosition(bi->body, toCp(p));
        if (turned) cpBodySetAngle(bi->body, -degreesToRadians(rotation));
        if ((moved || turned) && cpBodyGetType(bi->body) == CP_BODY_TYPE_STATIC) {
            // Chipmunk doesn't refresh static shapes while stepping, so without this they would
            // still collide at their old place.
            cpSpaceReindexShapesForBody(_impl->space, bi->body);
        }
    }
    for (PhysicsBody* body : gone)
        removeBody(body);

    _locked = true;
    // With dt 1/60 and 4 sub-steps, each advances 1/240 of a second.
    float sub = dt / static_cast<float>(_substeps);
    for (int i = 0; i < _substeps; ++i)
        cpSpaceStep(_impl->space, sub);
    // Must come before the flush, or removeBody would just queue the bodies again.
    _locked = false;
    flushRemovals();

    for (PhysicsBody* body : _bodies) {
        PhysicsBody::Impl* bi = body->impl();
        Node* node = bi->node.get();
        if (!node || !node->isRunning()) continue;
        if (body->isDynamic()) {
            Vec2 world = fromCp(cpBodyGetPosition(bi->body));
            Node* parent = node->getParent();
            node->setPosition(parent ? parent->convertToNodeSpace(world) : world);
            float degrees = -radiansToDegrees(static_cast<float>(cpBodyGetAngle(bi->body)));
            // Takes the ancestors' share off: a body at 50 degrees under parents totalling 30
            // gives the node 20.
            node->setRotation(degrees - parentWorldRotation(node));
        }
        // Read back from the node, not from the body, so that rounding in the conversions isn't
        // taken for a move by hand at the next step.
        bi->syncedPosition = nodeWorldPosition(node);
        bi->syncedRotation = node->getRotation() + parentWorldRotation(node);
        bi->synced = true;
    }
}

}  // namespace pm
