// The player's own comforts, kept in the settings store beside the game's two keys: the sound
// switch and calmer motion. A host may silence one run (--mute) or calm one run (the page's
// reduced-motion query) without changing what is kept.
#pragma once

// Settings-store keys.
constexpr const char* kSoundOnKey = "SoundOn";
constexpr const char* kReduceMotionKey = "ReduceMotion";
// Posted whenever the sound switch changes.
constexpr const char* kNotificationSound = "Notification_Sound";

namespace PlayerSettings {

// Reads the kept choices at launch and applies the sound switch to the audio engine.
void load();

// The host's word for the coming run: start it silent (the switch shows off; the kept choice
// stays). Forgotten by forgetRun().
void silenceRun(bool silent);
// The host's word on calmer motion: kept in the store, or for this run only.
void requestReduceMotion(bool on, bool keep);
// Back to a fresh process: no host wishes, the switch on (tests).
void forgetRun();

// Whether the game is heard now.
bool isSoundOn();
// Sets the switch for the run and keeps it; the audio engine follows and kNotificationSound is posted.
void setSoundOn(bool on);
void toggleSound();

// Whether the death shake is left out and the flash is a dim.
bool isReduceMotion();

}  // namespace PlayerSettings
