#include "GameTestSupport.h"
#include "games/BirdGame.h"

namespace {

class Teardown : public gametest::EngineTest {};

// Scenes that were built and dropped before they ever ran (a fade cut short, a test, a quit during
// the launch) still hold actions, listeners and observers; tearing the engine down must unhook them.
TEST_F(Teardown, AGameSceneThatNeverRanIsTornDownCleanly) {
    pm::Scene* scene = BirdGame::createScene();
    ASSERT_NE(scene, nullptr);
    scene->retain();
    step();
    scene->release();
    pm::Director::destroyInstance();
}

TEST_F(Teardown, AQueuedFirstSceneIsTornDownBeforeItsFirstFrame) {
    pm::Director::getInstance()->runWithScene(BirdGame::createScene());
    pm::Director::destroyInstance();
}

}  // namespace
