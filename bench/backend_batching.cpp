// Frame cost of 2 000 moving sprites of one atlas, on the GL backend (off-screen) and the null backend.
// Goal: one draw call for all of them. On a software GL the time is informational only.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/GLView.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLRenderBackend.h"
#include "engine/renderer/NullRenderBackend.h"

namespace {

constexpr int kSprites = 2000;

std::string fixtures() {
    return std::string(PELLOMAR_ASSET_DIR) + "/../tests/fixtures/backend/";
}

void runSprites(benchmark::State& state, bool useGL) {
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
    pm::FileUtils::getInstance()->setSearchPaths({fixtures()});
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas_a.plist");

    pm::Scene* scene = pm::Scene::create();
    const char* frames[] = {"square.png", "bar.png", "dot.png"};
    std::vector<pm::Sprite*> sprites;
    for (int i = 0; i < kSprites; ++i) {
        pm::Sprite* s = pm::Sprite::createWithSpriteFrameName(frames[i % 3]);
        if (!s) {
            state.SkipWithError("fixture atlas missing");
            return;
        }
        s->setPosition(pm::Vec2(float((i * 37) % 640), float((i * 91) % 1136)));
        scene->addChild(s);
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
    size_t drawCalls = useGL ? gl->getLastFrameStats().drawCalls : null.getLastFrameStats().drawCalls;
    size_t quads = useGL ? gl->getLastFrameStats().quads : null.getLastFrameStats().quads;
    state.counters["drawCalls"] = static_cast<double>(drawCalls);
    state.counters["quads"] = static_cast<double>(quads);
    pm::Director::destroyInstance();
    pm::FileUtils::destroyInstance();
}

void BM_TwoThousandSpritesGL(benchmark::State& state) {
    runSprites(state, true);
}
void BM_TwoThousandSpritesNull(benchmark::State& state) {
    runSprites(state, false);
}

BENCHMARK(BM_TwoThousandSpritesGL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoThousandSpritesNull)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
