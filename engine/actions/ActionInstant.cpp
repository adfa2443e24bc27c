#include "engine/actions/ActionInstant.h"

#include "engine/2d/Node.h"

namespace pm {

namespace {
template <class T>
T* finish(T* a) {
    a->autorelease();
    return a;
}
}  // namespace

Show* Show::create() {
    return finish(new Show());
}
void Show::update(float) {
    if (_target) _target->setVisible(true);
}
Show* Show::clone() const {
    return create();
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return finish(new Hide());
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
    auto* a = new RemoveSelf();
    a->_cleanup = cleanup;
    return finish(a);
}
void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}
RemoveSelf* RemoveSelf::clone() const {
    return create(_cleanup);
}

CallFunc* CallFunc::create(const std::function<void()>& func) {
    auto* a = new CallFunc();
    a->_function = func;
    return finish(a);
}

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    auto* a = new CallFunc();
    if (target) target->retain();
    a->_selectorTarget = target;
    a->_selector = selector;
    return finish(a);
}

CallFunc::~CallFunc() {
    if (_selectorTarget) _selectorTarget->release();
}

void CallFunc::update(float) {
    // Keep ourselves alive: the call-back may remove the node running us.
    RefPtr<CallFunc> keep(this);
    if (_function) {
        auto f = _function;
        f();
    } else if (_selectorTarget && _selector) {
        (_selectorTarget->*_selector)();
    }
}

CallFunc* CallFunc::clone() const {
    if (_selectorTarget) return create(_selectorTarget, _selector);
    return create(_function);
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) {
    auto* a = new CallFuncN();
    a->_function = func;
    return finish(a);
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    auto* a = new CallFuncN();
    if (target) target->retain();
    a->_selectorTarget = target;
    a->_selector = selector;
    return finish(a);
}

CallFuncN::~CallFuncN() {
    if (_selectorTarget) _selectorTarget->release();
}

void CallFuncN::update(float) {
    RefPtr<CallFuncN> keep(this);
    Node* target = _target;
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
