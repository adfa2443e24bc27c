#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Selectors.h"

namespace pm {

class Ref;

// Named broadcast of state changes to observers, on the main thread.
class NotificationCenter {
public:
    static NotificationCenter* getInstance();
    static void destroyInstance();

    // Calls (target->*selector)(object) on every post of `name`; a non-null `sender` filters posts
    // to that sender. The target is not retained; remove it before it dies. Duplicates are ignored.
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender);
    // Same with a function; `target` is the key for removal.
    void addObserver(Ref* target, std::function<void(Ref*)> callback, const std::string& name, Ref* sender);
    // Removes the target's observer of `name`. Safe while posting.
    void removeObserver(Ref* target, const std::string& name);
    // Removes every observer of the target; returns how many. Safe while posting.
    int removeAllObservers(Ref* target);
    // Posts with no object.
    void postNotification(const std::string& name);
    // Posts `object` (also the sender the filter compares) to the observers of `name`, in order added.
    void postNotification(const std::string& name, Ref* object);
    // Number of live observers of `name` (tests).
    int getObserverCount(const std::string& name) const;

private:
    struct Observer {
        Ref* target;
        SEL_CallFuncO selector;
        std::function<void(Ref*)> callback;
        std::string name;
        Ref* sender;
        bool removed;
    };
    std::vector<Observer> _observers;
    int _posting = 0;
};

}  // namespace pm
