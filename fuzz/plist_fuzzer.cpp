// Property lists as atlases, animations and particles: any bytes load as something or nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/2d/Animation.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Value.h"
#include "fuzz/FuzzSupport.h"

// The particle system gets a dictionary parsed from memory, while the two caches read the same
// bytes back from the scratch file, which each input overwrites.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzsupport::writeScratch("fuzz.plist", data, size);
    const pm::ValueMap dict =
        pm::parsePlistDictionary(std::string(reinterpret_cast<const char*>(data), size), "fuzz.plist");
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path);
    pm::SpriteFrameCache::getInstance()->removeSpriteFrames();
    pm::AnimationCache::getInstance()->addAnimationsWithFile(path);
    // Dropped with its contents, so that animations from one input do not reach the next.
    pm::AnimationCache::destroyInstance();
    if (auto* particles = pm::ParticleSystemQuad::createWithTotalParticles(1)) {
        particles->retain();
        particles->initWithDictionary(dict, fuzzsupport::scratch());
        particles->release();
    }
    // No main loop runs here to empty the pool, so autoreleased objects would pile up from input
    // to input.
    pm::AutoreleasePool::getInstance()->clear();
    return 0;
}
