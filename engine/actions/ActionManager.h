#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace pm {

class Action;
class Node;

// Runs actions per target. Scheduled by the Director before every other update. Removing actions (or their
// target) from inside an action's own call-back is safe.
class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    // Starts `action` on `target` (retains both while running).
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    // Removes the first action with the tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    // The first running action with the tag, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Every action running, on any target.
    size_t getNumberOfRunningActions() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // Steps every action of unpaused targets by dt.
    void update(float dt);

private:
    struct Element;
    Element* find(const Node* target) const;
    void removeElementIfEmpty(Element* e);
    std::vector<Element*> _elements;
};

}  // namespace pm
