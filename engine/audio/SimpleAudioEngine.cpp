#include "engine/audio/SimpleAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace pm {

namespace {

constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;

int toMixVolume(float v) {
    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

SimpleAudioEngine* g_instance = nullptr;

// Names are looked up on the resource search path; a name not found there is tried as given.
std::string resolveAudioPath(const std::string& file) {
    return FileUtils::getInstance()->fullPathForFilename(file);
}

}  // namespace

struct SimpleAudioEngine::Impl {
    struct Channel {
        unsigned id = 0;
        float gain = 1.0f;
    };

    bool tried = false;
    bool open = false;
    bool ownsSdlAudio = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    std::unordered_set<std::string> unloadable;  // logged once, not retried every play
    std::vector<Channel> channels;
    unsigned nextId = 1;
    Mix_Music* music = nullptr;
    std::string musicFile;

    bool tryOpen() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        // Closing waits two buffers for the device to drain; the dummy device plays nothing, so
        // a short buffer there makes quitting quick.
        const char* driver = SDL_GetCurrentAudioDriver();
        const int samples = driver && std::strcmp(driver, "dummy") == 0 ? 256 : 1024;
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, samples) == 0) return true;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }

    // A machine without a sound card still has to run the game, so fall back to SDL's dummy driver.
    void ensureOpen() {
        if (tried) return;
        tried = true;
        Mix_Init(MIX_INIT_MP3);
        open = tryOpen();
        if (!open) {
            log(LogLevel::Warning, "audio", "no sound device (%s); using the dummy driver", SDL_GetError());
            // A hint rather than the environment: another thread may be reading that; overriding,
            // since a driver named in the environment is what just failed.
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            open = tryOpen();
            if (!open)
                log(LogLevel::Error, "audio", "dummy driver failed too (%s); sound is off", SDL_GetError());
        }
        ownsSdlAudio = open;
        if (open) {
            Mix_AllocateChannels(kInitialChannels);
            channels.assign(kInitialChannels, Channel{});
        }
    }

    void close() {
        if (open) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
        }
        for (auto& entry : chunks) {
            if (entry.second) Mix_FreeChunk(entry.second);
        }
        chunks.clear();
        unloadable.clear();
        if (music) Mix_FreeMusic(music);
        music = nullptr;
        musicFile.clear();
        if (open) {
            Mix_CloseAudio();
            Mix_Quit();
        }
        if (ownsSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open = false;
        ownsSdlAudio = false;
    }

    Mix_Chunk* load(const std::string& file) {
        auto it = chunks.find(file);
        if (it != chunks.end()) return it->second;
        ensureOpen();
        if (!open || unloadable.count(file)) return nullptr;
        std::string path = resolveAudioPath(file);
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            log(LogLevel::Warning, "audio", "cannot load effect %s: %s", file.c_str(), Mix_GetError());
            unloadable.insert(file);
            return nullptr;
        }
        chunks[file] = chunk;
        return chunk;
    }

    int channelOf(unsigned id) const {
        if (id == 0) return -1;
        for (size_t i = 0; i < channels.size(); ++i) {
            if (channels[i].id == id) return Mix_Playing(static_cast<int>(i)) ? static_cast<int>(i) : -1;
        }
        return -1;
    }

    int startChannel(Mix_Chunk* chunk, int loops) {
        int channel = Mix_PlayChannel(-1, chunk, loops);
        if (channel < 0 && static_cast<int>(channels.size()) < kMaxChannels) {
            int grown = std::min(kMaxChannels, static_cast<int>(channels.size()) + 16);
            Mix_AllocateChannels(grown);
            channels.resize(grown);
            channel = Mix_PlayChannel(-1, chunk, loops);
        }
        return channel;
    }
};

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    if (!g_instance) g_instance = new SimpleAudioEngine();
    return g_instance;
}

void SimpleAudioEngine::end() {
    delete g_instance;
    g_instance = nullptr;
}

SimpleAudioEngine::SimpleAudioEngine() : _impl(std::make_unique<Impl>()) {}

SimpleAudioEngine::~SimpleAudioEngine() {
    _impl->close();
}

bool SimpleAudioEngine::hasDevice() {
    _impl->ensureOpen();
    return _impl->open;
}

std::string SimpleAudioEngine::driverName() {
    if (!hasDevice()) return {};
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

void SimpleAudioEngine::preloadEffect(const std::string& file) {
    if (file.empty()) return;
    _impl->load(file);
}

void SimpleAudioEngine::unloadEffect(const std::string& file) {
    auto it = _impl->chunks.find(file);
    if (it == _impl->chunks.end()) return;
    if (it->second) Mix_FreeChunk(it->second);  // halts the channels that play it
    _impl->chunks.erase(it);
}

unsigned SimpleAudioEngine::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                                       float gain) {
    if (_observer) _observer(file, gain);
    if (file.empty()) return 0;
    Mix_Chunk* chunk = _impl->load(file);
    if (!chunk) return 0;
    int channel = _impl->startChannel(chunk, loop ? -1 : 0);
    if (channel < 0) return 0;
    unsigned id = _impl->nextId++;
    if (_impl->nextId == 0) _impl->nextId = 1;
    _impl->channels[channel] = Impl::Channel{id, gain};
    Mix_Volume(channel, _muted ? 0 : toMixVolume(gain * _effectsVolume));
    pan = std::clamp(pan, -1.0f, 1.0f);
    if (pan == 0.0f) {
        Mix_SetPanning(channel, 255, 255);
    } else {
        auto left = static_cast<Uint8>(pan < 0 ? 255 : 255 * (1.0f - pan));
        auto right = static_cast<Uint8>(pan > 0 ? 255 : 255 * (1.0f + pan));
        Mix_SetPanning(channel, left, right);
    }
    return id;
}

void SimpleAudioEngine::stopEffect(unsigned id) {
    int channel = _impl->channelOf(id);
    if (channel >= 0) Mix_HaltChannel(channel);
}

void SimpleAudioEngine::stopAllEffects() {
    if (_impl->open) Mix_HaltChannel(-1);
}

bool SimpleAudioEngine::isEffectPlaying(unsigned id) const {
    return _impl->channelOf(id) >= 0;
}

bool SimpleAudioEngine::isEffectLoaded(const std::string& file) const {
    return _impl->chunks.count(file) != 0;
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    if (!_impl->open) return;
    for (size_t i = 0; i < _impl->channels.size(); ++i) {
        int volumeNow = _muted ? 0 : toMixVolume(_impl->channels[i].gain * _effectsVolume);
        Mix_Volume(static_cast<int>(i), volumeNow);
    }
}

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& file) {
    if (file.empty() || file == _impl->musicFile) return;
    _impl->ensureOpen();
    if (!_impl->open) return;
    std::string path = resolveAudioPath(file);
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        log(LogLevel::Warning, "audio", "cannot load music %s: %s", file.c_str(), Mix_GetError());
        return;
    }
    if (_impl->music) {
        Mix_HaltMusic();
        Mix_FreeMusic(_impl->music);
    }
    _impl->music = music;
    _impl->musicFile = file;
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (file.empty()) return;
    preloadBackgroundMusic(file);
    if (!_impl->music || _impl->musicFile != file) return;
    Mix_VolumeMusic(_muted ? 0 : toMixVolume(_musicVolume));
    // The mixer treats 1 as "play once"; -1 repeats forever.
    if (Mix_PlayMusic(_impl->music, loop ? -1 : 1) != 0) {
        log(LogLevel::Warning, "audio", "cannot play music %s: %s", file.c_str(), Mix_GetError());
    }
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData) {
    if (!_impl->open) return;
    Mix_HaltMusic();
    if (releaseData && _impl->music) {
        Mix_FreeMusic(_impl->music);
        _impl->music = nullptr;
        _impl->musicFile.clear();
    }
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    if (_impl->open) Mix_PauseMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    if (_impl->open) Mix_ResumeMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() const {
    return _impl->open && Mix_PlayingMusic();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (_impl->open) Mix_VolumeMusic(_muted ? 0 : toMixVolume(_musicVolume));
}

void SimpleAudioEngine::setMuted(bool muted) {
    _muted = muted;
    setEffectsVolume(_effectsVolume);
    setBackgroundMusicVolume(_musicVolume);
}

}  // namespace pm
