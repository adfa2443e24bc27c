// Sound through Web Audio: the browser decodes the mp3 files from the packaged file system. Until
// the page's first click (browsers hold sound back until a gesture) plays are accepted and silent.
#include <emscripten.h>

#include <string>

#include "engine/base/Log.h"
#include "platform/web/WebBackends.h"

namespace pm {

namespace {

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
        // One entry serves each path, whether its decoding is done, still running or failed. A
        // failed entry stays until pm_audio_unload deletes it, and only then is the file tried
        // again.
        if (a.buffers[path]) return a.buffers[path];
        let bytes;
        try {
            bytes = FS.readFile(path);
        } catch (e) {
            // Nothing is cached for a file that cannot be read, so a later call reads it afresh.
            return null;
        }
        // The entry is stored before decoding ends, so plays that come meanwhile find it and queue
        // in `waiting` instead of decoding the file again.
        const entry = a.buffers[path] = {buffer : null, waiting : []};
        // The slice copies just this file's bytes: the array may be a view into a larger buffer,
        // and decodeAudioData detaches the buffer it is given.
        a.context.decodeAudioData(
            bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength),
            function(buffer) {
                entry.buffer = buffer;
                // The buffer is set by now, so each queued play can start, in the order asked.
                entry.waiting.forEach(function(f) { f(); });
                entry.waiting = [];
            },
            function() {
                entry.failed = true;
                entry.waiting = [];
            });
        return entry;
    };
    a.start = function(record, entry) {
        // A sound stopped while its file was still decoding must not start when the buffer
        // arrives.
        if (!entry.buffer || record.stopped) return;
        const source = a.context.createBufferSource();
        source.buffer = entry.buffer;
        source.loop = record.loop;
        // `node` is what the source feeds: the gain itself, or a panner in front of it when the
        // pan is not 0 and the browser has one. The gain is kept in the record so that the volume
        // can change during play.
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
        // Start time moved back by the offset, so that currentTime - startedAt is the place in the
        // track. Resumed at offset 12 when the clock says 100, it is 88, and 5 seconds later the
        // difference is 17.
        record.startedAt = a.context.currentTime - (record.offset || 0);
    };
    a.play = function(record, path) {
        const entry = a.decode(path);
        if (!entry || entry.failed) return false;
        if (entry.buffer)
            a.start(record, entry);
        else
            entry.waiting.push(function() { a.start(record, entry); });
        // True means accepted, not audible yet: the sound may still be waiting for its buffer.
        return true;
    };
    a.stop = function(record) {
        if (!record) return;
        // The flag is set even without a source, since it is what holds back a play that is still
        // waiting in the queue.
        record.stopped = true;
        if (record.source) {
            try {
                record.source.stop();
            } catch (e) {
            }
        }
    };
    // The first gesture lets the context run; a background tab suspends it. A finger's gesture is
    // its lifting (touchend, pointerup), not its landing.
    const resume = function() {
        // Runs on each of these events, so it first checks that there is something to resume. A
        // refused resume is swallowed, and the next gesture tries again.
        if (a.context.state !== "running" && !document.hidden) a.context.resume().catch(function() {});
    };
    [ "pointerdown", "pointerup", "touchstart", "touchend", "click", "keydown" ].forEach(
        function(name) { window.addEventListener(name, resume, true); });
    return 1;
});

// 1 means the file was read and its decoding is under way or done; a decoding error that comes
// later shows up as a failed play.
EM_JS(int, pm_audio_preload, (const char* path), {
    const e = Module.pmAudio.decode(UTF8ToString(path));
    return e && !e.failed ? 1 : 0;
});
// Drops only the cache's reference. A source already playing holds the buffer itself and plays on.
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
// Asking also tidies up: the record of a finished effect is deleted here. An effect still waiting
// for its buffer counts as playing.
EM_JS(int, pm_effect_playing, (int id), {
    const r = Module.pmAudio.effects[id];
    if (!r || r.ended || r.stopped) {
        delete Module.pmAudio.effects[id];
        return 0;
    }
    return 1;
});
// The volume is kept in the record too, so an effect that has not started yet begins with the new
// value.
EM_JS(void, pm_effect_volume, (int id, float volume), {
    const r = Module.pmAudio.effects[id];
    if (!r) return;
    r.volume = volume;
    if (r.gain) r.gain.gain.value = volume;
});
EM_JS(void, pm_effect_stop_all, (), {
    const a = Module.pmAudio;
    Object.keys(a.effects).forEach(function(id) { a.stop(a.effects[id]); });
    a.effects = {};
});
EM_JS(int, pm_music_play, (const char* path, int loop, float volume), {
    const a = Module.pmAudio;
    a.stop(a.music);
    const record = {loop : !!loop, pan : 0, volume : volume, path : UTF8ToString(path)};
    a.music = a.play(record, record.path) ? record : null;
    return a.music ? 1 : 0;
});
EM_JS(void, pm_music_stop, (), {
    const a = Module.pmAudio;
    a.stop(a.music);
    a.music = null;
});
EM_JS(void, pm_music_pause, (int pause), {
    const a = Module.pmAudio;
    const r = a.music;
    if (!r) return;
    if (pause && !r.paused) {
        r.paused = true;
        // The remainder brings a looping track back into one pass: started at 88, paused at 130,
        // with a length of 30, 42 seconds have run and the offset is 12.
        r.offset = r.source ? (a.context.currentTime - r.startedAt) % r.source.buffer.duration : 0;
        if (r.source) {
            // stop() fires onended as well, which would mark the paused track as ended; the
            // handler is removed first.
            r.source.onended = null;
            try {
                r.source.stop();
            } catch (e) {
            }
            // A source node can be started only once, so resuming builds a new one through play,
            // from the offset saved here.
            r.source = null;
        }
    } else if (!pause && r.paused) {
        r.paused = false;
        a.play(r, r.path);
    }
});
// A paused track still counts as playing, since pausing sets neither `ended` nor `stopped`.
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

class WebAudioBackend : public AudioBackend {
public:
    bool open() override { return pm_audio_open() != 0; }
    // Silences everything but leaves the context and the decoded buffers in Module.pmAudio, where
    // a later open finds them.
    void close() override {
        pm_effect_stop_all();
        pm_music_stop();
    }
    std::string driverName() const override { return "webaudio"; }

    bool loadEffect(const std::string& path) override {
        if (pm_audio_preload(path.c_str())) return true;
        log(LogLevel::Warning, "audio", "cannot load effect %s", path.c_str());
        return false;
    }
    void unloadEffect(const std::string& path) override { pm_audio_unload(path.c_str()); }
    bool playEffect(unsigned id, const std::string& path, bool loop, float pan, float volume) override {
        return pm_effect_play(static_cast<int>(id), path.c_str(), loop, pan, volume) != 0;
    }
    void stopEffect(unsigned id) override { pm_effect_stop(static_cast<int>(id)); }
    void stopAllEffects() override { pm_effect_stop_all(); }
    bool isEffectPlaying(unsigned id) const override { return pm_effect_playing(static_cast<int>(id)) != 0; }
    void setEffectVolume(unsigned id, float volume) override {
        pm_effect_volume(static_cast<int>(id), volume);
    }

    // The browser decodes the track as it would an effect; playing it stops the one before.
    bool loadMusic(const std::string& path) override {
        if (!pm_audio_preload(path.c_str())) {
            log(LogLevel::Warning, "audio", "cannot load music %s", path.c_str());
            return false;
        }
        // The earlier track is stopped only once the new file has been accepted; after a failed
        // load it plays on and `_music` still names it.
        pm_music_stop();
        _music = path;
        return true;
    }
    void playMusic(bool loop, float volume) override {
        if (!_music.empty()) pm_music_play(_music.c_str(), loop, volume);
    }
    void stopMusic(bool release) override {
        pm_music_stop();
        // Without `release` the path and its buffer stay, so playMusic can start the track again.
        // With it both go, and playMusic does nothing until the next loadMusic.
        if (!release || _music.empty()) return;
        pm_audio_unload(_music.c_str());
        _music.clear();
    }
    void pauseMusic() override { pm_music_pause(1); }
    void resumeMusic() override { pm_music_pause(0); }
    bool isMusicPlaying() const override { return pm_music_playing() != 0; }
    void setMusicVolume(float volume) override { pm_music_volume(volume); }

private:
    std::string _music;  // the track's path
};

}  // namespace

std::unique_ptr<AudioBackend> createWebAudioBackend() {
    return std::make_unique<WebAudioBackend>();
}

}  // namespace pm
