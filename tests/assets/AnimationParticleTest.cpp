// Every animation file loads with the engine's animation cache and names only frames its atlas has; the
// two particle files load as gravity-mode systems, the fireworks ending on their own and the fuse burning
// for as long as the bomb flies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Animation.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/GLView.h"
#include "engine/base/Log.h"
#include "tests/assets/AssetEngineTest.h"
#include "tests/assets/AssetNames.h"

namespace {

using AnimationParticleTest = assettest::AssetEngineTest;

TEST_F(AnimationParticleTest, EveryGameAnimationLoadsWithAllItsFrames) {
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE("game " + std::to_string(n));
        m_log.clear();
        // as the prepare screen does: the atlas, then the animations
        pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game/" + std::to_string(n) + ".plist");
        pm::AnimationCache::getInstance()->addAnimationsWithFile("game/" + std::to_string(n) + "_anim.plist");
        EXPECT_TRUE(m_log.empty()) << m_log.front();
        for (const auto& name : assettest::gameAnimations(n)) {
            pm::Animation* a = pm::AnimationCache::getInstance()->getAnimation(name);
            ASSERT_NE(a, nullptr) << name;
            EXPECT_GE(a->getFrames().size(), 1u) << name;
            EXPECT_GT(a->getDelayPerUnit(), 0) << name;
            for (const auto* f : a->getFrames())
                EXPECT_NE(f->getSpriteFrame(), nullptr) << name;
        }
        pm::AnimationCache::destroyInstance();
        pm::SpriteFrameCache::destroyInstance();
    }
}

// The shadow twin is the same length as the role loop, so swapping them never changes the rhythm.
TEST_F(AnimationParticleTest, ShadowAnimationsMatchTheirRoles) {
    for (int n = 1; n <= 12; ++n) {
        pm::AnimationCache::getInstance()->addAnimationsWithFile("game/" + std::to_string(n) + "_anim.plist");
        const std::string key = assettest::gameKeys().at(n - 1);
        for (int r = 1; r <= 3; ++r) {
            const std::string name = key + std::to_string(r);
            pm::Animation* role = pm::AnimationCache::getInstance()->getAnimation(name);
            pm::Animation* shadow = pm::AnimationCache::getInstance()->getAnimation(name + "shadow");
            ASSERT_TRUE(role && shadow) << name;
            EXPECT_EQ(role->getFrames().size(), shadow->getFrames().size()) << name;
            EXPECT_FLOAT_EQ(role->getDuration(), shadow->getDuration()) << name;
        }
        pm::AnimationCache::destroyInstance();
        pm::SpriteFrameCache::destroyInstance();
    }
}

TEST_F(AnimationParticleTest, ParticleFilesLoadAsGravitySystems) {
    struct Case {
        const char* plist;
        bool forever;
    };
    for (const Case& c : {Case{"particleFireworks.plist", false}, Case{"particle_bomb.plist", true}}) {
        SCOPED_TRACE(c.plist);
        m_log.clear();
        pm::ParticleSystemQuad* p = pm::ParticleSystemQuad::create(c.plist);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(m_log.empty()) << m_log.front();
        EXPECT_EQ(p->getEmitterMode(), pm::ParticleSystem::Mode::GRAVITY);
        EXPECT_NE(p->getTexture(), nullptr);
        EXPECT_GT(p->getTotalParticles(), 0);
        EXPECT_GT(p->getEmissionRate(), 0);
        if (c.forever) {
            EXPECT_EQ(p->getDuration(), pm::ParticleSystem::DURATION_INFINITY);
        } else {
            // a burst that ends, so the wheel's fireworks can remove themselves
            EXPECT_GT(p->getDuration(), 0);
            EXPECT_LT(p->getDuration(), 1.0f);
        }
    }
}

}  // namespace
