// Frame cost of 2 000 turning sprites drawn from four atlases, on the GL backend (off-screen) and
// the null backend, in the orders that decide the batching: one atlas alone; four interleaved as
// they were added but each on its own z layer (the draw order groups them: four calls); four
// interleaved in runs of 25 and one by one at the same z (every change of atlas is a call). On a
// software GL the time is informational only.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLRenderBackend.h"
#include "engine/renderer/NullRenderBackend.h"
#include "engine/renderer/Texture2D.h"

namespace {

constexpr int kSprites = 2000;
constexpr int kAtlases = 4;
constexpr int kAtlasSide = 64;

// Arguments: atlases used, sprites in a row from one atlas, and whether each atlas has its own z.
void runSprites(benchmark::State& state, bool useGL) {
    const int atlases = static_cast<int>(state.range(0));
    const int run = static_cast<int>(state.range(1));
    const bool layered = state.range(2) != 0;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<pm::GLContext> context;
    std::unique_ptr<pm::GLRenderBackend> gl;
    pm::NullRenderBackend null;
    pm::Director* director = pm::Director::getInstance();
    if (useGL) {
        pm::GLContext::Options options;
        std::string error;
        context = pm::GLContext::create(options, &error);
        if (context) gl = pm::GLRenderBackend::create(pm::Size(640, 1136), &error);
        if (!gl) {
            state.SkipWithError(("no off-screen GL: " + error).c_str());
            return;
        }
        director->setRenderBackend(gl.get());
    } else {
        director->setRenderBackend(&null);
    }
    pm::GLView* view = pm::GLView::create("bench");
    view->setFrameSize(640, 1136);
    view->setDesignResolutionSize(640, 1136, pm::ResolutionPolicy::NO_BORDER);
    director->setOpenGLView(view);

    // Each atlas its own colour; its sprites take one of three frames of it.
    std::vector<pm::Texture2D*> textures;
    for (int a = 0; a < kAtlases; ++a) {
        std::vector<uint8_t> px(kAtlasSide * kAtlasSide * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = static_cast<uint8_t>(60 * a);
            px[i + 1] = static_cast<uint8_t>(255 - 60 * a);
            px[i + 2] = 128;
            px[i + 3] = 255;
        }
        auto* texture = new pm::Texture2D();
        texture->initWithData(px.data(), kAtlasSide, kAtlasSide);
        textures.push_back(texture);
    }
    const pm::Rect frames[] = {pm::Rect(0, 0, 32, 32), pm::Rect(32, 0, 32, 16), pm::Rect(0, 32, 16, 16)};

    pm::Scene* scene = pm::Scene::create();
    std::vector<pm::Sprite*> sprites;
    for (int i = 0; i < kSprites; ++i) {
        const int atlas = (i / run) % atlases;
        pm::Sprite* s = pm::Sprite::createWithTexture(textures[atlas], frames[i % 3]);
        s->setPosition(pm::Vec2(float((i * 37) % 640), float((i * 91) % 1136)));
        scene->addChild(s, layered ? atlas : 0);
        sprites.push_back(s);
    }
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);

    float angle = 0;
    for (auto _ : state) {
        angle += 1;
        for (pm::Sprite* s : sprites)
            s->setRotation(angle);
        director->mainLoop(1.0f / 60);
    }
    const pm::RenderStats stats = director->getRenderBackend()->renderStats();
    state.counters["draw_calls"] = static_cast<double>(stats.drawCalls);
    state.counters["quads"] = static_cast<double>(stats.quads);
    pm::Director::destroyInstance();
    for (pm::Texture2D* texture : textures)
        texture->release();
}

void BM_TwoThousandSpritesGL(benchmark::State& state) {
    runSprites(state, true);
}
void BM_TwoThousandSpritesNull(benchmark::State& state) {
    runSprites(state, false);
}

void orders(benchmark::internal::Benchmark* b) {
    b->ArgNames({"atlases", "run", "layered"});
    b->Args({1, kSprites, 0});
    b->Args({kAtlases, 1, 1});
    b->Args({kAtlases, 25, 0});
    b->Args({kAtlases, 1, 0});
}

BENCHMARK(BM_TwoThousandSpritesGL)->Apply(orders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoThousandSpritesNull)->Apply(orders)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
