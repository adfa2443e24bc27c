#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"
#include "engine/math/Vec2.h"

namespace pm {

class Animation;
class SpriteFrame;

// Runs actions one after the other; instant actions at a boundary run in order.
class Sequence : public ActionInterval {
public:
    // Null-terminated list.
    static Sequence* create(FiniteTimeAction* action1, ...);
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    ~Sequence() override;
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    RefPtr<FiniteTimeAction> _actions[2];
    float _split = 0;
    int _last = -1;
};

// Runs actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(FiniteTimeAction* action1, ...);
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    ~Spawn() override;
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    RefPtr<FiniteTimeAction> _one;
    RefPtr<FiniteTimeAction> _two;
};

// Runs an action `times` times.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override;

private:
    RefPtr<FiniteTimeAction> _inner;
    unsigned int _times = 0, _total = 0;
    float _nextDt = 0;
    bool _innerIsInstant = false;
};

// Does nothing for a while.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    void update(float t) override;
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

// Moves by a vector (relative; several MoveBy on one node add up).
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _delta, _start, _previous;
};

// Moves to a position.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    Vec2 _end;
};

// Jumps by a vector in `jumps` parabolic hops of `height`.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _delta, _start, _previous;
    float _height = 0;
    int _jumps = 1;
};

// Jumps to a position.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    Vec2 _end;
};

// Scales to a factor (x and y).
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float s);
    static ScaleTo* create(float duration, float sx, float sy);
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1, _deltaX = 0, _deltaY = 0;
};

// Scales by a factor of the current scale.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float s);
    static ScaleBy* create(float duration, float sx, float sy);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
};

// Rotates to an angle (degrees clockwise) the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    RotateTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _dst = 0, _start = 0, _diff = 0;
};

// Rotates by an angle (degrees clockwise).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _delta = 0, _start = 0;
};

// Fades opacity to a value.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    FadeTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t _to = 255, _from = 255;
};

// Fades opacity to 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

// Fades opacity to 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

// Tints colour to a value.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B _to, _from;
};

// Toggles visibility `times` times over the duration: visible when fmod(t, 1/times) > 1/(2 times);
// the original visibility comes back at the end.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    int _times = 1;
    bool _originalVisible = true;
};

// Plays an animation on a sprite: frame i shows from its start time; loops as the animation says.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    Animate* clone() const override;
    Animate* reverse() const override;
    Animation* getAnimation() const { return _animation; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Duration and frame times come from the (shared) animation when the Animate is created.

private:
    RefPtr<Animation> _animation;
    std::vector<float> _splitTimes;
    int _nextFrame = 0;
    RefPtr<SpriteFrame> _origFrame;
    unsigned int _executedLoops = 0;
};

}  // namespace pm
