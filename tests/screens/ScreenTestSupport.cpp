/*
 * Drives a headless director by hand, so a screen test decides when frames pass and touches
 * arrive. Setup builds a director, view and null backend around a temporary directory and the
 * fixture's own activity, and teardown undoes this. Touches given in design points become frame
 * coordinates before the view receives them, and their effects are seen as the test steps the main
 * loop. Restarting goes through one path that ends in a hook, which the game fixture uses to
 * reload its atlas.
 */
#include "ScreenTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/Global.h"
#include "core/TimeKeeping.h"
#include "core/Utility.h"
#include "core/ValueSystem.h"
#include "engine/2d/Animation.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "tests/support/GlobalRunState.h"
#include "tests/support/TempDir.h"

namespace screentest {

void DirectorTest::SetUp() {
    m_writable = testsupport::makeTempDir("pm_screens");
    pm::Director::destroyInstance();
    auto* files = pm::FileUtils::getInstance();
    files->setWritablePath(m_writable);
    files->setSearchPaths({PELLOMAR_TEST_FIXTURES "/screens/", PELLOMAR_ASSET_DIR "/"});
    pm::UserDefault::destroyInstance();
    // The bridge is given the address of a fixture member, so TearDown has to clear it before the
    // fixture is destroyed.
    JavaBridge::setCaller(&m_activity);
    setFrameSize(640, 1136);
}

void DirectorTest::TearDown() {
    pm::Director::destroyInstance();
    pm::UserDefault::destroyInstance();
    JavaBridge::setCaller(nullptr);
    testsupport::removeTempDir(m_writable, "pm_screens");
}

void DirectorTest::setFrameSize(float width, float height) {
    m_frameSize = pm::Size(width, height);
    auto* director = pm::Director::getInstance();
    auto* view = pm::GLView::create("test");
    view->setFrameSize(width, height);
    view->setDesignResolutionSize(640, 1136, pm::ResolutionPolicy::NO_BORDER);
    director->setOpenGLView(view);
    // The director receives a raw pointer while the fixture keeps ownership. A new backend must
    // therefore be handed over at once, and TearDown destroys the director while the backend still
    // exists.
    m_backend = std::make_unique<pm::NullRenderBackend>(pm::Size(width, height));
    director->setRenderBackend(m_backend.get());
}

void DirectorTest::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        pm::Director::getInstance()->mainLoop(1.0f / 60);
    }
}

void DirectorTest::advance(float seconds) {
    // Part frames round up, so 0.51 s gives 31 frames. The small subtraction keeps float noise
    // just above a whole number from costing an extra frame: 0.35 s gives 21.
    step(static_cast<int>(std::ceil(seconds * 60 - 1e-3)));
}

namespace {
// Phase 0 begins a touch, 1 moves it, 3 cancels it and other values end it. The handlers take
// parallel arrays, here of length one.
void sendTouch(int phase, pm::Vec2 p, intptr_t id) {
    pm::GLView* view = pm::Director::getInstance()->getOpenGLView();
    pm::Vec2 f = view->designToFrame(p);
    float xs[] = {f.x};
    float ys[] = {f.y};
    intptr_t ids[] = {id};
    switch (phase) {
        case 0:
            view->handleTouchesBegin(1, ids, xs, ys);
            break;
        case 1:
            view->handleTouchesMove(1, ids, xs, ys);
            break;
        case 3:
            view->handleTouchesCancel(1, ids, xs, ys);
            break;
        default:
            view->handleTouchesEnd(1, ids, xs, ys);
            break;
    }
}
}  // namespace

void DirectorTest::down(pm::Vec2 p, intptr_t id) {
    sendTouch(0, p, id);
}
void DirectorTest::move(pm::Vec2 p, intptr_t id) {
    sendTouch(1, p, id);
}
void DirectorTest::up(pm::Vec2 p, intptr_t id) {
    sendTouch(2, p, id);
}
void DirectorTest::cancel(pm::Vec2 p, intptr_t id) {
    sendTouch(3, p, id);
}

// Runs two frames in all, one after each phase; code that counts frames around a tap has to
// include them.
void DirectorTest::tap(pm::Vec2 p) {
    down(p);
    step();
    up(p);
    step();
}

void DirectorTest::drag(pm::Vec2 from, pm::Vec2 to, int steps) {
    down(from);
    for (int i = 1; i <= steps; ++i) {
        // From x 0 to 100 in 4 steps the moves land on 25, 50, 75 and 100, so the last one is
        // already at the target. No frame runs between them.
        move(from + (to - from) * (static_cast<float>(i) / steps));
    }
    up(to);
}

void DirectorTest::backKey() {
    pm::GLView* view = pm::Director::getInstance()->getOpenGLView();
    view->handleKey(pm::EventKeyboard::KeyCode::KEY_BACK, true);
    view->handleKey(pm::EventKeyboard::KeyCode::KEY_BACK, false);
}

void DirectorTest::restartDirector() {
    restartDirector(m_frameSize.width, m_frameSize.height);
}

void DirectorTest::restartDirector(float width, float height) {
    pm::Director::destroyInstance();
    // Needs the old director gone, or it would only refit that one. The hook comes last, when view
    // and backend are in place.
    setFrameSize(width, height);
    onDirectorRestarted();
}

void DirectorTest::freshStage() {
    if (pm::Director::getInstance()->getRunningScene()) {
        restartDirector();
    }
}

void DirectorTest::runScene(pm::Scene* scene) {
    pm::Director::getInstance()->runWithScene(scene);
    step();
}

void GameScreenTest::SetUp() {
    // The base setup comes first so that the save and strings are touched only after the temporary
    // directory and activity are set.
    DirectorTest::SetUp();
    Utility::setJailbroken(true);
    // Nothing listens there: the network time fails at once instead of reaching the internet.
    TimeKeeping::setTimeUrl("http://127.0.0.1:1/");
    ValueSystem* values = ValueSystem::GetInstance();
    values->clearData();
    testsupport::resetGlobalRunState();
    Global::GetInstance()->loadStrings();
    values->m_extra[0] = 1;  // the launch has granted the starting gold
    // The base setup does not call the hook, so the first director needs it here.
    onDirectorRestarted();
}

void GameScreenTest::onDirectorRestarted() {
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ingame.plist");
}

void GameScreenTest::TearDown() {
    pm::SpriteFrameCache::getInstance()->removeSpriteFrames();
    pm::AnimationCache::destroyInstance();
    // Undoes a test that switched the flag off, so that the value does not leak into the next one.
    Utility::setJailbroken(true);
    DirectorTest::TearDown();
}

int GameScreenTest::gold() {
    return ValueSystem::GetInstance()->getSecureData(kSlotGold);
}

void GameScreenTest::setGold(int gold) {
    ValueSystem::GetInstance()->setSecureData(kSlotGold, gold);
}

}  // namespace screentest
