#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Selectors.h"

namespace pm {

// Makes the target visible.
class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;
};

// Makes the target invisible.
class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;
};

// Removes the target from its parent (with cleanup).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    RemoveSelf* clone() const override;

private:
    bool _cleanup = true;
};

// Calls a function, or a member selector of a (retained) target.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    ~CallFunc() override;
    void update(float t) override;
    CallFunc* clone() const override;

protected:
    std::function<void()> _function;
    RefPtr<Ref> _selectorTarget;
    SEL_CallFunc _selector = nullptr;
};

// Calls a function with the action's target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    ~CallFuncN() override;
    void update(float t) override;
    CallFuncN* clone() const override;

protected:
    std::function<void(Node*)> _function;
    RefPtr<Ref> _selectorTarget;
    SEL_CallFuncN _selector = nullptr;
};

}  // namespace pm
