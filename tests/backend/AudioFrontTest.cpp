// The engine's own half of the sound: ids, volumes, mute and what is loaded, over a backend that
// records what it is asked, and the null backend that headless runs and tests use.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/SimpleAudioEngine.h"
#include "engine/audio/null/NullAudioBackend.h"

namespace {

using pm::SimpleAudioEngine;

// The null backend plays this only because the file exists. The recording backend needs no file
// behind a path, which is why its tests get by with names such as a.mp3.
const std::string kBeep = std::string(PELLOMAR_TEST_FIXTURES) + "/backend/beep.mp3";

// Kept by the fixture and not by the backend, because the engine owns its backend and drops it in
// end(), while the tests still read the record afterwards. A test fills in opens and refused
// before the engine needs them and reads the other fields back.
struct Record {
    bool opens = true;
    std::set<std::string> refused;     // paths whose load fails
    std::map<std::string, int> loads;  // path -> times asked
    std::map<unsigned, float> volume;  // voice -> its last volume
    std::set<unsigned> playing;
    std::vector<std::string> calls;  // everything else, in order
    int prepares = 0, openCalls = 0;
};

// Writes each effect load into loads and each music load into calls, so music loads can be checked
// in order with the plays around them, while effect loads are just counted by path.
class RecordingBackend : public pm::AudioBackend {
public:
    explicit RecordingBackend(Record* r) : _r(r) {}
    void prepare() override { ++_r->prepares; }
    bool open() override {
        ++_r->openCalls;
        return _r->opens;
    }
    void close() override { _r->calls.push_back("close"); }
    std::string driverName() const override { return "recording"; }
    bool loadEffect(const std::string& path) override {
        // Counted before the refusal is looked up, so a load that fails shows in the count as
        // well.
        ++_r->loads[path];
        return !_r->refused.count(path);
    }
    void unloadEffect(const std::string& path) override { _r->calls.push_back("unload " + path); }
    bool playEffect(unsigned id, const std::string& path, bool, float pan, float volume) override {
        // The volume stays out of this line and goes to the map, where later changes overwrite it.
        // std::to_string writes six decimals, so a pan of -1 reads "-1.000000".
        _r->calls.push_back("play " + path + " pan " + std::to_string(pan));
        _r->volume[id] = volume;
        _r->playing.insert(id);
        return true;
    }
    void stopEffect(unsigned id) override {
        _r->calls.push_back("stop " + std::to_string(id));
        _r->playing.erase(id);
    }
    void stopAllEffects() override { _r->playing.clear(); }
    bool isEffectPlaying(unsigned id) const override { return _r->playing.count(id) != 0; }
    void setEffectVolume(unsigned id, float volume) override { _r->volume[id] = volume; }
    bool loadMusic(const std::string& path) override {
        _r->calls.push_back("music " + path);
        return !_r->refused.count(path);
    }
    void playMusic(bool, float volume) override {
        _r->calls.push_back("play music " + std::to_string(volume));
    }
    void stopMusic(bool release) override { _r->calls.push_back(release ? "release music" : "stop music"); }
    void pauseMusic() override {}
    void resumeMusic() override {}
    bool isMusicPlaying() const override { return false; }
    void setMusicVolume(float volume) override {
        _r->calls.push_back("music volume " + std::to_string(volume));
    }

private:
    Record* _r;
};

class AudioFrontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An engine left over from before would keep its old backend, so it goes first and the
        // next getInstance() starts with this factory.
        SimpleAudioEngine::end();
        SimpleAudioEngine::setBackendFactory([this] { return std::make_unique<RecordingBackend>(&record); });
    }
    void TearDown() override {
        // The factory captures this fixture and the backend points into its record, so both have
        // to be gone before the fixture is destroyed.
        SimpleAudioEngine::end();
        SimpleAudioEngine::setBackendFactory(nullptr);
    }
    // Asks for the instance each time, since a test may call end() halfway and a kept pointer
    // would then be stale.
    SimpleAudioEngine* audio() { return SimpleAudioEngine::getInstance(); }

    Record record;
};

TEST_F(AudioFrontTest, AVoicesVolumeIsItsGainTimesTheEffectsVolumeAndNothingWhenMuted) {
    struct Case {
        float effectsVolume, gain;
        bool muted;
        float atPlay;     // the volume the voice starts at
        float raisedTo1;  // after setEffectsVolume(1)
    };
    // The product is clamped, not the gain alone: 0.5 x 2.0 starts at 1.0, where a gain cut to 1
    // first would give 0.5. With 0.5 x 0.8 the voice starts at 0.4 and rises to 0.8 once the
    // effects volume is 1.
    const Case cases[] = {
        {1.0f, 1.0f, false, 1.0f, 1.0f},  {0.5f, 0.8f, false, 0.4f, 0.8f},
        {0.5f, 2.0f, false, 1.0f, 1.0f},  // a gain above 1 is held at full volume
        {0.0f, 1.0f, false, 0.0f, 1.0f},  {1.0f, 0.6f, true, 0.0f, 0.0f},
        {-1.0f, 1.0f, false, 0.0f, 1.0f},  // volumes out of range are clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.effectsVolume << " x " << c.gain << (c.muted ? " muted" : ""));
        // A new engine for each case, so that no volume or mute carries over. The record is reset
        // after end(), which also wipes whatever the old backend wrote while shutting down.
        SimpleAudioEngine::end();
        record = Record();
        audio()->setEffectsVolume(c.effectsVolume);
        audio()->setMuted(c.muted);
        // The recording backend ends no voice by itself, so this id is still live when the volume
        // changes below and the engine has to pass the change on to it.
        const unsigned id = audio()->playEffect(kBeep, true, 1.0f, 0.0f, c.gain);
        ASSERT_NE(id, 0u);
        EXPECT_FLOAT_EQ(record.volume[id], c.atPlay);
        audio()->setEffectsVolume(1.0f);
        EXPECT_FLOAT_EQ(record.volume[id], c.raisedTo1);
        // The gain has to survive the mute: the 0.6 voice starts at 0, stays at 0 when the effects
        // volume is set, and comes back at 0.6.
        if (c.muted) {
            audio()->setMuted(false);
            EXPECT_FLOAT_EQ(record.volume[id], std::min(1.0f, c.gain));
        }
    }
}

TEST_F(AudioFrontTest, AnEffectThatCannotLoadIsTriedOnceAndPlaysNothing) {
    record.refused.insert("broken.mp3");
    EXPECT_EQ(audio()->playEffect("broken.mp3"), 0u);
    audio()->preloadEffect("broken.mp3");
    EXPECT_EQ(audio()->playEffect("broken.mp3"), 0u);
    // Two plays and a preload lead to one load, so the engine has to remember the failure and not
    // just the successes.
    EXPECT_EQ(record.loads["broken.mp3"], 1);
    EXPECT_FALSE(audio()->isEffectLoaded("broken.mp3"));
    // A good one is decoded once however often it plays.
    audio()->playEffect(kBeep);
    audio()->playEffect(kBeep);
    EXPECT_EQ(record.loads[kBeep], 1);
    EXPECT_TRUE(audio()->isEffectLoaded(kBeep));
}

TEST_F(AudioFrontTest, IdsAreFreshAndOnlyTheEnginesOwnReachTheBackend) {
    std::set<unsigned> ids;
    for (int i = 0; i < 100; ++i)
        ids.insert(audio()->playEffect(kBeep, i % 2 == 0, 1.0f, -3.0f));
    // Looping and one-shot plays alternate, and none of the hundred may share an id. Zero is kept
    // out because it is the answer of a play that failed.
    EXPECT_EQ(ids.size(), 100u);
    EXPECT_EQ(ids.count(0u), 0u);
    // The play is the first entry although a load came before it, because effect loads are counted
    // in the other map.
    EXPECT_EQ(record.calls.front(), "play " + kBeep + " pan -1.000000");  // pan clamped
    record.calls.clear();
    // Neither number is a voice of this engine, so the backend must not hear of them.
    audio()->stopEffect(0);
    audio()->stopEffect(999999);
    EXPECT_TRUE(record.calls.empty());
    audio()->stopEffect(*ids.begin());
    EXPECT_EQ(record.calls, std::vector<std::string>{"stop " + std::to_string(*ids.begin())});
}

TEST_F(AudioFrontTest, MusicIsLoadedOnceAndAFailedTrackLeavesTheOldOne) {
    record.refused.insert("bad.mp3");
    audio()->playBackgroundMusic("a.mp3", true);
    audio()->playBackgroundMusic("a.mp3", true);
    audio()->playBackgroundMusic("bad.mp3", true);
    audio()->setMuted(true);
    audio()->stopBackgroundMusic(true);
    audio()->playBackgroundMusic("a.mp3", false);
    // The second a.mp3 plays without a load because the track is still held. bad.mp3 is asked for
    // but no play follows. Muting sends volume 0 at once, and since the stop released the track,
    // the last play has to load it again and starts at 0, still muted.
    const std::vector<std::string> expected = {
        "music a.mp3",           "play music 1.000000", "play music 1.000000", "music bad.mp3",
        "music volume 0.000000", "release music",       "music a.mp3",         "play music 0.000000"};
    EXPECT_EQ(record.calls, expected);
}

TEST_F(AudioFrontTest, WithoutADeviceEveryCallIsQuietAndReachesNothing) {
    // Has to be set before the first audio() call that needs the device, because the backend is
    // asked to open then.
    record.opens = false;
    EXPECT_FALSE(audio()->hasDevice());
    EXPECT_EQ(audio()->driverName(), "");
    audio()->preloadEffect(kBeep);
    EXPECT_EQ(audio()->playEffect(kBeep), 0u);
    audio()->setEffectsVolume(0.3f);
    audio()->playBackgroundMusic(kBeep, true);
    audio()->stopAllEffects();
    // The engine keeps the volume itself, so it can be set and read back with no device behind it.
    EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), 0.3f);
    EXPECT_TRUE(record.loads.empty());
    EXPECT_TRUE(record.calls.empty());
    SimpleAudioEngine::end();
    EXPECT_TRUE(record.calls.empty());  // a device never opened is not closed
}

TEST_F(AudioFrontTest, APreparedDeviceOpensOnlyWhenFirstNeededAndIsPreparedOnce) {
    audio()->prepareDevice();
    audio()->prepareDevice();
    EXPECT_EQ(record.prepares, 1);
    EXPECT_EQ(record.openCalls, 0);
    // Asking for the device is what opens it; the preload after it finds it open and does not open
    // it again.
    EXPECT_TRUE(audio()->hasDevice());
    audio()->preloadEffect(kBeep);
    EXPECT_EQ(record.openCalls, 1);
    EXPECT_EQ(record.loads[kBeep], 1);
    audio()->prepareDevice();  // too late: nothing to prepare
    EXPECT_EQ(record.prepares, 1);
}

// Stands outside the fixture, so it installs its own factory and has to remove it again at the
// end. With this backend a one-shot counts as finished as soon as it is asked about, while a loop
// goes on until it is stopped, so no test has to wait for sound.
TEST(NullAudioBackend, LoadsWhatExistsAndKeepsLoopsUntilStopped) {
    SimpleAudioEngine::end();
    SimpleAudioEngine::setBackendFactory(pm::createNullAudioBackend);
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    EXPECT_EQ(audio->driverName(), "null");
    EXPECT_EQ(audio->playEffect("no/such/sound.mp3"), 0u);
    const unsigned once = audio->playEffect(kBeep);
    const unsigned loop = audio->playEffect(kBeep, true);
    EXPECT_NE(once, 0u);
    EXPECT_FALSE(audio->isEffectPlaying(once));
    EXPECT_TRUE(audio->isEffectPlaying(loop));
    audio->stopEffect(loop);
    EXPECT_FALSE(audio->isEffectPlaying(loop));
    audio->playBackgroundMusic(kBeep, true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    SimpleAudioEngine::end();
    SimpleAudioEngine::setBackendFactory(nullptr);
}

}  // namespace
