#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pm {

// The machine half of SimpleAudioEngine: a device, effects decoded by path, voices under the
// engine's ids and one music track. The engine keeps the ids, volumes, mute and what is loaded;
// a backend only makes the sound. Called on the main thread, and only once open() succeeded.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts, off the main thread, what open() will need and is slow to get (a library to load);
    // open() waits for it. Called at most once, before open().
    virtual void prepare() {}
    // Opens the device; false when there is none, and the engine then makes no sound.
    virtual bool open() = 0;
    // Stops everything, frees every sound and closes the device.
    virtual void close() = 0;
    // The device's driver ("pulseaudio", "dummy", "webaudio", "null").
    virtual std::string driverName() const = 0;

    // Decodes an effect from a resolved path; false, with a log line, when it cannot.
    virtual bool loadEffect(const std::string& path) = 0;
    // Frees a loaded effect; voices still playing it may stop.
    virtual void unloadEffect(const std::string& path) = 0;
    // Starts a loaded effect as voice `id`; volume 0..1, pan -1 left .. 1 right. False when it cannot.
    virtual bool playEffect(unsigned id, const std::string& path, bool loop, float pan, float volume) = 0;
    // Ids the backend does not know (finished, never started) are ignored by these.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual bool isEffectPlaying(unsigned id) const = 0;
    virtual void setEffectVolume(unsigned id, float volume) = 0;

    // Loads the music track in place of the one before, which stops; false, logged, when it cannot
    // (the one before then stays).
    virtual bool loadMusic(const std::string& path) = 0;
    // Plays the loaded track from its start.
    virtual void playMusic(bool loop, float volume) = 0;
    // Stops the track; `release` also frees it.
    virtual void stopMusic(bool release) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // True while the track is playing or paused.
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;
};

// Makes the backend the engine opens on first use; the host's choice.
using AudioBackendFactory = std::function<std::unique_ptr<AudioBackend>()>;

}  // namespace pm
