/*
 * Keeps one element per target node, with that node's actions in the order they were added, and
 * steps the unpaused ones on each update(). Removing an action only nulls its slot. An element
 * with no live action left is deleted at once or, during a pass, when the outermost update() ends.
 * That delay keeps the stepping loop's pointers and indices valid while actions add, remove or
 * pause from inside their own step.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/actions/Action.h"

namespace pm {

struct ActionManager::Element {
    RefPtr<Node> target;
    std::vector<RefPtr<Action>> actions;  // null slots are removed actions awaiting compaction
    bool paused;
};

namespace {
// Depth of running update() calls, file-wide and so shared by all managers. While it is above
// zero, no element is deleted and no slot vector shrinks.
int g_updating = 0;
std::vector<RefPtr<Action>> g_deferredRelease;
}  // namespace

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    for (auto* e : _elements)
        if (e->target == target) return e;
    return nullptr;
}

// A target that already has an element keeps its pause state; `paused` is used only when the
// element is created. An action already in the target's list is not started again.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        e = new Element{target, {}, paused};
        _elements.push_back(e);
    }
    if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) return;
    e->actions.push_back(action);
    action->startWithTarget(target);
}

// May delete e, so callers must not touch it afterwards.
void ActionManager::removeElementIfEmpty(Element* e) {
    if (g_updating) return;  // compacted at the end of update()
    for (Action* a : e->actions)
        if (a) return;
    auto it = std::find(_elements.begin(), _elements.end(), e);
    if (it == _elements.end()) return;
    _elements.erase(it);
    delete e;
}

// Empties the slot. An action being stepped must outlive its own step, so while updating it is
// released at the end of the pass.
static void dropAction(RefPtr<Action>& slot) {
    RefPtr<Action> a = std::move(slot);
    if (g_updating) g_deferredRelease.push_back(std::move(a));
}

void ActionManager::removeAllActions() {
    // The targets are copied first because, outside a pass, each removal erases an element from
    // the vector being walked.
    std::vector<Node*> targets;
    for (auto* e : _elements)
        targets.push_back(e->target);
    for (Node* t : targets)
        removeAllActionsFromTarget(t);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (auto& a : e->actions)
        if (a) dropAction(a);
    removeElementIfEmpty(e);
}

// Drops the action without calling stop(); only update() calls that, once isDone() is true.
void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();
    Element* e = find(target);
    if (!e) return;
    for (auto& a : e->actions)
        if (a == action) {
            dropAction(a);
            break;
        }
    removeElementIfEmpty(e);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (auto& a : e->actions)
        if (a && a->getTag() == tag) {
            dropAction(a);
            break;
        }
    removeElementIfEmpty(e);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (auto& a : e->actions)
        if (a && a->getTag() == tag) dropAction(a);
    removeElementIfEmpty(e);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const Element* e : _elements) {
        // Null slots can also remain between passes while the element has other actions: [a, null,
        // b] counts as 2.
        for (Action* a : e->actions)
            if (a) ++n;
    }
    return n;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    size_t n = 0;
    for (Action* a : e->actions)
        if (a) ++n;
    return n;
}

// A target without an element has nowhere to keep the flag, so pausing it does not affect actions
// added later.
void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    ++g_updating;
    // Targets added during the pass are stepped from the next frame.
    size_t elementCount = _elements.size();
    for (size_t ei = 0; ei < elementCount; ++ei) {
        Element* e = _elements[ei];
        if (e->paused) continue;
        // Actions added to this target during the pass run in the same frame, as they are appended.
        for (size_t i = 0; i < e->actions.size(); ++i) {
            Action* a = e->actions[i];
            if (!a) continue;
            a->step(dt);
            // The slot is read again by index because step() may append and reallocate the vector.
            // The pointer a stays valid, as a dropped action is held in g_deferredRelease.
            if (e->actions[i] != a) continue;  // removed during its own step
            if (a->isDone()) {
                a->stop();
                // stop() may itself have removed it.
                if (i < e->actions.size() && e->actions[i] == a) dropAction(e->actions[i]);
            }
            if (e->paused) break;
        }
    }
    if (--g_updating == 0) {
        std::vector<Element*> empty;
        for (auto* e : _elements) {
            e->actions.erase(std::remove_if(e->actions.begin(), e->actions.end(),
                                            [](const RefPtr<Action>& a) { return !a; }),
                             e->actions.end());
            if (e->actions.empty()) empty.push_back(e);
        }
        // Empty elements are unlinked and pending releases moved to a local vector before anything
        // is destroyed, so a destructor that calls back into the manager finds neither a dying
        // element nor a list being cleared.
        for (auto* e : empty) {
            _elements.erase(std::find(_elements.begin(), _elements.end(), e));
        }
        std::vector<RefPtr<Action>> releases;
        releases.swap(g_deferredRelease);
        releases.clear();
        for (auto* e : empty)
            delete e;
    }
}

}  // namespace pm
