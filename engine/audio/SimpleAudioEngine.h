#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace pm {

// Sound effects and one background music track over an AudioBackend (SDL_mixer on the desktop,
// Web Audio on the page, null in tests). All calls on the main thread.
// Without a usable sound device every call still works and simply makes no sound.
class SimpleAudioEngine {
public:
    using EffectObserver = std::function<void(const std::string& file, float gain)>;

    // The shared engine; the sound device opens on first use.
    static SimpleAudioEngine* getInstance();
    // Stops everything, frees every sound and closes the device.
    static void end();
    // The backend the next engine opens (a host sets it before the first sound); null when unset.
    static void setBackendFactory(AudioBackendFactory factory);

    // Decodes an effect ahead of time so its first play has no delay.
    void preloadEffect(const std::string& file);
    // Frees a preloaded effect, stopping it where it plays.
    void unloadEffect(const std::string& file);
    // Plays an effect (loaded on demand); returns its id, 0 when it cannot be played.
    // Pitch other than 1 is ignored (the mixer has no pitch control); pan is -1 left .. 1 right.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    // Stops the effect with that id; ids of finished effects are ignored.
    void stopEffect(unsigned id);
    void stopAllEffects();
    // True while the effect with that id is sounding.
    bool isEffectPlaying(unsigned id) const;
    // True when the effect is decoded and cached.
    bool isEffectLoaded(const std::string& file) const;
    // Volume of every effect, 0..1, multiplied with each play's gain.
    float getEffectsVolume() const { return _effectsVolume; }
    void setEffectsVolume(float volume);

    void preloadBackgroundMusic(const std::string& file);
    // Starts the music, replacing any that plays.
    void playBackgroundMusic(const std::string& file, bool loop = false);
    // Stops the music; `releaseData` also frees the decoded track.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // True while music is playing or paused.
    bool isBackgroundMusicPlaying() const;
    float getBackgroundMusicVolume() const { return _musicVolume; }
    void setBackgroundMusicVolume(float volume);

    // Muted, every call behaves as usual but nothing is heard.
    void setMuted(bool muted);
    bool isMuted() const { return _muted; }
    // Told of every effect play (the file as given and the gain), muted or not.
    void setEffectObserver(EffectObserver observer) { _observer = std::move(observer); }
    // Starts what opening the device needs off the main thread, without opening it; the first
    // call that needs the device then waits for it.
    void prepareDevice();
    // True when a sound device (possibly a dummy or the null backend) is open.
    bool hasDevice();
    // Name of the backend's driver in use, empty without a device.
    std::string driverName();

    SimpleAudioEngine(const SimpleAudioEngine&) = delete;
    SimpleAudioEngine& operator=(const SimpleAudioEngine&) = delete;

private:
    SimpleAudioEngine();
    ~SimpleAudioEngine();
    struct Impl;
    std::unique_ptr<Impl> _impl;
    float _effectsVolume = 1.0f;
    float _musicVolume = 1.0f;
    bool _muted = false;
    EffectObserver _observer;
};

}  // namespace pm
