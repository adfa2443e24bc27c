// Cost of one frame's visit and queue for a scene of many sprites, with the null backend counting,
// and the scale benchmark: the cost per static sprite, turning sprite and particle.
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

// The scale benchmark: the cost of one frame per item at 1k, 10k and 100k items, for static
// sprites (visit, queue and batching), turning sprites (an action, a transform and a quad rebuilt
// each frame) and particles (moved, aged and drawn as quads). Figure: ns_per_item.
void BM_ScaleStaticSprite(benchmark::State& state) {
    SceneOfSprites s(int(state.range(0)), false);
    for (auto _ : state)
        pm::Director::getInstance()->drawScene();
    state.counters["ns_per_item"] =
        benchmark::Counter(double(state.range(0)) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScaleStaticSprite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ScaleTurningSprite(benchmark::State& state) {
    SceneOfSprites s(int(state.range(0)), false);
    for (pm::Node* child : s.scene->getChildren())
        child->runAction(pm::RepeatForever::create(pm::RotateBy::create(1, 360)));
    for (auto _ : state)
        pm::Director::getInstance()->mainLoop(1.0f / 60);
    state.counters["ns_per_item"] =
        benchmark::Counter(double(state.range(0)) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScaleTurningSprite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Particles that live for ever once emitted, so the count holds at the system's total.
class EndlessParticles : public pm::ParticleSystemQuad {
public:
    static EndlessParticles* make(int count, pm::Texture2D* texture) {
        auto* p = new EndlessParticles();
        p->initWithTotalParticles(count);
        p->autorelease();
        p->setTexture(texture);
        p->_life = 1e6f;
        p->_emissionRate = float(count) * 1e3f;
        p->_startSize = p->_endSize = 8;
        p->_speed = 20;
        p->_angleVar = 180;
        p->_startColor = p->_endColor = pm::Color4F(1, 1, 1, 1);
        p->_posVar = pm::Vec2(320, 568);
        p->_sourcePosition = pm::Vec2(320, 568);
        return p;
    }
};

void BM_ScaleParticle(benchmark::State& state) {
    const int count = int(state.range(0));
    SceneOfSprites s(0, false);
    s.scene->addChild(EndlessParticles::make(count, s.texture));
    pm::Director* d = pm::Director::getInstance();
    d->mainLoop(1.0f / 60);  // all emitted
    d->mainLoop(1.0f / 60);
    for (auto _ : state)
        d->mainLoop(1.0f / 60);
    state.counters["particles"] = double(s.backend.getLastFrameStats().quads);
    state.counters["ns_per_item"] = benchmark::Counter(
        double(count) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScaleParticle)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
