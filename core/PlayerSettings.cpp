/*
 * Holds the sound and motion choices in force for this process in one static record, apart from
 * the values in the settings store. Host wishes go into the record first; load() then merges them
 * with the store and sets the engine's mute. The getters read the record alone.
 */
#include "core/PlayerSettings.h"

#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/UserDefault.h"

namespace {

struct tRun {
    bool silenced = false;
    bool motionRequested = false;
    bool motionRequest = false;
    bool motionKept = false;
    bool soundOn = true;
    bool reduceMotion = false;
};

tRun& run() {
    static tRun state;
    return state;
}

void applySound() {
    pm::SimpleAudioEngine::getInstance()->setMuted(!run().soundOn);
}

}  // namespace

namespace PlayerSettings {

void load() {
    tRun& r = run();
    pm::UserDefault* store = pm::UserDefault::getInstance();
    // A silenced run reads as off even when the store says on; the store is not written.
    r.soundOn = store->getBoolForKey(kSoundOnKey, true) && !r.silenced;
    // A request to be kept reaches the store only here, so it must come before load().
    if (r.motionRequested && r.motionKept) {
        store->setBoolForKey(kReduceMotionKey, r.motionRequest);
    }
    r.reduceMotion = r.motionRequested ? r.motionRequest : store->getBoolForKey(kReduceMotionKey, false);
    applySound();
}

void silenceRun(bool silent) {
    run().silenced = silent;
}

void requestReduceMotion(bool on, bool keep) {
    tRun& r = run();
    r.motionRequested = true;
    r.motionRequest = on;
    r.motionKept = keep;
    r.reduceMotion = on;
}

void forgetRun() {
    run() = tRun{};
    applySound();
}

bool isSoundOn() {
    return run().soundOn;
}

// The notification goes last, so observers already read the new value.
void setSoundOn(bool on) {
    run().soundOn = on;
    pm::UserDefault::getInstance()->setBoolForKey(kSoundOnKey, on);
    applySound();
    pm::NotificationCenter::getInstance()->postNotification(kNotificationSound);
}

void toggleSound() {
    setSoundOn(!run().soundOn);
}

bool isReduceMotion() {
    return run().reduceMotion;
}

}  // namespace PlayerSettings
