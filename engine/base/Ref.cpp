/*
 * Implements manual reference counting and the pool that delays a release. autorelease() leaves
 * the count unchanged and only queues the object, so clear() later drops the reference its caller
 * gave up.
 */
#include "engine/base/Ref.h"

#include <cassert>

namespace pm {

Ref::~Ref() = default;

void Ref::retain() {
    ++_referenceCount;
}

void Ref::release() {
    assert(_referenceCount > 0);
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

AutoreleasePool* AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return &pool;
}

void AutoreleasePool::addObject(Ref* object) {
    // Duplicates are kept: an object added twice is released twice, so it needs two references to
    // give.
    _objects.push_back(object);
}

void AutoreleasePool::clear() {
    // Releasing can run destructors that autorelease again; those wait for the next drain.
    std::vector<Ref*> batch;
    batch.swap(_objects);
    for (Ref* o : batch)
        o->release();
}

bool AutoreleasePool::contains(Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace pm
