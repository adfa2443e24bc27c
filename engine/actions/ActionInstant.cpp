/*
 * Implements the actions that do their whole work in one update() call and ignore its progress
 * value. They change visibility, detach the target or run a callback. The callback classes hold
 * either a function or a retained object with a member selector, and the function wins when set.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/2d/Node.h"

namespace pm {

Show* Show::create() {
    return makeAutoreleased<Show>();
}
void Show::update(float) {
    if (_target) _target->setVisible(true);
}
Show* Show::clone() const {
    return create();
}
// Reversal does not remember the earlier state: the reverse of Show hides the target even if it
// was visible before.
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return makeAutoreleased<Hide>();
}
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}
Hide* Hide::clone() const {
    return create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return makeAutoreleased<RemoveSelf>([&](RemoveSelf* a) { a->_cleanup = cleanup; });
}
void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}
RemoveSelf* RemoveSelf::clone() const {
    return create(_cleanup);
}

CallFunc* CallFunc::create(const std::function<void()>& func) {
    return makeAutoreleased<CallFunc>([&](CallFunc* a) { a->_function = func; });
}

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    return makeAutoreleased<CallFunc>([&](CallFunc* a) {
        a->_selectorTarget = target;
        a->_selector = selector;
    });
}

CallFunc::~CallFunc() = default;

void CallFunc::update(float) {
    // Keep ourselves alive: the call-back may remove the node running us.
    RefPtr<CallFunc> keep(this);
    if (_function) {
        // A copy is called, so the callable stays intact even if the call changes _function.
        auto f = _function;
        f();
    } else if (_selectorTarget && _selector) {
        (_selectorTarget->*_selector)();
    }
}

CallFunc* CallFunc::clone() const {
    // The two forms are told apart by _selectorTarget, which the function form leaves null.
    if (_selectorTarget) return create(_selectorTarget, _selector);
    return create(_function);
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) {
    return makeAutoreleased<CallFuncN>([&](CallFuncN* a) { a->_function = func; });
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    return makeAutoreleased<CallFuncN>([&](CallFuncN* a) {
        a->_selectorTarget = target;
        a->_selector = selector;
    });
}

CallFuncN::~CallFuncN() = default;

void CallFuncN::update(float) {
    RefPtr<CallFuncN> keep(this);
    Node* target = _target;
    // The node is retained through the call as well, since the callback may remove it from its
    // parent and drop the last other reference.
    RefPtr<Node> keepTarget(target);
    if (_function) {
        auto f = _function;
        f(target);
    } else if (_selectorTarget && _selector) {
        (_selectorTarget->*_selector)(target);
    }
}

CallFuncN* CallFuncN::clone() const {
    if (_selectorTarget) return create(_selectorTarget, _selector);
    return create(_function);
}

}  // namespace pm
