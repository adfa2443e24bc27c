// Every sound effect decodes with SDL_mixer's own mp3 decoder, is short, and starts and ends near
// silence (an abrupt edge is heard as a click).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/assets/AssetNames.h"

namespace {

class SoundTest : public ::testing::Test {
protected:
    static constexpr int kRate = 44100;

    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_NE(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3, 0) << Mix_GetError();
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }

    // Largest sample magnitude (0..1) over `ms` milliseconds at the start or the end of a chunk.
    static double edgePeak(const Mix_Chunk* chunk, int ms, bool atEnd) {
        const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
        const size_t n = chunk->alen / sizeof(int16_t);
        const size_t k = std::min(n, static_cast<size_t>(kRate) * ms / 1000);
        int peak = 0;
        for (size_t i = 0; i < k; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(s[atEnd ? n - 1 - i : i])));
        return peak / 32768.0;
    }
};

TEST_F(SoundTest, EveryEffectDecodesCleanly) {
    for (const auto& name : assettest::soundNames()) {
        SCOPED_TRACE(name);
        const std::string path = std::string(PELLOMAR_ASSET_DIR) + "/" + name + ".mp3";
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const double seconds = chunk->alen / 2.0 / kRate;
        EXPECT_GT(seconds, 0.05);
        EXPECT_LT(seconds, 8.0);
        EXPECT_LT(edgePeak(chunk, 1, false), 0.3);
        EXPECT_LT(edgePeak(chunk, 2, true), 0.05);
        // not silence
        const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
        int peak = 0;
        for (size_t i = 0; i < chunk->alen / 2; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        EXPECT_GT(peak, 8000);
        Mix_FreeChunk(chunk);
    }
}

TEST_F(SoundTest, ADamagedFileIsRefusedRatherThanPlayedAsNoise) {
    const std::string path = std::string(PELLOMAR_ASSET_DIR) + "/strings";  // text, not audio
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    EXPECT_EQ(chunk, nullptr);
    if (chunk) Mix_FreeChunk(chunk);
}

}  // namespace
