#include "engine/audio/SimpleAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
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

// SDL_mixer and the decoders it pulls in are loaded when the sound device opens, not before the
// program starts: that linking would come before the first frame.
struct Mixer {
    void* library = nullptr;
    decltype(&::Mix_Init) Init = nullptr;
    decltype(&::Mix_Quit) Quit = nullptr;
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_LoadMUS) LoadMUS = nullptr;
    decltype(&::Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    decltype(&::Mix_SetPanning) SetPanning = nullptr;
    decltype(&::Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&::Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&::Mix_PauseMusic) PauseMusic = nullptr;
    decltype(&::Mix_ResumeMusic) ResumeMusic = nullptr;
    decltype(&::Mix_PlayingMusic) PlayingMusic = nullptr;
    decltype(&::Mix_VolumeMusic) VolumeMusic = nullptr;

    // False, with SDL's reason, when the library or one of its calls is missing.
    bool load() {
        if (library) return true;
        for (const char* name : {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"}) {
            library = SDL_LoadObject(name);
            if (library) break;
        }
        if (!library) return false;
        bool found = true;
        auto get = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                SDL_LoadFunction(library, name));
            found = found && function;
        };
        get(Init, "Mix_Init");
        get(Quit, "Mix_Quit");
        get(OpenAudio, "Mix_OpenAudio");
        get(CloseAudio, "Mix_CloseAudio");
        get(AllocateChannels, "Mix_AllocateChannels");
        get(LoadWAV_RW, "Mix_LoadWAV_RW");
        get(FreeChunk, "Mix_FreeChunk");
        get(LoadMUS, "Mix_LoadMUS");
        get(FreeMusic, "Mix_FreeMusic");
        get(PlayChannelTimed, "Mix_PlayChannelTimed");
        get(HaltChannel, "Mix_HaltChannel");
        get(Playing, "Mix_Playing");
        get(Volume, "Mix_Volume");
        get(SetPanning, "Mix_SetPanning");
        get(PlayMusic, "Mix_PlayMusic");
        get(HaltMusic, "Mix_HaltMusic");
        get(PauseMusic, "Mix_PauseMusic");
        get(ResumeMusic, "Mix_ResumeMusic");
        get(PlayingMusic, "Mix_PlayingMusic");
        get(VolumeMusic, "Mix_VolumeMusic");
        if (!found) {
            SDL_UnloadObject(library);
            library = nullptr;
        }
        return found;
    }
};

// The library stays loaded once it is: its decoders keep threads and state a reload would repeat.
Mixer& mixer() {
    static Mixer m;
    return m;
}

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
    Mixer* mix = nullptr;  // set once loaded; every call below runs only while the device is open
    bool ownsSdlAudio = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    std::unordered_set<std::string> unloadable;  // logged once, not retried every play
    std::vector<Channel> channels;
    unsigned nextId = 1;
    Mix_Music* music = nullptr;
    std::string musicFile;

    bool tryOpen() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        // Closing waits for the device's thread to finish its buffer; the dummy device plays
        // nothing, so a very short buffer there makes quitting quick.
        const char* driver = SDL_GetCurrentAudioDriver();
        const int samples = driver && std::strcmp(driver, "dummy") == 0 ? 64 : 1024;
        if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, samples) == 0) return true;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }

    // A machine without a sound card still has to run the game, so fall back to SDL's dummy driver.
    void ensureOpen() {
        if (tried) return;
        tried = true;
        if (!mixer().load()) {
            log(LogLevel::Error, "audio", "cannot load SDL_mixer (%s); sound is off", SDL_GetError());
            return;
        }
        mix = &mixer();
        mix->Init(MIX_INIT_MP3);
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
            mix->AllocateChannels(kInitialChannels);
            channels.assign(kInitialChannels, Channel{});
        }
    }

    void close() {
        if (open) {
            mix->HaltChannel(-1);
            mix->HaltMusic();
        }
        for (auto& entry : chunks) {
            if (entry.second) mix->FreeChunk(entry.second);
        }
        chunks.clear();
        unloadable.clear();
        if (music) mix->FreeMusic(music);
        music = nullptr;
        musicFile.clear();
        if (open) {
            mix->CloseAudio();
            mix->Quit();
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
        Mix_Chunk* chunk = mix->LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
        if (!chunk) {
            log(LogLevel::Warning, "audio", "cannot load effect %s: %s", file.c_str(), SDL_GetError());
            unloadable.insert(file);
            return nullptr;
        }
        chunks[file] = chunk;
        return chunk;
    }

    int channelOf(unsigned id) const {
        if (id == 0) return -1;
        for (size_t i = 0; i < channels.size(); ++i) {
            if (channels[i].id == id) return mix->Playing(static_cast<int>(i)) ? static_cast<int>(i) : -1;
        }
        return -1;
    }

    int startChannel(Mix_Chunk* chunk, int loops) {
        int channel = mix->PlayChannelTimed(-1, chunk, loops, -1);
        if (channel < 0 && static_cast<int>(channels.size()) < kMaxChannels) {
            int grown = std::min(kMaxChannels, static_cast<int>(channels.size()) + 16);
            mix->AllocateChannels(grown);
            channels.resize(grown);
            channel = mix->PlayChannelTimed(-1, chunk, loops, -1);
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
    if (it->second) _impl->mix->FreeChunk(it->second);  // halts the channels that play it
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
    _impl->mix->Volume(channel, _muted ? 0 : toMixVolume(gain * _effectsVolume));
    pan = std::clamp(pan, -1.0f, 1.0f);
    if (pan == 0.0f) {
        _impl->mix->SetPanning(channel, 255, 255);
    } else {
        auto left = static_cast<Uint8>(pan < 0 ? 255 : 255 * (1.0f - pan));
        auto right = static_cast<Uint8>(pan > 0 ? 255 : 255 * (1.0f + pan));
        _impl->mix->SetPanning(channel, left, right);
    }
    return id;
}

void SimpleAudioEngine::stopEffect(unsigned id) {
    int channel = _impl->channelOf(id);
    if (channel >= 0) _impl->mix->HaltChannel(channel);
}

void SimpleAudioEngine::stopAllEffects() {
    if (_impl->open) _impl->mix->HaltChannel(-1);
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
        _impl->mix->Volume(static_cast<int>(i), volumeNow);
    }
}

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& file) {
    if (file.empty() || file == _impl->musicFile) return;
    _impl->ensureOpen();
    if (!_impl->open) return;
    std::string path = resolveAudioPath(file);
    Mix_Music* music = _impl->mix->LoadMUS(path.c_str());
    if (!music) {
        log(LogLevel::Warning, "audio", "cannot load music %s: %s", file.c_str(), SDL_GetError());
        return;
    }
    if (_impl->music) {
        _impl->mix->HaltMusic();
        _impl->mix->FreeMusic(_impl->music);
    }
    _impl->music = music;
    _impl->musicFile = file;
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (file.empty()) return;
    preloadBackgroundMusic(file);
    if (!_impl->music || _impl->musicFile != file) return;
    _impl->mix->VolumeMusic(_muted ? 0 : toMixVolume(_musicVolume));
    // The mixer treats 1 as "play once"; -1 repeats forever.
    if (_impl->mix->PlayMusic(_impl->music, loop ? -1 : 1) != 0) {
        log(LogLevel::Warning, "audio", "cannot play music %s: %s", file.c_str(), SDL_GetError());
    }
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData) {
    if (!_impl->open) return;
    _impl->mix->HaltMusic();
    if (releaseData && _impl->music) {
        _impl->mix->FreeMusic(_impl->music);
        _impl->music = nullptr;
        _impl->musicFile.clear();
    }
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    if (_impl->open) _impl->mix->PauseMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    if (_impl->open) _impl->mix->ResumeMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() const {
    return _impl->open && _impl->mix->PlayingMusic();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (_impl->open) _impl->mix->VolumeMusic(_muted ? 0 : toMixVolume(_musicVolume));
}

void SimpleAudioEngine::setMuted(bool muted) {
    _muted = muted;
    setEffectsVolume(_effectsVolume);
    setBackgroundMusicVolume(_musicVolume);
}

}  // namespace pm
