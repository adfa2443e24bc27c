/*
 * Runs per-frame updates, timers and queued functions from a single update() call. Update entries
 * and timers are heap objects owned here, and the unschedule methods only flag them, so a callback
 * can stop itself or others while update() still holds their pointers. Flagged entries are deleted
 * after both passes. Pausing is stored per target, apart from the entries, and is checked just
 * before each entry's turn. Only the queue of functions has a lock; the other state must stay on
 * the thread that calls update().
 */
#include "engine/base/Scheduler.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Ref.h"

namespace pm {

struct Scheduler::UpdateEntry {
    void* target;
    int priority;
    std::function<void(float)> callback;
    bool removed;
    unsigned long order;
};

struct Scheduler::Timer {
    void* target;
    std::string key;
    std::function<void(float)> callback;
    float interval;
    float delay;
    unsigned int repeat;  // further runs after the first; CC_REPEAT_FOREVER for ever
    unsigned int timesExecuted;
    float elapsed;  // -1 until the first frame after scheduling
    // True until the first run, which waits for `delay` instead of `interval`.
    bool useDelay;
    bool removed;
};

namespace {
std::string selectorKey(SEL_SCHEDULE selector) {
    // Member pointers have no portable ordering; their bytes make a stable key.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&selector);
    // Each byte adds two hex digits, with 0x0a written as "0a", so keys of different selectors
    // cannot run together into the same text.
    std::string key = "sel:";
    char buf[4];
    for (size_t i = 0; i < sizeof selector; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", p[i]);
        key += buf;
    }
    return key;
}
unsigned long g_updateOrder = 0;
}  // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (auto* u : _updates)
        delete u;
    for (auto* t : _timers)
        delete t;
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, std::function<void(float)> callback) {
    for (auto* u : _updates)
        if (u->target == target && !u->removed) return;
    auto* e = new UpdateEntry{target, priority, std::move(callback), false, g_updateOrder++};
    // Keep sorted by priority, ties in order of scheduling.
    auto it = std::upper_bound(
        _updates.begin(), _updates.end(), e,
        [](const UpdateEntry* a, const UpdateEntry* b) { return a->priority < b->priority; });
    // With priorities 0, 0, 5 in the list, a new 0 goes in at index 2.
    _updates.insert(it, e);
    // The pause covers the whole target, so it also stops its timers. Passing false does not lift
    // an earlier pause.
    if (paused) _paused[target] = true;
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto* u : _updates)
        if (u->target == target) u->removed = true;
}

void Scheduler::schedule(std::function<void(float)> callback, void* target, float interval,
                         unsigned int repeat, float delay, bool paused, const std::string& key) {
    for (auto* t : _timers)
        if (!t->removed && t->target == target && t->key == key) {
            t->interval = interval;
            return;
        }
    auto* t = new Timer{target, key, std::move(callback), interval, delay, repeat, 0, -1, delay > 0, false};
    _timers.push_back(t);
    if (paused) _paused[target] = true;
}

void Scheduler::schedule(std::function<void(float)> callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(callback), target, interval, CC_REPEAT_FOREVER, 0, paused, key);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused) {
    // The lambda holds a plain pointer and does not retain the target, so the target must be
    // unscheduled before it dies.
    schedule([target, selector](float dt) { (target->*selector)(dt); }, target, interval, repeat, delay,
             paused, selectorKey(selector));
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    schedule(selector, target, interval, CC_REPEAT_FOREVER, 0, paused);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto* t : _timers)
        if (t->target == target && t->key == key) t->removed = true;
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    unschedule(selectorKey(selector), target);
}

void Scheduler::unscheduleAllForTarget(void* target) {
    unscheduleUpdate(target);
    for (auto* t : _timers)
        if (t->target == target) t->removed = true;
    // The pause is forgotten too: callbacks scheduled later for this target run unless they are
    // paused again.
    _paused.erase(target);
}

void Scheduler::unscheduleAll() {
    for (auto* u : _updates)
        u->removed = true;
    for (auto* t : _timers)
        t->removed = true;
    _paused.clear();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    for (auto* t : _timers)
        if (!t->removed && t->target == target && t->key == key) return true;
    return false;
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Ref* target) const {
    return isScheduled(selectorKey(selector), target);
}

void Scheduler::pauseTarget(void* target) {
    _paused[target] = true;
}

void Scheduler::resumeTarget(void* target) {
    _paused.erase(target);
}

bool Scheduler::isTargetPaused(void* target) const {
    auto it = _paused.find(target);
    return it != _paused.end() && it->second;
}

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(std::move(function));
}

void Scheduler::update(float dt) {
    dt *= _timeScale;

    // Updates scheduled during this pass start next frame.
    std::vector<UpdateEntry*> updates = _updates;
    for (auto* u : updates) {
        if (u->removed || isTargetPaused(u->target)) continue;
        auto cb = u->callback;
        cb(dt);
    }

    // Timers added by a callback land past `count` and wait for the next frame. Nothing is erased
    // until the loop is over, so the indices hold even when the vector grows.
    size_t count = _timers.size();
    for (size_t i = 0; i < count; ++i) {
        Timer* t = _timers[i];
        if (t->removed || isTargetPaused(t->target)) continue;
        if (t->elapsed < 0) {
            // The frame a timer was scheduled in does not count towards it.
            t->elapsed = 0;
            continue;
        }
        t->elapsed += dt;
        auto fire = [&](float arg) {
            auto cb = t->callback;
            cb(arg);
            // With `repeat` 2 the third run brings the count to 3 and ends the timer. The count
            // rises after the call, so the timer is not yet flagged by it during its last run.
            ++t->timesExecuted;
            if (t->repeat != CC_REPEAT_FOREVER && t->timesExecuted > t->repeat) t->removed = true;
        };
        if (t->useDelay) {
            if (t->elapsed < t->delay) continue;
            // Time past the delay counts towards the first interval: a delay of 1 with 1.2 elapsed
            // leaves about 0.2.
            t->elapsed -= t->delay;
            t->useDelay = false;
            fire(t->delay);
            if (t->removed) continue;
        }
        // A long frame catches up on missed intervals, as a fixed-rate timer should.
        float interval = t->interval > 0 ? t->interval : t->elapsed;
        // An interval of 0.5 with 1.2 elapsed fires twice and keeps about 0.2. An interval of 0
        // takes all the elapsed time as one step. The flag is tested each round because the
        // callback may unschedule its own timer.
        while (!t->removed && t->elapsed >= interval) {
            t->elapsed -= interval;
            fire(interval);
            // With interval and elapsed time both 0 the loop condition stays true, so this break
            // is what ends the loop.
            if (t->elapsed <= 0) break;
        }
    }

    _updates.erase(std::remove_if(_updates.begin(), _updates.end(),
                                  [](UpdateEntry* u) {
                                      if (!u->removed) return false;
                                      delete u;
                                      return true;
                                  }),
                   _updates.end());
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(),
                                 [](Timer* t) {
                                     if (!t->removed) return false;
                                     delete t;
                                     return true;
                                 }),
                  _timers.end());

    std::vector<std::function<void()>> functions;
    {
        // The queue is swapped out under the lock and run without it, so a function may queue
        // another without deadlock; that one waits for the next update.
        std::lock_guard<std::mutex> lock(_performMutex);
        functions.swap(_functionsToPerform);
    }
    for (auto& f : functions)
        f();
}

}  // namespace pm
