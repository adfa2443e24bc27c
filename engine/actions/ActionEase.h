#pragma once

#include "engine/actions/Action.h"

namespace pm {

// Wraps an interval action and bends its progress curve.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    bool initWithAction(ActionInterval* action);
    ActionInterval* getInnerAction() const { return _inner; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The curve: maps t in 0..1 to the inner action's progress.
    virtual float ease(float t) const = 0;

protected:
    RefPtr<ActionInterval> _inner;
};

// t^rate.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    float ease(float t) const override;
    EaseIn* clone() const override;
    ActionEase* reverse() const override;

private:
    float _rate = 1;
};

// t^(1/rate).
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    float ease(float t) const override;
    EaseOut* clone() const override;
    ActionEase* reverse() const override;

private:
    float _rate = 1;
};

// In-out power curve: (2t)^rate / 2 then 1 - (2 - 2t)^rate / 2.
class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    float ease(float t) const override;
    EaseInOut* clone() const override;
    ActionEase* reverse() const override;

private:
    float _rate = 1;
};

// 1 - cos(t pi / 2).
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    float ease(float t) const override;
    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;
};

// sin(t pi / 2).
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    float ease(float t) const override;
    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;
};

// The standard bounce-out curve (7.5625 t^2 pieces over 1/2.75 steps).
class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    float ease(float t) const override;
    EaseBounceOut* clone() const override;
    ActionEase* reverse() const override;
};

// 1 - bounceOut(1 - t).
class EaseBounceIn : public ActionEase {
public:
    static EaseBounceIn* create(ActionInterval* action);
    float ease(float t) const override;
    EaseBounceIn* clone() const override;
    ActionEase* reverse() const override;
};

// Bounce in over the first half, bounce out over the second.
class EaseBounceInOut : public ActionEase {
public:
    static EaseBounceInOut* create(ActionInterval* action);
    float ease(float t) const override;
    EaseBounceInOut* clone() const override;
    ActionEase* reverse() const override;
};

// The curves on their own, for tests and custom actions.
namespace tweenfunc {
float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);
float sineEaseIn(float t);
float sineEaseOut(float t);
float bounceEaseOut(float t);
float bounceEaseIn(float t);
float bounceEaseInOut(float t);
}  // namespace tweenfunc

}  // namespace pm
