// CPU time of a frame of two scrolling grids of 550 blocks each (11 x 50, the body game's), every
// block hit-tested against the figure each frame through the grid's conversion to window space,
// on the null renderer. A model of the body game at its heaviest, so engine changes can be read
// on it. Goal: 20 µs or less a frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/FrameBatch.h"
#include "engine/pm.h"

namespace {

constexpr int kColumns = 11;
constexpr int kRows = 50;
constexpr float kCell = 70;
constexpr float kFigure = 24;
constexpr float kScroll = 3;

class GridModel : public pm::Layer {
public:
    static GridModel* create() {
        auto* layer = new GridModel();
        if (!layer->init()) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }

    bool init() override {
        if (!pm::Layer::init()) return false;
        _figure = pm::Sprite::createWithSpriteFrameName("body_role1_0.png");
        if (!_figure) return false;
        _figure->setPosition(320, 300);
        addChild(_figure, 2);
        for (int g = 0; g < 2; ++g) {
            pm::Node* grid = pm::Node::create();
            grid->setPosition(0, g * kRows * kCell);
            addChild(grid, 1);
            for (int row = 0; row < kRows; ++row) {
                // A path three blocks wide that winds across the columns, as the body game shows.
                const int path = 4 + (row / 5) % 4;
                for (int column = 0; column < kColumns; ++column) {
                    pm::Sprite* block = pm::Sprite::createWithSpriteFrameName("body_block.png");
                    if (!block) return false;
                    block->setPosition(320 - 5 * kCell + column * kCell, 0.5f * kCell + row * kCell);
                    block->setVisible(column >= path - 1 && column <= path + 1);
                    grid->addChild(block);
                }
            }
            _grids.push_back(grid);
        }
        scheduleUpdate();
        return true;
    }

    void update(float) override {
        const float height = kRows * kCell;
        for (pm::Node* grid : _grids) {
            grid->setPositionY(grid->getPositionY() - kScroll);
            if (grid->getPositionY() < -height) grid->setPositionY(grid->getPositionY() + 2 * height);
        }
        const pm::Vec2 at = _figure->getPosition();
        const pm::Rect box(at.x - 0.5f * kFigure, at.y - 0.5f * kFigure, kFigure, kFigure);
        for (pm::Node* grid : _grids) {
            for (pm::Node* block : grid->getChildren()) {
                const pm::Vec2 p = grid->convertToWorldSpace(block->getPosition());
                if (!block->isVisible() &&
                    pm::Rect(p.x - 0.5f * kCell, p.y - 0.5f * kCell, kCell, kCell).intersectsRect(box))
                    ++holesHit;
            }
        }
    }

    long holesHit = 0;

private:
    pm::Sprite* _figure = nullptr;
    std::vector<pm::Node*> _grids;
};

// Made once: the repetitions go on with the same run.
GridModel* setUpModel(pm::NullRenderBackend& backend) {
    pm::Director* director = pm::Director::getInstance();
    director->setRenderBackend(&backend);
    pm::GLView* view = pm::GLView::create("bench");
    view->setDesignResolutionSize(640, 1136, pm::ResolutionPolicy::NO_BORDER);
    director->setOpenGLView(view);
    pm::FileUtils::getInstance()->setSearchPaths({PELLOMAR_ASSET_DIR});
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game/10.plist");
    GridModel* model = GridModel::create();
    if (!model) return nullptr;
    pm::Scene* scene = pm::Scene::create();
    scene->addChild(model);
    director->runWithScene(scene);
    // The first frames grow the queue and the caches to their size.
    for (int i = 0; i < 120; ++i)
        director->mainLoop(1.0f / 60);
    return model;
}

void BM_GridFrame(benchmark::State& state) {
    static pm::NullRenderBackend backend;
    static GridModel* model = setUpModel(backend);
    if (!model) {
        state.SkipWithError("the body atlas is missing");
        return;
    }
    pm::Director* director = pm::Director::getInstance();
    const long hitsBefore = model->holesHit;
    framebatch::Batches batches;
    for (auto _ : state) {
        batches.start();
        for (int i = 0; i < framebatch::kFrames; ++i)
            director->mainLoop(1.0f / 60);
        batches.stop();
    }
    batches.report(state);
    state.counters["draw_calls"] = static_cast<double>(backend.getLastFrameStats().drawCalls);
    state.counters["quads"] = static_cast<double>(backend.getLastFrameStats().quads);
    // Proof the hit tests ran: the figure crosses holes as the grids scroll under it.
    state.counters["holes_hit"] = static_cast<double>(model->holesHit - hitsBefore);
}
BENCHMARK(BM_GridFrame)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
