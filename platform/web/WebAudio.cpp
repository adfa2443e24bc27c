// Sound through Web Audio: the browser decodes the mp3 files from the packaged file system. Until
// the page's first click (browsers hold sound back until a gesture) plays are accepted and silent.
#include <emscripten.h>

#include <algorithm>
#include <string>
#include <unordered_set>

#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/FileUtils.h"

namespace pm {

namespace {

// Created by the first getInstance() and deleted by end(); a later getInstance() then makes a new
// engine.
SimpleAudioEngine* g_instance = nullptr;

// The JS half keeps decoded buffers by path, effects by id and the music track.
// JS bodies: clang-format would read them as C++.
// clang-format off
EM_JS(int, pm_audio_open, (), {
    if (Module.pmAudio) return Module.pmAudio.context ? 1 : 0;
    const Context = window.AudioContext || window.webkitAudioContext;
    const a = Module.pmAudio = {context : null, buffers : {}, effects : {}, music : null};
    if (!Context) return 0;
    a.context = new Context();
    a.decode = function(path) {
        // The entry may be ready, still decoding or failed. It is returned in each case, so a
        // failed file is not read again until it has been unloaded.
        if (a.buffers[path]) return a.buffers[path];
        let bytes;
        try {
            bytes = FS.readFile(path);
        } catch (e) {
            return null;
        }
        // Stored before decoding starts, so a second play of the same path joins the waiting list
        // instead of decoding the file twice.
        const entry = a.buffers[path] = {buffer : null, waiting : []};
        // The slice copies exactly the file's bytes: the array may be a view into a larger buffer,
        // and decodeAudioData detaches the buffer it is given.
        a.context.decodeAudioData(
            bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength),
            function(buffer) {
                // Must be set before the waiting functions run, since a.start does nothing while
                // the buffer is null.
                entry.buffer = buffer;
                entry.waiting.forEach(function(f) { f(); });
                entry.waiting = [];
            },
            function() {
                // From here on a.play refuses this path, and the plays that were waiting are
                // dropped.
                entry.failed = true;
                entry.waiting = [];
            });
        return entry;
    };
    a.start = function(record, entry) {
        // A sound may be stopped while its file is still decoding; the stopped flag keeps the
        // queued start from playing it afterwards.
        if (!entry.buffer || record.stopped) return;
        const source = a.context.createBufferSource();
        source.buffer = entry.buffer;
        source.loop = record.loop;
        // `node` is what the source feeds: the gain itself, or a panner placed in front of it. The
        // panner is left out when pan is 0 or the browser has none.
        let node = record.gain = a.context.createGain();
        record.gain.gain.value = record.volume;
        if (record.pan && a.context.createStereoPanner) {
            const panner = a.context.createStereoPanner();
            panner.pan.value = record.pan;
            panner.connect(record.gain);
            node = panner;
        }
        source.connect(node);
        record.gain.connect(a.context.destination);
        source.onended = function() {
            record.ended = true;
        };
        source.start(0, record.offset || 0);
        record.source = source;
        // Dated back by the offset, so that currentTime - startedAt is the position in the track.
        // Resuming at 12 s when the clock shows 100 stores 88; at clock 105 the position is 17.
        record.startedAt = a.context.currentTime - (record.offset || 0);
    };
    a.play = function(record, path) {
        // True means accepted, not audible: a file still decoding starts once its buffer arrives.
        const entry = a.decode(path);
        if (!entry || entry.failed) return false;
        if (entry.buffer)
            a.start(record, entry);
        else
            entry.waiting.push(function() { a.start(record, entry); });
        return true;
    };
    a.stop = function(record) {
        if (!record) return;
        // Set even when there is no source yet, because it is what holds back a start still
        // waiting for the decoder.
        record.stopped = true;
        if (record.source) {
            try {
                record.source.stop();
            } catch (e) {
            }
        }
    };
    // The first gesture lets the context run; a background tab suspends it.
    const resume = function() {
        if (a.context.state !== "running" && !document.hidden) a.context.resume();
    };
    [ "pointerdown", "touchstart", "keydown" ].forEach(
        function(name) { window.addEventListener(name, resume, true); });
    return 1;
});

// Returns 1 while decoding is still under way; 0 means the file could not be read or has already
// failed to decode.
EM_JS(int, pm_audio_preload, (const char* path), {
    const e = Module.pmAudio.decode(UTF8ToString(path));
    return e && !e.failed ? 1 : 0;
});
// Drops only the cached entry. A sound already playing holds its own buffer and goes on; the next
// play reads the file again.
EM_JS(void, pm_audio_unload, (const char* path), { delete Module.pmAudio.buffers[UTF8ToString(path)]; });
EM_JS(int, pm_effect_play, (int id, const char* path, int loop, float pan, float volume), {
    const a = Module.pmAudio;
    const record = {loop : !!loop, pan : pan, volume : volume};
    if (!a.play(record, UTF8ToString(path))) return 0;
    a.effects[id] = record;
    return 1;
});
EM_JS(void, pm_effect_stop, (int id), {
    const a = Module.pmAudio;
    a.stop(a.effects[id]);
    delete a.effects[id];
});
// Asking also tidies up: the record of a sound that has ended is removed here.
EM_JS(int, pm_effect_playing, (int id), {
    const r = Module.pmAudio.effects[id];
    if (!r || r.ended || r.stopped) {
        delete Module.pmAudio.effects[id];
        return 0;
    }
    return 1;
});
EM_JS(void, pm_effect_volume, (int id, float volume), {
    const r = Module.pmAudio.effects[id];
    if (!r) return;
    r.volume = volume;
    if (r.gain) r.gain.gain.value = volume;
});
// Works from each effect's own base, not from its current volume, so a scale of 0 can be undone.
// Base 0.5 with scale 0.4 gives 0.2. An effect still decoding has no gain node yet and picks up
// r.volume when it starts.
EM_JS(void, pm_effect_volume_all, (float scale), {
    const effects = Module.pmAudio.effects;
    Object.keys(effects).forEach(function(id) {
        const r = effects[id];
        r.volume = r.base * scale;
        if (r.gain) r.gain.gain.value = r.volume;
    });
});
// Has to follow pm_effect_play, which creates the record. Without a base, the next change of the
// overall volume would compute NaN.
EM_JS(void, pm_effect_base, (int id, float base), {
    const r = Module.pmAudio.effects[id];
    if (r) r.base = base;
});
EM_JS(void, pm_effect_stop_all, (), {
    const a = Module.pmAudio;
    Object.keys(a.effects).forEach(function(id) { a.stop(a.effects[id]); });
    a.effects = {};
});
// The old track is stopped first, so if the new one is refused there is no music at all.
EM_JS(int, pm_music_play, (const char* path, int loop, float volume), {
    const a = Module.pmAudio;
    a.stop(a.music);
    const record = {loop : !!loop, pan : 0, volume : volume};
    a.music = a.play(record, UTF8ToString(path)) ? record : null;
    return a.music ? 1 : 0;
});
EM_JS(void, pm_music_stop, (), {
    const a = Module.pmAudio;
    a.stop(a.music);
    a.music = null;
});
// A Web Audio source can be started only once, so pausing saves the position and throws the source
// away, and resuming builds a new one from the same record.
EM_JS(void, pm_music_pause, (int pause), {
    const a = Module.pmAudio;
    const r = a.music;
    if (!r) return;
    if (pause && !r.paused) {
        r.paused = true;
        // A looping track may have run longer than its buffer: 130 s into a 60 s loop gives an
        // offset of 10.
        r.offset = r.source ? (a.context.currentTime - r.startedAt) % r.source.buffer.duration : 0;
        if (r.source) {
            // Stopping the source would fire onended and mark the track as ended, and a paused
            // track would then report that it is not playing.
            r.source.onended = null;
            try {
                r.source.stop();
            } catch (e) {
            }
            r.source = null;
        }
    } else if (!pause && r.paused) {
        r.paused = false;
        a.play(r, r.path);
    }
});
// Resuming calls a.play with this path, so it has to be stored after each successful start.
EM_JS(void, pm_music_path, (const char* path), {
    if (Module.pmAudio.music) Module.pmAudio.music.path = UTF8ToString(path);
});
// A paused track still counts as playing, as it has neither ended nor been stopped.
EM_JS(int, pm_music_playing, (), {
    const r = Module.pmAudio.music;
    return r && !r.ended && !r.stopped ? 1 : 0;
});
EM_JS(void, pm_music_volume, (float volume), {
    const r = Module.pmAudio.music;
    if (!r) return;
    r.volume = volume;
    if (r.gain) r.gain.gain.value = volume;
});
// clang-format on

std::string resolve(const std::string& file) {
    // The JS side knows files by this full path, while `loaded` and `musicFile` keep the name the
    // caller used. Hence each unload resolves the name again.
    return FileUtils::getInstance()->fullPathForFilename(file);
}

}  // namespace

struct SimpleAudioEngine::Impl {
    bool tried = false;
    bool open = false;
    unsigned nextId = 1;
    std::unordered_set<std::string> loaded;
    std::string musicFile;

    void ensureOpen() {
        // One attempt per engine: after a failure `open` stays false and later calls return at
        // once.
        if (tried) return;
        tried = true;
        // The JS state outlives the engine object, so an engine made after end() finds the
        // existing context and its decoded buffers.
        open = pm_audio_open() != 0;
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
    // The JS helpers rely on what pm_audio_open sets up, so they are called only after it has
    // succeeded. The other `open` checks in this class serve the same purpose.
    if (_impl->open) {
        pm_effect_stop_all();
        pm_music_stop();
    }
}

bool SimpleAudioEngine::hasDevice() {
    _impl->ensureOpen();
    return _impl->open;
}

std::string SimpleAudioEngine::driverName() {
    return hasDevice() ? "webaudio" : "";
}

void SimpleAudioEngine::preloadEffect(const std::string& file) {
    if (file.empty() || !hasDevice()) return;
    if (pm_audio_preload(resolve(file).c_str())) _impl->loaded.insert(file);
}

void SimpleAudioEngine::unloadEffect(const std::string& file) {
    // Names that were not recorded as loaded stop here, so nothing is resolved or removed for
    // them.
    if (!_impl->loaded.erase(file)) return;
    pm_audio_unload(resolve(file).c_str());
}

// Returns the id for the later calls, or 0 when nothing was started. The pitch is ignored.
unsigned SimpleAudioEngine::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                                       float gain) {
    // Told before the checks, so the observer hears of each request, even with no device or an
    // empty name.
    if (_observer) _observer(file, gain);
    if (file.empty() || !hasDevice()) return 0;
    const unsigned id = _impl->nextId++;
    // 0 is the failure value, so the counter skips it when it wraps: after 4294967295 the next id
    // is 1.
    if (_impl->nextId == 0) _impl->nextId = 1;
    const float base = std::clamp(gain, 0.0f, 1.0f);
    // The gain and the overall volume multiply: 0.5 at volume 0.8 plays at 0.4. When muted the
    // effect still runs, at 0, so unmuting makes it audible midway.
    if (!pm_effect_play(static_cast<int>(id), resolve(file).c_str(), loop, std::clamp(pan, -1.0f, 1.0f),
                        _muted ? 0.0f : base * _effectsVolume))
        return 0;
    pm_effect_base(static_cast<int>(id), base);
    _impl->loaded.insert(file);
    return id;
}

void SimpleAudioEngine::stopEffect(unsigned id) {
    if (_impl->open) pm_effect_stop(static_cast<int>(id));
}

void SimpleAudioEngine::stopAllEffects() {
    if (_impl->open) pm_effect_stop_all();
}

bool SimpleAudioEngine::isEffectPlaying(unsigned id) const {
    return _impl->open && pm_effect_playing(static_cast<int>(id));
}

bool SimpleAudioEngine::isEffectLoaded(const std::string& file) const {
    return _impl->loaded.count(file) != 0;
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    // While muted the new volume is remembered but 0 is sent.
    if (_impl->open) pm_effect_volume_all(_muted ? 0.0f : _effectsVolume);
}

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& file) {
    if (file.empty() || !hasDevice()) return;
    pm_audio_preload(resolve(file).c_str());
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (file.empty() || !hasDevice()) return;
    const std::string path = resolve(file);
    // On refusal musicFile is left alone, so it names the last track that was accepted.
    if (!pm_music_play(path.c_str(), loop, _muted ? 0.0f : _musicVolume)) return;
    pm_music_path(path.c_str());
    _impl->musicFile = file;
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData) {
    if (!_impl->open) return;
    pm_music_stop();
    // Clearing the name keeps a second call from unloading the same file again.
    if (releaseData && !_impl->musicFile.empty()) {
        pm_audio_unload(resolve(_impl->musicFile).c_str());
        _impl->musicFile.clear();
    }
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    if (_impl->open) pm_music_pause(1);
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    if (_impl->open) pm_music_pause(0);
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() const {
    return _impl->open && pm_music_playing();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (_impl->open) pm_music_volume(_muted ? 0.0f : _musicVolume);
}

void SimpleAudioEngine::setMuted(bool muted) {
    // Must be set first: the two setters read it to choose between 0 and the stored volume. With a
    // music volume of 0.7, muting sends 0 and unmuting sends 0.7 again.
    _muted = muted;
    setEffectsVolume(_effectsVolume);
    setBackgroundMusicVolume(_musicVolume);
}

}  // namespace pm
