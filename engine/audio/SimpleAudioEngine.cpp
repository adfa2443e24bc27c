/*
 * Turns play, stop and volume calls into calls on one backend, which is created and opened when a
 * sound is first needed. Effects go from the given name through a resolved path to a decoded
 * sound, then play under an id issued here. Volumes, mute and each voice's own gain are kept on
 * this side, so the backend only receives final values. If opening fails, the engine stays silent
 * until end() discards it and a new instance is made.
 */
#include "engine/audio/SimpleAudioEngine.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/audio/null/NullAudioBackend.h"
#include "engine/base/FileUtils.h"

namespace pm {

namespace {

SimpleAudioEngine* g_instance = nullptr;

AudioBackendFactory& backendFactory() {
    // Lives outside the engine instance, so the chosen factory survives end().
    static AudioBackendFactory factory;
    return factory;
}

// Names are looked up on the resource search path; a name not found there is tried as given.
std::string resolveAudioPath(const std::string& file) {
    return FileUtils::getInstance()->fullPathForFilename(file);
}

}  // namespace

struct SimpleAudioEngine::Impl {
    std::unique_ptr<AudioBackend> backend;
    // Set on the first attempt, successful or not, so a failed open is not repeated.
    bool tried = false;
    bool open = false;
    std::unordered_map<std::string, std::string> loaded;  // file as given -> the path decoded
    std::unordered_set<std::string> unloadable;           // logged once, not retried every play
    // Holds the gain as passed to playEffect(), before clamping and master volume, so later volume
    // changes can be computed afresh.
    std::unordered_map<unsigned, float> gains;            // voices started, by id: their own gain
    unsigned nextId = 1;
    std::string musicFile;

    void makeBackend() {
        // A backend already made by prepareDevice() is kept; a factory set after that has no
        // effect on this engine.
        if (!backend) backend = backendFactory() ? backendFactory()() : createNullAudioBackend();
    }

    void ensureOpen() {
        if (tried) return;
        tried = true;
        makeBackend();
        open = backend && backend->open();
    }

    // The path of a decoded effect, loading it first; empty when it cannot be played.
    std::string load(const std::string& file) {
        auto it = loaded.find(file);
        if (it != loaded.end()) return it->second;
        ensureOpen();
        // Without a device the file is not marked unloadable, as it was never tried.
        if (!open || unloadable.count(file)) return {};
        std::string path = resolveAudioPath(file);
        if (!backend->loadEffect(path)) {
            unloadable.insert(file);
            return {};
        }
        loaded[file] = path;
        return path;
    }

    unsigned takeId() {
        const unsigned id = nextId++;
        // Skips 0 when the counter wraps, because playEffect() returns 0 for failure.
        if (nextId == 0) nextId = 1;
        return id;
    }

    // Voices that ended need no volume changes: they are forgotten as they are found.
    void forgetEnded() {
        for (auto it = gains.begin(); it != gains.end();)
            it = backend->isEffectPlaying(it->first) ? std::next(it) : gains.erase(it);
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

void SimpleAudioEngine::setBackendFactory(AudioBackendFactory factory) {
    backendFactory() = std::move(factory);
}

SimpleAudioEngine::SimpleAudioEngine() : _impl(std::make_unique<Impl>()) {}

SimpleAudioEngine::~SimpleAudioEngine() {
    // A backend that was prepared but never opened is destroyed without close().
    if (_impl->open) _impl->backend->close();
}

void SimpleAudioEngine::prepareDevice() {
    // Leaves `tried` unset, so ensureOpen() still opens this same backend later. The check keeps
    // prepare() to one call, before open().
    if (_impl->tried || _impl->backend) return;
    _impl->makeBackend();
    if (_impl->backend) _impl->backend->prepare();
}

bool SimpleAudioEngine::hasDevice() {
    // Asking is itself a first use: it opens the device if that has not been tried.
    _impl->ensureOpen();
    return _impl->open;
}

std::string SimpleAudioEngine::driverName() {
    return hasDevice() ? _impl->backend->driverName() : std::string();
}

void SimpleAudioEngine::preloadEffect(const std::string& file) {
    if (file.empty()) return;
    _impl->load(file);
}

void SimpleAudioEngine::unloadEffect(const std::string& file) {
    auto it = _impl->loaded.find(file);
    if (it == _impl->loaded.end()) return;
    // Needs no check for an open device, since `loaded` only gains entries after a backend has
    // decoded something.
    _impl->backend->unloadEffect(it->second);
    _impl->loaded.erase(it);
}

unsigned SimpleAudioEngine::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                                       float gain) {
    // Runs before any check, so the observer also hears of plays that end up returning 0.
    if (_observer) _observer(file, gain);
    if (file.empty()) return 0;
    const std::string path = _impl->load(file);
    if (path.empty()) return 0;
    // Ended voices are swept only once 64 entries have gathered, which bounds the leftovers
    // without a scan on every play.
    if (_impl->gains.size() >= 64) _impl->forgetEnded();
    const unsigned id = _impl->takeId();
    // Gain 0.5 at effects volume 0.8 gives 0.4; gain 2 gives 1.6, clamped to 1. A muted voice
    // still starts, at volume 0, so unmuting can make it audible.
    const float volume = _muted ? 0.0f : std::clamp(gain * _effectsVolume, 0.0f, 1.0f);
    if (!_impl->backend->playEffect(id, path, loop, std::clamp(pan, -1.0f, 1.0f), volume)) return 0;
    _impl->gains[id] = gain;
    return id;
}

void SimpleAudioEngine::stopEffect(unsigned id) {
    if (!_impl->open || _impl->gains.erase(id) == 0) return;
    _impl->backend->stopEffect(id);
}

void SimpleAudioEngine::stopAllEffects() {
    if (!_impl->open) return;
    _impl->backend->stopAllEffects();
    _impl->gains.clear();
}

bool SimpleAudioEngine::isEffectPlaying(unsigned id) const {
    return _impl->open && _impl->gains.count(id) && _impl->backend->isEffectPlaying(id);
}

bool SimpleAudioEngine::isEffectLoaded(const std::string& file) const {
    return _impl->loaded.count(file) != 0;
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    // Before the device opens the volume is only stored; playEffect() applies it later.
    if (!_impl->open) return;
    _impl->forgetEnded();
    for (const auto& [id, gain] : _impl->gains)
        _impl->backend->setEffectVolume(id, _muted ? 0.0f : std::clamp(gain * _effectsVolume, 0.0f, 1.0f));
}

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& file) {
    if (file.empty() || file == _impl->musicFile) return;
    _impl->ensureOpen();
    // On failure musicFile keeps its old name, matching the backend, which keeps the earlier
    // track.
    if (!_impl->open || !_impl->backend->loadMusic(resolveAudioPath(file))) return;
    _impl->musicFile = file;
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (file.empty()) return;
    preloadBackgroundMusic(file);
    // A mismatch means the load failed. A match also implies an open device, as musicFile is only
    // set after a successful load.
    if (_impl->musicFile != file) return;
    _impl->backend->playMusic(loop, _muted ? 0.0f : _musicVolume);
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData) {
    if (!_impl->open) return;
    _impl->backend->stopMusic(releaseData);
    // Forgetting the name makes the next play load the track again; without release it restarts
    // the one still loaded.
    if (releaseData) _impl->musicFile.clear();
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    if (_impl->open) _impl->backend->pauseMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    if (_impl->open) _impl->backend->resumeMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() const {
    return _impl->open && _impl->backend->isMusicPlaying();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (_impl->open) _impl->backend->setMusicVolume(_muted ? 0.0f : _musicVolume);
}

void SimpleAudioEngine::setMuted(bool muted) {
    _muted = muted;
    // Passing the stored volumes back through the setters sends 0 or the real level to the backend
    // and leaves the stored values unchanged.
    setEffectsVolume(_effectsVolume);
    setBackgroundMusicVolume(_musicVolume);
}

}  // namespace pm
