/*
 * Reshapes the progress of an interval action without changing how long it lasts. The wrapper
 * keeps the clock: its step() yields t, update() bends t with ease(), and the inner action gets
 * the result through update(), not step(), so its own elapsed time stays at 0. The curves are
 * plain functions of t, and two macros generate the classes that differ only in curve and reverse.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

namespace pm {

namespace tweenfunc {

float easeIn(float t, float rate) {
    return std::pow(t, rate);
}
// Rate 2 gives about 0.71 at t = 0.5, where easeIn gives 0.25. The rate must not be 0, as it is a
// divisor.
float easeOut(float t, float rate) {
    return std::pow(t, 1 / rate);
}
// Doubling t gives each half its own range. With rate 2, t = 0.25 yields 0.125 and t = 0.75 yields
// 0.875; both halves meet at 0.5.
float easeInOut(float t, float rate) {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2 - t, rate);
}
float sineEaseIn(float t) {
    return 1 - std::cos(t * float(M_PI_2));
}
float sineEaseOut(float t) {
    return std::sin(t * float(M_PI_2));
}

// The pieces are parabolas that join at a height of 1, because 7.5625 is 2.75 squared. The first
// climbs from 0 to 1 at t = 1/2.75; the later ones dip to 0.75, 0.9375 and 0.984375 at the t
// subtracted in them.
float bounceEaseOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float bounceEaseIn(float t) {
    return 1 - bounceEaseOut(1 - t);
}
float bounceEaseInOut(float t) {
    if (t < 0.5f) return bounceEaseIn(t * 2) * 0.5f;
    return bounceEaseOut(t * 2 - 1) * 0.5f + 0.5f;
}

}  // namespace tweenfunc

ActionEase::~ActionEase() = default;

// The inner action is shared, not cloned, so it must not run elsewhere at the same time.
bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    initWithDuration(action->getDuration());
    _inner = action;
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

// The inner action is stopped too, so it can undo its temporary changes, as Blink does with
// visibility.
void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    _inner->update(ease(t));
}

// clone() copies the inner action as well, since that holds the state of its own run. reverse() is
// null when the inner action has no reverse.
#define PM_EASE_RATE(Name, Fn, Rev)                                               \
    Name* Name::create(ActionInterval* action, float rate) {                      \
        if (!action) return nullptr;                                              \
        return makeAutoreleased<Name>([&](Name* e) {                              \
            e->initWithAction(action);                                            \
            e->_rate = rate;                                                      \
        });                                                                       \
    }                                                                             \
    float Name::ease(float t) const {                                             \
        return tweenfunc::Fn(t, _rate);                                           \
    }                                                                             \
    Name* Name::clone() const {                                                   \
        return create(_inner->clone(), _rate);                                    \
    }                                                                             \
    ActionEase* Name::reverse() const {                                           \
        ActionInterval* r = _inner->reverse();                                    \
        return r ? static_cast<ActionEase*>(Rev::create(r, 1 / _rate)) : nullptr; \
    }

PM_EASE_RATE(EaseIn, easeIn, EaseOut)
PM_EASE_RATE(EaseOut, easeOut, EaseIn)

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    if (!action) return nullptr;
    return makeAutoreleased<EaseInOut>([&](EaseInOut* e) {
        e->initWithAction(action);
        e->_rate = rate;
    });
}
float EaseInOut::ease(float t) const {
    return tweenfunc::easeInOut(t, _rate);
}
EaseInOut* EaseInOut::clone() const {
    return create(_inner->clone(), _rate);
}
// The curve is symmetric about its midpoint, so the reverse keeps the same class and rate.
ActionEase* EaseInOut::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? create(r, _rate) : nullptr;
}

#define PM_EASE_PLAIN(Name, Fn, Rev)                                   \
    Name* Name::create(ActionInterval* action) {                       \
        if (!action) return nullptr;                                   \
        return makeAutoreleased<Name>(&Name::initWithAction, action);  \
    }                                                                  \
    float Name::ease(float t) const {                                  \
        return tweenfunc::Fn(t);                                       \
    }                                                                  \
    Name* Name::clone() const {                                        \
        return create(_inner->clone());                                \
    }                                                                  \
    ActionEase* Name::reverse() const {                                \
        ActionInterval* r = _inner->reverse();                         \
        return r ? static_cast<ActionEase*>(Rev::create(r)) : nullptr; \
    }

// The in and out curves satisfy out(t) = 1 - in(1 - t), so swapping them plays the motion
// backwards; bounce in-out is its own mirror.
PM_EASE_PLAIN(EaseSineIn, sineEaseIn, EaseSineOut)
PM_EASE_PLAIN(EaseSineOut, sineEaseOut, EaseSineIn)
PM_EASE_PLAIN(EaseBounceOut, bounceEaseOut, EaseBounceIn)
PM_EASE_PLAIN(EaseBounceIn, bounceEaseIn, EaseBounceOut)
PM_EASE_PLAIN(EaseBounceInOut, bounceEaseInOut, EaseBounceInOut)

}  // namespace pm
