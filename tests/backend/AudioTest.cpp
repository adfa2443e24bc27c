/*
 * Runs the sound engine over its SDL_mixer backend with real files, from opening the device to
 * loading, playing and stopping. The requested driver does not exist, so what opens is SDL's dummy
 * driver, and the tests need no sound hardware. Playback still takes real time: a test that checks
 * a running sound loops it, and one that needs a sound to end polls for that. The engine is a
 * single shared instance, so each test closes it before and after and puts the backend factory
 * back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/audio/SimpleAudioEngine.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/audio/sdl/MixerAudioBackend.h"
#include "engine/base/FileUtils.h"

namespace {

using pm::SimpleAudioEngine;

const std::string kBeep = std::string(PELLOMAR_TEST_FIXTURES) + "/backend/beep.mp3";  // 0.1 s

// Each test starts from a closed SDL_mixer device, opened the way a machine without a sound card
// opens it.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        SimpleAudioEngine::end();
        SimpleAudioEngine::setBackendFactory(pm::createMixerAudioBackend);
        // Set before anything opens the device, since SDL reads the variable when its audio
        // starts. The last argument makes it override a driver chosen in the caller's environment.
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        audio = SimpleAudioEngine::getInstance();
    }
    void TearDown() override {
        SimpleAudioEngine::end();
        SimpleAudioEngine::setBackendFactory(nullptr);
    }

    bool waitUntilStopped(unsigned id) {
        // Waits up to 300 times 10 ms, about three seconds, for a sound of 0.1 s. The answer comes
        // from a last look at the voice and not from the count, so a sound ending during the final
        // sleep still passes.
        for (int i = 0; i < 300 && audio->isEffectPlaying(id); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return !audio->isEffectPlaying(id);
    }

    SimpleAudioEngine* audio = nullptr;
};

TEST_F(AudioTest, FallsBackToTheDummyDriverWhenTheDeviceFails) {
    ASSERT_TRUE(audio->hasDevice());
    EXPECT_EQ(audio->driverName(), "dummy");
}

TEST_F(AudioTest, ALibraryLoadedAheadOnAWorkerOpensAndPlays) {
    audio->prepareDevice();
    // Follows the preparation without a pause, so opening has to work however far the preparation
    // has got.
    ASSERT_TRUE(audio->hasDevice());
    EXPECT_EQ(audio->driverName(), "dummy");
    audio->preloadEffect(kBeep);
    EXPECT_NE(audio->playEffect(kBeep), 0u);
}

TEST_F(AudioTest, PreloadPlayStopAndUnload) {
    audio->preloadEffect(kBeep);
    EXPECT_TRUE(audio->isEffectLoaded(kBeep));

    // Looped because a one-shot of 0.1 s might end by itself, and the check after stopEffect()
    // would then prove nothing.
    unsigned looping = audio->playEffect(kBeep, true, 1.0f, 0.0f, 0.8f);
    ASSERT_NE(looping, 0u);
    EXPECT_TRUE(audio->isEffectPlaying(looping));
    audio->stopEffect(looping);
    EXPECT_FALSE(audio->isEffectPlaying(looping));

    unsigned a = audio->playEffect(kBeep, true);
    unsigned b = audio->playEffect(kBeep, true);
    EXPECT_NE(a, b);
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_FALSE(audio->isEffectPlaying(b));

    unsigned c = audio->playEffect(kBeep, true);
    // The voice is still playing here. Unloading has to stop it as well, or its channel would be
    // left reading samples that are gone.
    audio->unloadEffect(kBeep);
    EXPECT_FALSE(audio->isEffectLoaded(kBeep));
    EXPECT_FALSE(audio->isEffectPlaying(c));
    // Playing an unloaded effect loads it again.
    EXPECT_NE(audio->playEffect(kBeep), 0u);
    EXPECT_TRUE(audio->isEffectLoaded(kBeep));
}

TEST_F(AudioTest, NamesAreFoundOnTheResourceSearchPath) {
    pm::FileUtils::getInstance()->setSearchPaths({std::string(PELLOMAR_TEST_FIXTURES) + "/backend"});
    audio->preloadEffect("beep.mp3");
    EXPECT_TRUE(audio->isEffectLoaded("beep.mp3"));
    EXPECT_NE(audio->playEffect("beep.mp3"), 0u);
    // Drops the changed search path, so that later tests find their files the usual way.
    pm::FileUtils::destroyInstance();
}

TEST_F(AudioTest, OneShotEffectEndsByItself) {
    unsigned id = audio->playEffect(kBeep);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(waitUntilStopped(id));
}

TEST_F(AudioTest, StoppingAFinishedEffectLeavesItsChannelsNextSoundAlone) {
    unsigned first = audio->playEffect(kBeep);
    ASSERT_TRUE(waitUntilStopped(first));
    unsigned second = audio->playEffect(kBeep, true);  // reuses the freed channel
    // The first id is out of date, but its old channel now carries the second sound. The engine
    // has to tell voices apart by more than the channel number, or this call would silence the
    // wrong one.
    audio->stopEffect(first);
    EXPECT_TRUE(audio->isEffectPlaying(second));
}

TEST_F(AudioTest, ManyOverlappingEffectsAllGetAChannel) {
    std::set<unsigned> ids;
    // Looped sounds do not free their channels, so sixty have to be live together. SDL_mixer
    // starts with eight channels, so more must be allocated.
    for (int i = 0; i < 60; ++i) {
        unsigned id = audio->playEffect(kBeep, true);
        ASSERT_NE(id, 0u) << "play " << i;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 60u);
    for (unsigned id : ids)
        EXPECT_TRUE(audio->isEffectPlaying(id));
}

TEST_F(AudioTest, MissingOrEmptyFilesPlayNothingAndKeepWorking) {
    audio->preloadEffect("no/such/sound.mp3");
    EXPECT_FALSE(audio->isEffectLoaded("no/such/sound.mp3"));
    EXPECT_EQ(audio->playEffect("no/such/sound.mp3"), 0u);
    EXPECT_EQ(audio->playEffect(""), 0u);
    audio->stopEffect(12345);
    audio->unloadEffect("never-loaded.mp3");
    audio->playBackgroundMusic("no/such/music.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // A good sound after all the failures shows that the device still works.
    EXPECT_NE(audio->playEffect(kBeep), 0u);
}

TEST_F(AudioTest, ObserverHearsEveryPlayEvenWhenMuted) {
    std::vector<std::pair<std::string, float>> heard;
    audio->setEffectObserver([&](const std::string& file, float gain) { heard.emplace_back(file, gain); });
    audio->playEffect(kBeep, false, 1.0f, 0.0f, 0.8f);
    audio->setMuted(true);
    unsigned muted = audio->playEffect(kBeep, true, 1.0f, 0.0f, 0.2f);
    audio->playEffect("missing.mp3", false, 1.0f, 0.0f, 1.0f);
    // Removed before the last play, which must go unheard: four plays, three entries. The observer
    // also holds a reference to heard, a local of this test.
    audio->setEffectObserver(nullptr);
    audio->playEffect(kBeep);

    ASSERT_EQ(heard.size(), 3u);
    // The gains arrive as the caller gave them, untouched by the mute, and the missing file is
    // reported too, although its play fails.
    EXPECT_EQ(heard[0], std::make_pair(kBeep, 0.8f));
    EXPECT_EQ(heard[1], std::make_pair(kBeep, 0.2f));
    EXPECT_EQ(heard[2], std::make_pair(std::string("missing.mp3"), 1.0f));
    EXPECT_TRUE(audio->isMuted());
    EXPECT_TRUE(audio->isEffectPlaying(muted));  // silenced, not refused
}

TEST_F(AudioTest, BackgroundMusicPauseResumeStop) {
    audio->setBackgroundMusicVolume(0.5f);
    // Looped, so that the 0.1 s track cannot run out between the checks.
    audio->playBackgroundMusic(kBeep, true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());  // paused still counts as playing
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.5f);
    // Stopped and released, it can be started again.
    audio->playBackgroundMusic(kBeep, false);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

}  // namespace
