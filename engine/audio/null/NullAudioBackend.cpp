/*
 * Implements the audio backend as bookkeeping only: which paths were loaded, which looping voices
 * are on and whether music is playing. Loading checks that the file exists and decodes nothing, so
 * a missing file fails as it would on a real device while a damaged one passes.
 */
#include "engine/audio/null/NullAudioBackend.h"

#include <unordered_set>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace pm {

namespace {

bool readable(const std::string& path) {
    return FileUtils::getInstance()->isFileExist(path);
}

class NullAudioBackend : public AudioBackend {
public:
    bool open() override { return true; }
    void close() override {
        _effects.clear();
        _loops.clear();
        _music.clear();
        _musicPlaying = false;
    }
    std::string driverName() const override { return "null"; }

    bool loadEffect(const std::string& path) override {
        if (!readable(path)) {
            log(LogLevel::Warning, "audio", "cannot load effect %s: no such file", path.c_str());
            return false;
        }
        _effects.insert(path);
        return true;
    }
    void unloadEffect(const std::string& path) override { _effects.erase(path); }
    bool playEffect(unsigned id, const std::string& path, bool loop, float, float) override {
        if (!_effects.count(path)) return false;
        // A one-shot succeeds but is not recorded, so isEffectPlaying() is false for it straight
        // away and the engine drops its id at the next sweep.
        if (loop) _loops.insert(id);
        return true;
    }
    void stopEffect(unsigned id) override { _loops.erase(id); }
    void stopAllEffects() override { _loops.clear(); }
    bool isEffectPlaying(unsigned id) const override { return _loops.count(id) != 0; }
    void setEffectVolume(unsigned, float) override {}

    bool loadMusic(const std::string& path) override {
        // Checked before any state changes, so a failed load leaves the earlier track loaded and
        // playing.
        if (!readable(path)) {
            log(LogLevel::Warning, "audio", "cannot load music %s: no such file", path.c_str());
            return false;
        }
        _music = path;
        _musicPlaying = false;
        return true;
    }
    // With no track loaded this stays false. The loop flag is ignored: a track played once also
    // counts as playing until it is stopped, replaced or closed.
    void playMusic(bool, float) override { _musicPlaying = !_music.empty(); }
    void stopMusic(bool release) override {
        _musicPlaying = false;
        if (release) _music.clear();
    }
    // Nothing to record, because a paused track must still report as playing.
    void pauseMusic() override {}
    void resumeMusic() override {}
    bool isMusicPlaying() const override { return _musicPlaying; }
    void setMusicVolume(float) override {}

private:
    std::unordered_set<std::string> _effects;
    std::unordered_set<unsigned> _loops;  // a one-shot has no length here, so only loops sound on
    std::string _music;
    bool _musicPlaying = false;
};

}  // namespace

std::unique_ptr<AudioBackend> createNullAudioBackend() {
    return std::make_unique<NullAudioBackend>();
}

}  // namespace pm
