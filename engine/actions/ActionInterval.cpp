/*
 * Implements the actions that change a node over time and the ones that combine other actions.
 * Actions such as MoveBy and FadeTo read the node's state in startWithTarget() and derive new
 * values from it in update(), so they must be started with a real node first. Sequence, Spawn and
 * Repeat turn their own t into a t for their children and call the children's update() directly,
 * not step(). A callback in a child may stop the whole action, which is why Sequence and Repeat
 * check _target again after running one.
 */
#include "engine/actions/ActionInterval.h"

#include <cfloat>
#include <cmath>
#include <cstdarg>

#include "engine/2d/Animation.h"
#include "engine/2d/Node.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"

namespace pm {

namespace {
// No-op closing action for one-element sequences.
class ExtraAction : public ActionInstant {
public:
    static ExtraAction* create() { return makeAutoreleased<ExtraAction>(); }
    ExtraAction* clone() const override { return create(); }
    ExtraAction* reverse() const override { return create(); }
};

// Sequences and spawns of many actions nest pairs from the left: ((a, b), c) ...
template <class T>
T* nestPairs(const Vector<FiniteTimeAction*>& actions) {
    // An empty list gives null; a single action is paired with the no-op because T holds two
    // children.
    if (actions.empty()) return nullptr;
    FiniteTimeAction* prev = actions.at(0);
    if (actions.size() == 1) return T::createWithTwoActions(prev, ExtraAction::create());
    for (size_t i = 1; i < actions.size(); ++i)
        prev = T::createWithTwoActions(prev, actions.at(i));
    return static_cast<T*>(prev);
}

// The null-terminated argument list of create(action1, ...).
Vector<FiniteTimeAction*> listOf(FiniteTimeAction* first, va_list args) {
    Vector<FiniteTimeAction*> list;
    list.pushBack(first);
    // A null ends the list, so the caller must finish with nullptr, and a null in the middle drops
    // whatever follows it.
    while (FiniteTimeAction* a = va_arg(args, FiniteTimeAction*))
        list.pushBack(a);
    return list;
}
}  // namespace

// ---- Sequence

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (!one || !two) return nullptr;
    return makeAutoreleased<Sequence>([&](Sequence* s) { s->initWithTwoActions(one, two); });
}

bool Sequence::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    initWithDuration(one->getDuration() + two->getDuration());
    _actions[0] = one;
    _actions[1] = two;
    return true;
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) {
    return nestPairs<Sequence>(actions);
}

Sequence* Sequence::create(FiniteTimeAction* action1, ...) {
    if (!action1) return nullptr;
    va_list args;
    va_start(args, action1);
    Vector<FiniteTimeAction*> list = listOf(action1, args);
    va_end(args);
    return create(list);
}

Sequence::~Sequence() = default;

Sequence* Sequence::clone() const {
    return createWithTwoActions(_actions[0]->clone(), _actions[1]->clone());
}

Sequence* Sequence::reverse() const {
    // The order is swapped too, since undoing a then b means undoing b first. One child without a
    // reverse, such as a CallFunc, leaves the whole sequence without one.
    FiniteTimeAction* a = _actions[1]->reverse();
    FiniteTimeAction* b = _actions[0]->reverse();
    if (!a || !b) return nullptr;
    return createWithTwoActions(a, b);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // _split is the share of the total time taken by the first action: 1 s then 3 s gives 0.25. A
    // sequence of no length uses 0, so its first update already counts the first action as passed.
    _split = _duration > FLT_EPSILON ? _actions[0]->getDuration() / _duration : 0;
    _last = -1;
}

void Sequence::stop() {
    if (_last != -1 && _actions[_last]) _actions[_last]->stop();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    // Picks the child for t and rescales t to its range. With _split = 0.25, t = 0.1 gives the
    // first child 0.4, and t = 0.5 gives the second 0.25 / 0.75, about 0.33.
    int found;
    float newT;
    if (t < _split) {
        found = 0;
        newT = _split != 0 ? t / _split : 1;
    } else {
        found = 1;
        // _split is 1 when the second action takes no time; it is then reached only at t = 1 and
        // gets 1, which avoids a division by zero.
        newT = _split == 1 ? 1 : (t - _split) / (1 - _split);
    }
    Node* target = _target;
    if (found == 1) {
        if (_last == -1) {
            // The first action was skipped over entirely: run it to its end now.
            _actions[0]->startWithTarget(target);
            // This happens when the first action has no length, or when a long frame carries a
            // nested sequence past it. Its effect must still take place: a CallFunc, for example,
            // has to fire.
            _actions[0]->update(1);
            _actions[0]->stop();
        } else if (_last == 0) {
            // The previous frame may have left the first action short of its end, say at 0.95, so
            // it is completed before the second one starts from the resulting state.
            _actions[0]->update(1);
            _actions[0]->stop();
        }
    } else if (_last == 1) {
        // Going backwards (a reversed parent): undo the second action.
        _actions[1]->update(0);
        _actions[1]->stop();
    }
    if (!_target) return;  // a call-back above stopped us
    if (found == _last && _actions[found]->isDone()) return;
    if (found != _last) _actions[found]->startWithTarget(target);
    _last = found;
    _actions[found]->update(newT);
}

// ---- Spawn

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (!one || !two) return nullptr;
    return makeAutoreleased<Spawn>([&](Spawn* s) { s->initWithTwoActions(one, two); });
}

bool Spawn::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    // For 3 s and 1 s the second becomes a sequence of itself and a 2 s delay, so it finishes at t
    // = 1/3 while still receiving the spawn's t.
    float d1 = one->getDuration(), d2 = two->getDuration();
    initWithDuration(std::max(d1, d2));
    // Pad the shorter one so both reach their end together with the spawn.
    if (d1 > d2)
        two = Sequence::createWithTwoActions(two, DelayTime::create(d1 - d2));
    else if (d1 < d2)
        one = Sequence::createWithTwoActions(one, DelayTime::create(d2 - d1));
    _one = one;
    _two = two;
    return true;
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions) {
    return nestPairs<Spawn>(actions);
}

Spawn* Spawn::create(FiniteTimeAction* action1, ...) {
    if (!action1) return nullptr;
    va_list args;
    va_start(args, action1);
    Vector<FiniteTimeAction*> list = listOf(action1, args);
    va_end(args);
    return create(list);
}

Spawn::~Spawn() = default;

Spawn* Spawn::clone() const {
    return createWithTwoActions(_one->clone(), _two->clone());
}

Spawn* Spawn::reverse() const {
    FiniteTimeAction* a = _one->reverse();
    FiniteTimeAction* b = _two->reverse();
    if (!a || !b) return nullptr;
    return createWithTwoActions(a, b);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _one->startWithTarget(target);
    _two->startWithTarget(target);
}

void Spawn::stop() {
    _one->stop();
    _two->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    _one->update(t);
    _two->update(t);
}

// ---- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action) return nullptr;
    return makeAutoreleased<Repeat>([&](Repeat* r) {
        r->initWithDuration(action->getDuration() * times);
        r->_inner = action;
        r->_times = times;
        r->_innerIsInstant = dynamic_cast<ActionInstant*>(action) != nullptr;
        // An instant action repeated is still instant in effect; it runs its count in one step.
    });
}

Repeat::~Repeat() = default;

Repeat* Repeat::clone() const {
    return create(_inner->clone(), _times);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = _inner->reverse();
    return r ? create(r, _times) : nullptr;
}

bool Repeat::isDone() const {
    return _total >= _times;
}

void Repeat::startWithTarget(Node* target) {
    _total = 0;
    _nextDt = _duration > 0 ? _inner->getDuration() / _duration : 1;
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void Repeat::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (_times == 0) return;
    float slice = _duration > 0 ? _inner->getDuration() / _duration : 1;
    if (t >= _nextDt) {
        // One frame may finish several rounds. With four rounds, t = 0.6 passes 0.25 and 0.5, so
        // _total becomes 2 and _nextDt 0.75, and the running round then gets (0.6 - 0.5) / 0.25 =
        // 0.4.
        while (t >= _nextDt && _total < _times) {
            _inner->update(1);
            ++_total;
            _inner->stop();
            if (!_target) return;
            // Restarting makes the inner action read the node's state again, so a repeated MoveBy
            // continues from where the last round ended.
            _inner->startWithTarget(_target);
            _nextDt = slice * float(_total + 1);
        }
        if (std::fabs(t - 1.0f) < FLT_EPSILON && _total < _times) {
            _inner->update(1);
            ++_total;
        }
        if (!_innerIsInstant) {
            if (_total == _times)
                _inner->stop();
            else
                _inner->update((t - (_nextDt - slice)) / slice);
        }
    } else {
        // Inside a round that has not ended, the fraction of t * _times is its progress: 0.1 * 4
        // gives 0.4.
        _inner->update(std::fmod(t * float(_times), 1.0f));
    }
}

// ---- DelayTime

DelayTime* DelayTime::create(float d) {
    return makeAutoreleased<DelayTime>([&](DelayTime* a) { a->initWithDuration(d); });
}
// Nothing to change: the delay works through its duration, which an enclosing sequence counts in
// its split.
void DelayTime::update(float) {}
DelayTime* DelayTime::clone() const {
    return create(_duration);
}
DelayTime* DelayTime::reverse() const {
    return create(_duration);
}

// ---- MoveBy / MoveTo

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return makeAutoreleased<MoveBy>([&](MoveBy* a) {
        a->initWithDuration(duration);
        a->_delta = delta;
    });
}
MoveBy* MoveBy::clone() const {
    return create(_duration, _delta);
}
MoveBy* MoveBy::reverse() const {
    return create(_duration, -_delta);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _previous = _start = target->getPosition();
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Moves made by others since our last step are kept, so relative moves add up.
    Vec2 current = _target->getPosition();
    // Halfway through a move of 100 from x = 0 the node is at 50. If something else shifts it to
    // 60, _start becomes 10, and t = 0.6 then gives 70.
    _start += current - _previous;
    Vec2 p = _start + _delta * t;
    _target->setPosition(p);
    _previous = p;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return makeAutoreleased<MoveTo>([&](MoveTo* a) {
        a->initWithDuration(duration);
        a->_end = position;
    });
}
MoveTo* MoveTo::clone() const {
    return create(_duration, _end);
}
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The distance is known only at start, from where the node is then. Movement added by others
    // on the way shifts the end point, since the update() of MoveBy keeps it.
    _delta = _end - target->getPosition();
}

// ---- JumpBy / JumpTo

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return makeAutoreleased<JumpBy>([&](JumpBy* a) {
        a->initWithDuration(duration);
        a->_delta = delta;
        a->_height = height;
        a->_jumps = jumps;
    });
}
JumpBy* JumpBy::clone() const {
    return create(_duration, _delta, _height, _jumps);
}
JumpBy* JumpBy::reverse() const {
    return create(_duration, -_delta, _height, _jumps);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _previous = _start = target->getPosition();
}

void JumpBy::update(float t) {
    if (!_target) return;
    // frac is the progress within the current jump, and 4 * frac * (1 - frac) is a parabola that
    // is 0 at both ends and 1 in the middle. With 2 jumps, t = 0.25 gives frac 0.5 and the full
    // _height; at t = 1 frac is 0, so the node lands on _delta.
    float frac = std::fmod(t * float(_jumps), 1.0f);
    float y = _height * 4 * frac * (1 - frac) + _delta.y * t;
    float x = _delta.x * t;
    Vec2 current = _target->getPosition();
    _start += current - _previous;
    Vec2 p = _start + Vec2(x, y);
    _target->setPosition(p);
    _previous = p;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return makeAutoreleased<JumpTo>([&](JumpTo* a) {
        a->initWithDuration(duration);
        a->_end = position;
        a->_height = height;
        a->_jumps = jumps;
    });
}
JumpTo* JumpTo::clone() const {
    return create(_duration, _end, _height, _jumps);
}
void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    _delta = _end - target->getPosition();
}

// ---- ScaleTo / ScaleBy

ScaleTo* ScaleTo::create(float duration, float s) {
    return create(duration, s, s);
}
ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    return makeAutoreleased<ScaleTo>([&](ScaleTo* a) {
        a->initWithDuration(duration);
        a->_endX = sx;
        a->_endY = sy;
    });
}
ScaleTo* ScaleTo::clone() const {
    return create(_duration, _endX, _endY);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    _deltaX = _endX - _startX;
    _deltaY = _endY - _startY;
}
void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScale(_startX + _deltaX * t, _startY + _deltaY * t);
}

ScaleBy* ScaleBy::create(float duration, float s) {
    return create(duration, s, s);
}
ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    return makeAutoreleased<ScaleBy>([&](ScaleBy* a) {
        a->initWithDuration(duration);
        a->_endX = sx;
        a->_endY = sy;
    });
}
ScaleBy* ScaleBy::clone() const {
    return create(_duration, _endX, _endY);
}
ScaleBy* ScaleBy::reverse() const {
    // Undoes the scaling with inverse factors, so 2 becomes 0.5; a factor of 0 has no finite
    // inverse.
    return create(_duration, 1 / _endX, 1 / _endY);
}
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Here _endX and _endY are factors, not final scales, so the deltas set by ScaleTo are
    // replaced: a scale of 2 with factor 1.5 gives a delta of 1 and ends at 3.
    _deltaX = _startX * _endX - _startX;
    _deltaY = _startY * _endY - _startY;
}

// ---- RotateTo / RotateBy

RotateTo* RotateTo::create(float duration, float degrees) {
    return makeAutoreleased<RotateTo>([&](RotateTo* a) {
        a->initWithDuration(duration);
        a->_dst = degrees;
    });
}
RotateTo* RotateTo::clone() const {
    return create(_duration, _dst);
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
    // Drops whole turns while keeping the sign: 725 becomes 5 and -400 becomes -40.
    _start = _start > 0 ? std::fmod(_start, 360.0f) : std::fmod(_start, -360.0f);
    _diff = _dst - _start;
    // Takes the short way round: from 350 to 10 the difference is -340, corrected to 20, so the
    // node turns on to 370, which looks the same as 10.
    if (_diff > 180) _diff -= 360;
    if (_diff < -180) _diff += 360;
}
void RotateTo::update(float t) {
    if (_target) _target->setRotation(_start + _diff * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return makeAutoreleased<RotateBy>([&](RotateBy* a) {
        a->initWithDuration(duration);
        a->_delta = degrees;
    });
}
RotateBy* RotateBy::clone() const {
    return create(_duration, _delta);
}
RotateBy* RotateBy::reverse() const {
    return create(_duration, -_delta);
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}
void RotateBy::update(float t) {
    // Nothing is wrapped, so 720 makes two full turns. The angle is computed from the one at
    // start, so rotation set by others meanwhile is overwritten, unlike movement in MoveBy.
    if (_target) _target->setRotation(_start + _delta * t);
}

// ---- Fades, tint

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return makeAutoreleased<FadeTo>([&](FadeTo* a) {
        a->initWithDuration(duration);
        a->_to = opacity;
    });
}
FadeTo* FadeTo::clone() const {
    return create(_duration, _to);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}
void FadeTo::update(float t) {
    // The cast drops the fraction: from 0 to 255, t = 0.5 gives 127. At t = 1 the result is
    // exactly _to.
    if (_target) _target->setOpacity(uint8_t(float(_from) + (float(_to) - float(_from)) * t));
}

FadeIn* FadeIn::create(float duration) {
    return makeAutoreleased<FadeIn>([&](FadeIn* a) {
        a->initWithDuration(duration);
        // The fade begins at the node's current opacity, so a node that is already opaque shows no
        // change.
        a->_to = 255;
    });
}
FadeIn* FadeIn::clone() const {
    return create(_duration);
}
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float duration) {
    return makeAutoreleased<FadeOut>([&](FadeOut* a) {
        a->initWithDuration(duration);
        a->_to = 0;
    });
}
FadeOut* FadeOut::clone() const {
    return create(_duration);
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(_duration);
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return makeAutoreleased<TintTo>([&](TintTo* a) {
        a->initWithDuration(duration);
        a->_to = Color3B(r, g, b);
    });
}
TintTo* TintTo::clone() const {
    return create(_duration, _to.r, _to.g, _to.b);
}
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}
void TintTo::update(float t) {
    if (!_target) return;
    // A falling channel works as well: 200 to 100 at t = 0.5 gives 150.
    auto lerp = [t](uint8_t a, uint8_t b) { return uint8_t(float(a) + (float(b) - float(a)) * t); };
    _target->setColor(Color3B(lerp(_from.r, _to.r), lerp(_from.g, _to.g), lerp(_from.b, _to.b)));
}

// ---- Blink

Blink* Blink::create(float duration, int times) {
    return makeAutoreleased<Blink>([&](Blink* a) {
        a->initWithDuration(duration);
        // At least one blink, since update() divides by _times.
        a->_times = times > 0 ? times : 1;
    });
}
Blink* Blink::clone() const {
    return create(_duration, _times);
}
Blink* Blink::reverse() const {
    return create(_duration, _times);
}
void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}
void Blink::update(float t) {
    if (!_target || isDone()) return;
    float slice = 1.0f / float(_times);
    // Each blink is hidden in its first half and shown in its second. With 2 blinks a slice is
    // 0.5, so t = 0.1 hides the node and t = 0.3 shows it.
    float m = std::fmod(t, slice);
    _target->setVisible(m > slice / 2);
}
void Blink::stop() {
    // Must come before the base stop(), which clears _target.
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

// ---- Animate

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    return makeAutoreleased<Animate>([&](Animate* a) {
        a->_animation = animation;
        float single = animation->getDuration();
        a->initWithDuration(single * float(animation->getLoops()));
        float units = animation->getTotalDelayUnits();
        float accum = 0;
        for (auto* f : animation->getFrames()) {
            // Records at which fraction of a loop each frame appears: delay units 1, 2 and 1 give
            // 0, 0.25 and 0.75. With no units at all the entries are 0 and the last frame wins at
            // once.
            a->_splitTimes.push_back(units > 0 ? accum / units : 0);
            accum += f->getDelayUnits();
        }
    });
}

Animate::~Animate() = default;

Animate* Animate::clone() const {
    // The clone shares the Animation but keeps its own frame position.
    return create(_animation);
}

Animate* Animate::reverse() const {
    Vector<AnimationFrame*> frames;
    const auto& src = _animation->getFrames();
    // The test comes before the decrement takes effect, so the body sees size - 1 down to 0 and an
    // empty list skips it. Each frame takes its delay units along to its new place.
    for (size_t i = src.size(); i-- > 0;)
        frames.pushBack(AnimationFrame::create(src.at(i)->getSpriteFrame(), src.at(i)->getDelayUnits()));
    Animation* rev = Animation::create(frames, _animation->getDelayPerUnit(), _animation->getLoops());
    rev->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(rev);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Cleared first, so a frame saved in an earlier run is not restored by this one.
    _origFrame = nullptr;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite && _animation->getRestoreOriginalFrame()) {
        _origFrame = sprite->getSpriteFrame();
    }
    _nextFrame = 0;
    _executedLoops = 0;
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (sprite && _origFrame && _animation->getRestoreOriginalFrame()) sprite->setSpriteFrame(_origFrame);
    ActionInterval::stop();
}

void Animate::update(float t) {
    // At t = 1 the value is left as it is, because the remainder would be 0 and the last frames
    // might not be shown. Before that, t = 0.6 with 2 loops gives 1.2, so loop 1 at 0.2, and the
    // frame search starts over.
    if (t < 1.0f) {
        t *= float(_animation->getLoops());
        unsigned int loop = unsigned(t);
        if (loop > _executedLoops) {
            _nextFrame = 0;
            ++_executedLoops;
        }
        t = std::fmod(t, 1.0f);
    }
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (!sprite) return;
    const auto& frames = _animation->getFrames();
    int count = int(frames.size());
    for (int i = _nextFrame; i < count && i < int(_splitTimes.size()); ++i) {
        // Frames whose time has come are applied in order, so after a long step the latest one
        // stays. _nextFrame keeps earlier ones from being set again in the same loop.
        if (_splitTimes[size_t(i)] <= t) {
            if (SpriteFrame* f = frames.at(size_t(i))->getSpriteFrame()) sprite->setSpriteFrame(f);
            _nextFrame = i + 1;
        } else {
            break;
        }
    }
}

}  // namespace pm
