#pragma once

#include "engine/base/Ref.h"

namespace pm {

class Node;

// Base of actions. Run by the ActionManager once a frame, before node updates.
class Action : public Ref {
public:
    static const int INVALID_TAG = -1;
    // A fresh copy that can run on another node.
    virtual Action* clone() const = 0;
    // The reverse action (null when it has none).
    virtual Action* reverse() const { return nullptr; }
    // Binds to the target and starts from time 0.
    virtual void startWithTarget(Node* target);
    // Called when the action ends or is stopped.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies progress t in 0..1.
    virtual void update(float t);
    virtual bool isDone() const { return true; }
    Node* getTarget() const { return _target; }
    void setTarget(Node* t) { _target = t; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
};

// An action with a duration.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float _duration = 0;
};

// Runs over time: update(t) with t = elapsed / duration, clamped to 1 (duration 0 finishes at once).
// The first step after start only starts the clock (t = 0); progress counts from the second.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);
    float getElapsed() const { return _elapsed; }
    bool isDone() const override { return _elapsed >= _duration; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    float _elapsed = 0;
    bool _firstTick = true;
};

// Happens at once, at its first step.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }

protected:
    bool _done = false;
};

// Repeats an interval action for ever (never done).
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    ActionInterval* getInnerAction() const { return _inner; }

private:
    RefPtr<ActionInterval> _inner;
};

}  // namespace pm
