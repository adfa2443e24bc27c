// A director with a 640 x 1136 view on the shipped assets, and every engine log line kept.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Animation.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/GLView.h"
#include "engine/base/Log.h"

namespace assettest {

class AssetEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        pm::FileUtils::getInstance()->setSearchPaths({PELLOMAR_ASSET_DIR});
        pm::GLView* view = pm::GLView::create("assets");
        view->setFrameSize(640, 1136);
        view->setDesignResolutionSize(640, 1136, pm::ResolutionPolicy::NO_BORDER);
        pm::Director::getInstance()->setOpenGLView(view);
        // Loading problems show up as log lines, not as failures, so tests clear m_log, load a
        // file and expect it to stay empty.
        pm::setLogSink([this](const std::string& line) { m_log.push_back(line); });
    }
    void TearDown() override {
        // Comes first because the sink holds a pointer to this fixture: lines logged while the
        // singletons are torn down, or later, must not reach it.
        pm::setLogSink({});
        pm::AnimationCache::destroyInstance();
        pm::SpriteFrameCache::destroyInstance();
        pm::Director::destroyInstance();
    }

    // Collects over the whole case unless a test clears it.
    std::vector<std::string> m_log;
};

}  // namespace assettest
