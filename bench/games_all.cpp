// Memory over a run through all twelve games on the null renderer, each entered as from the main
// page (the last game's atlas dropped, the game's own loaded) and played for ten seconds with a
// touch now and then. Reports the peak texture bytes (goal 40 MB or less) and the peak resident
// memory of the process (goal 80 MB or less); nothing is asserted.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/GameBench.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/base/Event.h"
#include "engine/renderer/RenderBackend.h"
#include "engine/renderer/TextureCache.h"

namespace {

// The process's peak resident memory so far, in kB (VmHWM), or 0.
long peakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

void BM_AllGames(benchmark::State& state) {
    gamebench::setUpEngine(0);
    pm::Director* director = pm::Director::getInstance();
    director->runWithScene(pm::Scene::create());
    director->mainLoop(1.0f / 60);
    pm::RefPtr<pm::Touch> finger(new pm::Touch());
    finger->release();

    size_t peakTextureBytes = 0;
    for (auto _ : state) {
        for (int game = 0; game < kGameCount; ++game) {
            // Back on the main page first: the last game's scene gone, then its atlas.
            director->replaceScene(pm::Scene::create());
            director->mainLoop(1.0f / 60);
            auto* frames = pm::SpriteFrameCache::getInstance();
            if (game > 0) frames->removeSpriteFramesFromFile(GameCatalogue::atlasName(game - 1));
            director->getTextureCache()->removeUnusedTextures();
            pm::AnimationCache::destroyInstance();
            frames->addSpriteFramesWithFile(GameCatalogue::atlasName(game));
            pm::AnimationCache::getInstance()->addAnimationsWithFile(GameCatalogue::animationName(game));
            director->replaceScene(kGameInfoTable[game].createScene());
            for (int frame = 0; frame < 600; ++frame) {
                director->mainLoop(1.0f / 60);
                MiniGame* running = MiniGame::runningGame();
                if (running && frame % 20 == 0) {
                    running->onTouchBegan(finger.get(), nullptr);
                    running->onTouchEnded(finger.get(), nullptr);
                }
                const size_t bytes = director->getRenderBackend()->renderStats().textureBytes;
                if (bytes > peakTextureBytes) peakTextureBytes = bytes;
            }
            state.counters[std::string("texture_MB_") + kGameInfoTable[game].key] =
                director->getRenderBackend()->renderStats().textureBytes / 1e6;
        }
    }
    state.counters["peak_texture_MB"] = peakTextureBytes / 1e6;
    state.counters["peak_rss_MB"] = peakResidentKb() / 1e3;
}
BENCHMARK(BM_AllGames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
