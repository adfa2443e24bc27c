// Cost of one frame's visit and queue for a scene of many sprites, with the null backend counting.
#include <benchmark/benchmark.h>

#include "engine/pm.h"

namespace {

struct SceneOfSprites {
    explicit SceneOfSprites(int count, bool moving) {
        pm::Director* d = pm::Director::getInstance();
        d->setRenderBackend(&backend);
        uint8_t px[16 * 16 * 4];
        for (auto& b : px)
            b = 200;
        texture = new pm::Texture2D();
        texture->initWithData(px, 16, 16);
        scene = pm::Scene::create();
        d->runWithScene(scene);
        for (int i = 0; i < count; ++i) {
            pm::Sprite* s = pm::Sprite::createWithTexture(texture);
            s->setPosition(float(i % 640), float((i / 640) * 16 % 1136));
            if (moving) s->runAction(pm::RepeatForever::create(pm::MoveBy::create(1, pm::Vec2(1, 0))));
            scene->addChild(s, i % 3);
        }
        d->mainLoop(1.0f / 60);
    }
    ~SceneOfSprites() {
        pm::Director::destroyInstance();
        texture->release();
    }
    pm::NullRenderBackend backend;
    pm::Texture2D* texture = nullptr;
    pm::Scene* scene = nullptr;
};

// Static sprites: visit + queue + batching only (the 2 ms a frame goal is for 10 000 of these).
void BM_VisitAndQueueStatic(benchmark::State& state) {
    SceneOfSprites s(int(state.range(0)), false);
    pm::Renderer* renderer = pm::Director::getInstance()->getRenderer();
    for (auto _ : state) {
        pm::Director::getInstance()->drawScene();
        benchmark::DoNotOptimize(renderer);
    }
    state.counters["draw_calls"] = double(s.backend.getLastFrameStats().drawCalls);
    state.counters["quads"] = double(s.backend.getLastFrameStats().quads);
}
BENCHMARK(BM_VisitAndQueueStatic)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Every sprite moving: actions, transforms and quads rebuilt every frame.
void BM_FullFrameMoving(benchmark::State& state) {
    SceneOfSprites s(int(state.range(0)), true);
    for (auto _ : state)
        pm::Director::getInstance()->mainLoop(1.0f / 60);
    state.counters["quads"] = double(s.backend.getLastFrameStats().quads);
}
BENCHMARK(BM_FullFrameMoving)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
