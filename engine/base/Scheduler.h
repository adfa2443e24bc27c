#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Selectors.h"

namespace pm {

class Ref;

// Repeat count meaning "for ever".
constexpr unsigned int CC_REPEAT_FOREVER = UINT_MAX - 1;

// Per-frame driver of updates, timed selectors and main-thread hand-off.
// Order within a frame: update callbacks by priority (lower first; the action manager runs first),
// then timed callbacks in order of scheduling, then functions handed over from other threads.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    // The built-in priority of the action manager: before every node's update.
    static constexpr int PRIORITY_SYSTEM = INT_MIN;

    // Calls `callback(dt)` every frame; lower priority runs first. A target already scheduled keeps its
    // entry.
    void scheduleUpdate(void* target, int priority, bool paused, std::function<void(float)> callback);
    // Stops the target's update.
    void unscheduleUpdate(void* target);

    // Calls `callback(dt)` after `delay`, then every `interval` seconds (0 = every frame), `repeat` + 1 times
    // in all (CC_REPEAT_FOREVER never stops). Rescheduling an existing key only changes its interval.
    void schedule(std::function<void(float)> callback, void* target, float interval, unsigned int repeat,
                  float delay, bool paused, const std::string& key);
    // Same for every frame for ever.
    void schedule(std::function<void(float)> callback, void* target, float interval, bool paused,
                  const std::string& key);
    // Member-selector form; the selector is the key.
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    // Stops one timed callback. Safe from inside it.
    void unschedule(const std::string& key, void* target);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    // Stops the target's update and timed callbacks.
    void unscheduleAllForTarget(void* target);
    // Stops everything (used when the director ends).
    void unscheduleAll();
    // True when the timed callback is scheduled.
    bool isScheduled(const std::string& key, void* target) const;
    bool isScheduled(SEL_SCHEDULE selector, Ref* target) const;

    // Pauses or resumes all of a target's callbacks (nodes off-stage are paused).
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Queues `function` to run on the main thread at the end of the next update. Thread-safe.
    void performFunctionInMainThread(std::function<void()> function);

    // Multiplies the dt handed to callbacks (1 = real time).
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    // Runs one frame: called by the Director with the frame's dt.
    void update(float dt);

private:
    struct UpdateEntry;
    struct Timer;
    std::vector<UpdateEntry*> _updates;
    std::vector<Timer*> _timers;
    std::map<void*, bool> _paused;
    std::vector<std::function<void()>> _functionsToPerform;
    std::mutex _performMutex;
    float _timeScale = 1.0f;
};

}  // namespace pm
