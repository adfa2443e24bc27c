/*
 * Implements the clock and target handling shared by the actions. An action is started with
 * startWithTarget(), stepped until isDone() and then stopped; step() turns time into progress and
 * passes it to update(), where subclasses do their work. RepeatForever instead steps an inner
 * action and restarts it when it finishes.
 */
#include "engine/actions/Action.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/2d/Node.h"

namespace pm {

void Action::startWithTarget(Node* target) {
    _originalTarget = _target = target;
}

// A null _target marks a stopped action; Sequence and Repeat test it after running their children.
// _originalTarget is kept.
void Action::stop() {
    _target = nullptr;
}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float d) {
    _duration = d;
    _elapsed = 0;
    _firstTick = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0;
    } else {
        _elapsed += dt;
    }
    // The floor on the divisor avoids dividing by zero, and the clamp holds an overshooting last
    // frame at 1: 1.2 s into a 1 s action gives t = 1.
    float t = _elapsed / std::max(_duration, FLT_EPSILON);
    update(std::max(0.0f, std::min(1.0f, t)));
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    _done = true;
    update(1);
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    return makeAutoreleased<RepeatForever>([&](RepeatForever* r) { r->_inner = action; });
}

RepeatForever::~RepeatForever() = default;

RepeatForever* RepeatForever::clone() const {
    return create(_inner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    _inner->step(dt);
    if (_inner->isDone()) {
        float duration = _inner->getDuration();
        float diff = _inner->getElapsed() - duration;
        // For a 1 s action stepped to 2.6 s, diff is 1.6 and is cut to 0.6. A zero duration skips
        // fmod, which would give NaN.
        if (duration > 0 && diff > duration) diff = std::fmod(diff, duration);
        _inner->startWithTarget(_target);
        // The restart's first tick is spent at t = 0, then the overshoot carries over.
        _inner->step(0);
        _inner->step(diff);
    }
}

void RepeatForever::stop() {
    _inner->stop();
    ActionInterval::stop();
}

}  // namespace pm
