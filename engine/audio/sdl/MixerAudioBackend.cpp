#include "engine/audio/sdl/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"

namespace pm {

namespace {

constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;

int toMixVolume(float v) {
    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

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

class MixerAudioBackend : public AudioBackend {
public:
    ~MixerAudioBackend() override {
        if (loader.joinable()) loader.join();
    }

    // Loading the library and its decoders is several milliseconds of the dynamic linker.
    void prepare() override {
        loader = std::thread([] {
            mixer().load();
            // SDL keeps per-thread state (its error text) that only this call frees.
            SDL_TLSCleanup();
        });
    }

    bool open() override {
        if (loader.joinable()) loader.join();
        // A failed load is tried again here, for SDL's reason on this thread.
        if (!mixer().load()) {
            log(LogLevel::Error, "audio", "cannot load SDL_mixer (%s); sound is off", SDL_GetError());
            return false;
        }
        mix = &mixer();
        mix->Init(MIX_INIT_MP3);
        bool opened = tryOpen();
        if (!opened) {
            log(LogLevel::Warning, "audio", "no sound device (%s); using the dummy driver", SDL_GetError());
            // A hint rather than the environment: another thread may be reading that; overriding,
            // since a driver named in the environment is what just failed.
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            opened = tryOpen();
            if (!opened)
                log(LogLevel::Error, "audio", "dummy driver failed too (%s); sound is off", SDL_GetError());
        }
        if (opened) {
            mix->AllocateChannels(kInitialChannels);
            channels.assign(kInitialChannels, 0);
        }
        return opened;
    }

    void close() override {
        mix->HaltChannel(-1);
        mix->HaltMusic();
        for (auto& entry : chunks)
            mix->FreeChunk(entry.second);
        chunks.clear();
        if (music) mix->FreeMusic(music);
        music = nullptr;
        mix->CloseAudio();
        mix->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::string driverName() const override {
        const char* name = SDL_GetCurrentAudioDriver();
        return name ? name : "";
    }

    bool loadEffect(const std::string& path) override {
        if (chunks.count(path)) return true;
        Mix_Chunk* chunk = mix->LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
        if (!chunk) {
            log(LogLevel::Warning, "audio", "cannot load effect %s: %s", path.c_str(), SDL_GetError());
            return false;
        }
        chunks[path] = chunk;
        return true;
    }

    void unloadEffect(const std::string& path) override {
        auto it = chunks.find(path);
        if (it == chunks.end()) return;
        mix->FreeChunk(it->second);  // halts the channels that play it
        chunks.erase(it);
    }

    bool playEffect(unsigned id, const std::string& path, bool loop, float pan, float volume) override {
        auto it = chunks.find(path);
        if (it == chunks.end()) return false;
        const int channel = startChannel(it->second, loop ? -1 : 0);
        if (channel < 0) return false;
        channels[channel] = id;
        mix->Volume(channel, toMixVolume(volume));
        if (pan == 0.0f) {
            mix->SetPanning(channel, 255, 255);
        } else {
            auto left = static_cast<Uint8>(pan < 0 ? 255 : 255 * (1.0f - pan));
            auto right = static_cast<Uint8>(pan > 0 ? 255 : 255 * (1.0f + pan));
            mix->SetPanning(channel, left, right);
        }
        return true;
    }

    void stopEffect(unsigned id) override {
        const int channel = channelOf(id);
        if (channel >= 0) mix->HaltChannel(channel);
    }

    void stopAllEffects() override { mix->HaltChannel(-1); }

    bool isEffectPlaying(unsigned id) const override { return channelOf(id) >= 0; }

    void setEffectVolume(unsigned id, float volume) override {
        const int channel = channelOf(id);
        if (channel >= 0) mix->Volume(channel, toMixVolume(volume));
    }

    bool loadMusic(const std::string& path) override {
        Mix_Music* loadedMusic = mix->LoadMUS(path.c_str());
        if (!loadedMusic) {
            log(LogLevel::Warning, "audio", "cannot load music %s: %s", path.c_str(), SDL_GetError());
            return false;
        }
        if (music) {
            mix->HaltMusic();
            mix->FreeMusic(music);
        }
        music = loadedMusic;
        return true;
    }

    void playMusic(bool loop, float volume) override {
        if (!music) return;
        mix->VolumeMusic(toMixVolume(volume));
        // The mixer treats 1 as "play once"; -1 repeats forever.
        if (mix->PlayMusic(music, loop ? -1 : 1) != 0)
            log(LogLevel::Warning, "audio", "cannot play music: %s", SDL_GetError());
    }

    void stopMusic(bool release) override {
        mix->HaltMusic();
        if (release && music) {
            mix->FreeMusic(music);
            music = nullptr;
        }
    }

    void pauseMusic() override { mix->PauseMusic(); }
    void resumeMusic() override { mix->ResumeMusic(); }
    bool isMusicPlaying() const override { return mix->PlayingMusic() != 0; }
    void setMusicVolume(float volume) override { mix->VolumeMusic(toMixVolume(volume)); }

private:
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

    // The channel sounding voice `id`, -1 when it has ended or its channel went to another voice.
    int channelOf(unsigned id) const {
        if (id == 0) return -1;
        for (size_t i = 0; i < channels.size(); ++i) {
            if (channels[i] == id) return mix->Playing(static_cast<int>(i)) ? static_cast<int>(i) : -1;
        }
        return -1;
    }

    int startChannel(Mix_Chunk* chunk, int loops) {
        int channel = mix->PlayChannelTimed(-1, chunk, loops, -1);
        if (channel < 0 && static_cast<int>(channels.size()) < kMaxChannels) {
            const int grown = std::min(kMaxChannels, static_cast<int>(channels.size()) + 16);
            mix->AllocateChannels(grown);
            channels.resize(grown);
            channel = mix->PlayChannelTimed(-1, chunk, loops, -1);
        }
        return channel;
    }

    std::thread loader;                                  // prepare()'s load, until open()
    Mixer* mix = nullptr;                                // set once loaded
    std::unordered_map<std::string, Mix_Chunk*> chunks;  // by path
    std::vector<unsigned> channels;                      // the voice id each channel last started
    Mix_Music* music = nullptr;
};

}  // namespace

std::unique_ptr<AudioBackend> createMixerAudioBackend() {
    return std::make_unique<MixerAudioBackend>();
}

}  // namespace pm
