// Walks the whole scene flow headlessly in both languages (launch, splash, main page, every prepare
// screen with its overlays, every game until its board) and fails on any picture, atlas or animation
// file the code names that is not loaded at that point.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "core/Global.h"
#include "core/JavaBridge.h"
#include "engine/2d/Animation.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/GLView.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "games/GameCatalogue.h"
#include "screens/PrepareLayer.h"
#include "tests/support/FakeActivity.h"
#include "tests/support/TempDir.h"

namespace {

// Answers what the screens ask of the activity, like a device with nothing installed.
testsupport::FakeActivity quietActivity() {
    // The clock answer is a constant, so what the screens are told about the date does not depend
    // on the day the test runs.
    testsupport::FakeActivity activity;
    activity.curTime = "2026-12-23 08:00:00";
    activity.deviceId = "asset-flow";
    activity.gpAvail = false;
    return activity;
}

// Plain, case-sensitive substring search: "texture failed" counts, "Texture failed" does not. A
// log message about a failed load that uses none of these words passes unnoticed, so new wording
// has to be added here.
bool isComplaint(const std::string& line) {
    for (const char* word : {"not found", "texture failed", "missing", "did not load", "damaged"})
        if (line.find(word) != std::string::npos) return true;
    return false;
}

// The parameter is the language code. The test keeps m_where up to date as it walks; the log sink
// stamps it on each complaint, so a failure names the screen that caused it.
class SceneFlowTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        m_writable = testsupport::makeTempDir("pm_assetflow");
        pm::Director::destroyInstance();
        pm::FileUtils::getInstance()->setWritablePath(m_writable);
        pm::FileUtils::getInstance()->setSearchPaths({PELLOMAR_ASSET_DIR "/"});
        // Dropped after the writable path has moved, so the next instance is created with the
        // temporary directory already in place.
        pm::UserDefault::destroyInstance();
        JavaBridge::setCaller(&m_activity);
        m_app.setCurrentLanguageCode(GetParam());
        pm::GLView* view = pm::GLView::create("flow");
        view->setFrameSize(640, 1136);
        pm::Director::getInstance()->setOpenGLView(view);
        // The sink captures this, so it must be removed before the fixture is destroyed.
        pm::setLogSink([this](const std::string& line) {
            if (isComplaint(line)) m_complaints.push_back(m_where + ": " + line);
        });
    }
    void TearDown() override {
        // Goes first, so lines logged by the teardown below are not recorded as complaints.
        pm::setLogSink({});
        pm::Director::destroyInstance();
        pm::AnimationCache::destroyInstance();
        pm::SpriteFrameCache::destroyInstance();
        // The bridge was given a pointer to a member of this fixture, which is about to be
        // destroyed.
        JavaBridge::setCaller(nullptr);
        pm::UserDefault::destroyInstance();
        testsupport::removeTempDir(m_writable, "pm_assetflow");
    }

    // Counts in fixed steps of 1/60 s and drops a fraction of a step: 2.5 s is 150 calls.
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
            pm::Director::getInstance()->mainLoop(1.0f / 60);
    }
    // Takes design points and converts them, because the view expects touches in frame
    // coordinates. Both calls carry the same id, which makes them one touch, and no frame runs
    // between them.
    void tap(float x, float y) {
        pm::GLView* view = pm::Director::getInstance()->getOpenGLView();
        const pm::Vec2 p = view->designToFrame(pm::Vec2(x, y));
        const intptr_t ids[] = {7};
        const float xs[] = {p.x};
        const float ys[] = {p.y};
        view->handleTouchesBegin(1, ids, xs, ys);
        view->handleTouchesEnd(1, ids, xs, ys);
    }

    GameApp m_app;
    testsupport::FakeActivity m_activity = quietActivity();
    std::string m_writable;
    std::string m_where = "launch";
    std::vector<std::string> m_complaints;
};

TEST_P(SceneFlowTest, EveryNameTheCodeUsesIsLoadedWhereItIsUsed) {
    ASSERT_TRUE(m_app.applicationDidFinishLaunching());
    m_where = "launch to the main page";
    run(2.5f);
    m_where = "main page";
    run(2.0f);
    tap(320, 300);  // past the intro into the carousel
    run(1.0f);
    Global* global = Global::GetInstance();
    for (int i = 0; i < kGameCount; ++i) {
        const std::string key = kGameInfoTable[i].key;
        m_where = "prepare screen of " + key;
        // createScene takes no argument, so the game has to be chosen through the global before
        // the prepare screen is built.
        global->m_curGame = i;
        pm::Director::getInstance()->replaceScene(PrepareLayer::createScene());
        run(1.0f);
        m_where = "overlays over " + key;
        global->showLayer_story();
        global->showLayer_store();
        global->showLayer_wheel();
        // Cycles through 1, 2, 3: game 0 gives 1, game 2 gives 3 and game 3 gives 1 again.
        global->showLayer_promote(1 + i % 3);
        run(1.0f);
        m_where = "game " + key;
        pm::Director::getInstance()->replaceScene(kGameInfoTable[i].createScene());
        run(0.5f);
        tap(320, 568);
        run(0.3f);
        tap(320, 568);
        // left alone, most games end within this time; the board then shows too
        run(12.0f);
    }
    m_where = "back to the main page";
    global->enterChangeGame();
    run(1.5f);
    // Reported after the whole walk and without stopping, so one run lists the complaints of all
    // screens.
    for (const auto& c : m_complaints)
        ADD_FAILURE() << c;
}

// The generator stores each texture file as its RGBA4444 upload shows it (the icon aside, which the
// window takes in full colour); that holds only while the game really keeps these textures in 4444.
TEST_P(SceneFlowTest, EveryTextureFileHoldsExactlyWhatItsUploadKeeps) {
    ASSERT_TRUE(m_app.applicationDidFinishLaunching());
    run(0.1f);
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(PELLOMAR_ASSET_DIR)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() != ".png" || path.filename() == "icon.png") continue;
        const std::string rel = std::filesystem::relative(path, PELLOMAR_ASSET_DIR).generic_string();
        // The page's own pictures, shown by the browser, never as textures.
        if (rel.rfind("web/", 0) == 0) continue;
        pm::Texture2D* texture = pm::Director::getInstance()->getTextureCache()->addImage(rel);
        ASSERT_NE(texture, nullptr) << rel;
        EXPECT_EQ(texture->getPixelFormat(), pm::PixelFormat::RGBA4444) << rel;
        pm::Image image;
        ASSERT_TRUE(image.initWithImageFile(path.string())) << rel;
        const uint8_t* px = image.getData();
        const size_t bytes = size_t(image.getWidth()) * size_t(image.getHeight()) * 4;
        size_t off = 0;
        while (off < bytes && px[off] == (px[off] >> 4) * 0x11)
            ++off;
        EXPECT_EQ(off, bytes) << rel << ": byte " << off << " is not a 4-bit value repeated";
        ++checked;
    }
    EXPECT_GE(checked, 20) << "the atlases, the digit strips, the splash and the particles";
}

INSTANTIATE_TEST_SUITE_P(Languages, SceneFlowTest, ::testing::Values("zh", "en"));

}  // namespace
