/*
 * Builds animations out of sprite frames and keeps finished ones by name. Whatever adds a frame
 * also adds its delay units to a running total, so the duration is that total times the delay per
 * unit. The cache's plist loader first loads the sprite sheets, then looks up the frames by name,
 * builds the animation and stores it through addAnimation().
 */
#include "engine/2d/Animation.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace pm {

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    return makeAutoreleased<AnimationFrame>([&](AnimationFrame* f) {
        f->_frame = frame;
        f->_delayUnits = delayUnits;
    });
}

AnimationFrame::~AnimationFrame() = default;

Animation* Animation::create() {
    return makeAutoreleased<Animation>();
}

// Null frames are skipped by addSpriteFrame(). Eight frames at 0.1 per unit give 8 units and a
// duration of 0.8.
Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames)
        a->addSpriteFrame(f);
    a->_delayPerUnit = delayPerUnit;
    a->_loops = loops;
    return a;
}

// The total is summed here once, so setDelayUnits() on a frame afterwards does not change the
// duration. Units 1, 2 and 0.5 at 0.2 give 3.5 * 0.2 = 0.7.
Animation* Animation::create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops) {
    Animation* a = create();
    for (AnimationFrame* f : frames) {
        a->_frames.pushBack(f);
        a->_totalDelayUnits += f->getDelayUnits();
    }
    a->_delayPerUnit = delayPerUnit;
    a->_loops = loops;
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    _frames.pushBack(AnimationFrame::create(frame, 1));
    _totalDelayUnits += 1;
}

void Animation::addSpriteFrameWithFile(const std::string& filename) {
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!t) return;
    addSpriteFrame(SpriteFrame::createWithTexture(t, Rect(Vec2(), t->getContentSize())));
}

namespace {
AnimationCache* g_instance = nullptr;

// A missing key gives the shared null value and inserts nothing, so the map can stay const and the
// returned reference does not dangle.
const Value& get(const ValueMap& m, const char* key) {
    auto it = m.find(key);
    return it == m.end() ? Value::Null : it->second;
}
}  // namespace

AnimationCache* AnimationCache::getInstance() {
    if (!g_instance) g_instance = new AnimationCache();
    return g_instance;
}

// Clearing the pointer lets a later getInstance() start with an empty cache instead of a deleted
// one.
void AnimationCache::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

AnimationCache::~AnimationCache() = default;

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    _animations[name] = animation;
}

// The pointer is not retained for the caller, who has to retain it to keep it past a removal or
// replacement.
Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto it = _animations.find(name);
    if (it == _animations.end()) return;
    _animations.erase(it);
}

void AnimationCache::addAnimationsWithFile(const std::string& plist) {
    FileUtils* fu = FileUtils::getInstance();
    if (!fu->isFileExist(plist)) {
        log(LogLevel::Warning, "animation", "file not found: %s", plist.c_str());
        return;
    }
    ValueMap dict = fu->getValueMapFromFile(plist);
    if (dict.empty()) return;
    const ValueMap& animations = get(dict, "animations").asValueMap();
    if (animations.empty()) {
        log(LogLevel::Warning, "animation", "file %s: no animations", plist.c_str());
        return;
    }
    const ValueMap& props = get(dict, "properties").asValueMap();
    // Without a properties section the file is read as format 1.
    int format = props.empty() ? 1 : get(props, "format").asInt();
    // Sheets come first because the frames below are found by name in the cache they fill.
    for (const auto& sheet : get(props, "spritesheets").asValueVector())
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.asString());

    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    int missing = 0;
    for (const auto& kv : animations) {
        const ValueMap& a = kv.second.asValueMap();
        Vector<AnimationFrame*> list;
        float delay;
        unsigned loops = 1;
        if (format >= 2) {
            delay = get(a, "delayPerUnit").asFloat();
            int l = get(a, "loops").asInt();
            // Zero and negative counts become 1.
            loops = l > 0 ? unsigned(l) : 1;
            for (const auto& fv : get(a, "frames").asValueVector()) {
                const ValueMap& f = fv.asValueMap();
                std::string name = get(f, "spriteframe").asString();
                SpriteFrame* sf = frames->getSpriteFrameByName(name);
                // A missing frame is dropped together with its time: of 5 one-unit frames with 2
                // missing, 3 units remain.
                if (!sf) {
                    ++missing;
                    continue;
                }
                // An absent delayUnits means one unit.
                float units = get(f, "delayUnits").isNull() ? 1 : get(f, "delayUnits").asFloat();
                list.pushBack(AnimationFrame::create(sf, units));
            }
        } else {
            // Format 1 lists bare frame names; each lasts one unit and the animation plays one
            // loop.
            delay = get(a, "delay").asFloat();
            for (const auto& fv : get(a, "frames").asValueVector()) {
                SpriteFrame* sf = frames->getSpriteFrameByName(fv.asString());
                if (!sf) {
                    ++missing;
                    continue;
                }
                list.pushBack(AnimationFrame::create(sf, 1));
            }
        }
        // Nothing is stored for an animation left without frames, so an earlier one of that name
        // survives.
        if (list.empty()) continue;
        addAnimation(Animation::create(list, delay, loops), kv.first);
    }
    if (missing) log(LogLevel::Warning, "animation", "file %s: %d frames missing", plist.c_str(), missing);
}

}  // namespace pm
