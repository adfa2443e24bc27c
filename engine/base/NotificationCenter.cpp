/*
 * Keeps a flat list of observers and calls the matching ones directly, before the post returns. A
 * callback may add, remove or post again, so removal only sets a flag while _posting is above
 * zero, and flagged entries are erased when the outermost post ends. Targets are plain pointers,
 * which is why they must be removed before they are destroyed.
 */
#include "engine/base/NotificationCenter.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace pm {

namespace {
NotificationCenter* g_instance = nullptr;
}

NotificationCenter* NotificationCenter::getInstance() {
    if (!g_instance) g_instance = new NotificationCenter();
    return g_instance;
}

void NotificationCenter::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                     Ref* sender) {
    // Target and name alone decide what is a duplicate: a second registration with another
    // selector or sender is dropped. Flagged entries do not count, so a target removed during a
    // post can be added again at once.
    for (auto& o : _observers)
        if (!o.removed && o.target == target && o.name == name) return;
    _observers.push_back(Observer{target, selector, nullptr, name, sender, false});
}

void NotificationCenter::addObserver(Ref* target, std::function<void(Ref*)> callback, const std::string& name,
                                     Ref* sender) {
    for (auto& o : _observers)
        if (!o.removed && o.target == target && o.name == name) return;
    _observers.push_back(Observer{target, nullptr, std::move(callback), name, sender, false});
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (auto& o : _observers)
        if (o.target == target && o.name == name) o.removed = true;
    // Erasing during a post would shift entries under the index that postNotification is walking.
    if (_posting == 0)
        _observers.erase(
            std::remove_if(_observers.begin(), _observers.end(), [](const Observer& o) { return o.removed; }),
            _observers.end());
}

int NotificationCenter::removeAllObservers(Ref* target) {
    int n = 0;
    for (auto& o : _observers)
        if (o.target == target && !o.removed) {
            o.removed = true;
            ++n;
        }
    if (_posting == 0)
        _observers.erase(
            std::remove_if(_observers.begin(), _observers.end(), [](const Observer& o) { return o.removed; }),
            _observers.end());
    return n;
}

void NotificationCenter::postNotification(const std::string& name) {
    postNotification(name, nullptr);
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++_posting;
    // Observers added while posting wait for the next post; indices stay valid as we only append.
    size_t count = _observers.size();
    for (size_t i = 0; i < count; ++i) {
        if (_observers[i].removed || _observers[i].name != name) continue;
        // An observer without a sender hears every post of the name; one with a sender misses
        // posts that carry no object.
        if (_observers[i].sender && _observers[i].sender != object) continue;
        Ref* target = _observers[i].target;
        if (_observers[i].selector) {
            SEL_CallFuncO sel = _observers[i].selector;
            (target->*sel)(object);
        } else if (_observers[i].callback) {
            auto cb = _observers[i].callback;  // copy: the vector may grow during the call
            cb(object);
        }
    }
    // When a nested post ends, the count drops from 2 to 1 and the erasing is left to the outer
    // loop.
    if (--_posting == 0)
        _observers.erase(
            std::remove_if(_observers.begin(), _observers.end(), [](const Observer& o) { return o.removed; }),
            _observers.end());
}

int NotificationCenter::getObserverCount(const std::string& name) const {
    int n = 0;
    for (auto& o : _observers)
        if (!o.removed && o.name == name) ++n;
    return n;
}

}  // namespace pm
