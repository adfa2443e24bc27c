#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace pm {

class SpriteFrame;

// One frame of an animation and how many delay units it lasts.
class AnimationFrame : public Ref {
public:
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits);
    ~AnimationFrame() override;
    SpriteFrame* getSpriteFrame() const { return _frame; }
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float d) { _delayUnits = d; }

private:
    friend struct RefFactory;
    AnimationFrame() = default;
    RefPtr<SpriteFrame> _frame;
    float _delayUnits = 1;
};

// Frames with a delay per unit; duration = total units x delay per unit. Shared by every Animate using it,
// so changing the delay changes it for all.
class Animation : public Ref {
public:
    static Animation* create();
    // Each frame one unit long.
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit = 0,
                                             unsigned int loops = 1);
    static Animation* create(const Vector<AnimationFrame*>& frames, float delayPerUnit,
                             unsigned int loops = 1);
    void addSpriteFrame(SpriteFrame* frame);
    // Adds the whole image file as a frame.
    void addSpriteFrameWithFile(const std::string& filename);
    void setDelayPerUnit(float d) { _delayPerUnit = d; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    float getTotalDelayUnits() const { return _totalDelayUnits; }
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    void setLoops(unsigned int loops) { _loops = loops; }
    unsigned int getLoops() const { return _loops; }
    // When true, the sprite's original frame comes back when the Animate stops.
    void setRestoreOriginalFrame(bool r) { _restoreOriginalFrame = r; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    const Vector<AnimationFrame*>& getFrames() const { return _frames; }

private:
    friend struct RefFactory;
    Animation() = default;
    Vector<AnimationFrame*> _frames;
    float _delayPerUnit = 0;
    float _totalDelayUnits = 0;
    unsigned int _loops = 1;
    bool _restoreOriginalFrame = false;
};

// Named animations, from animation plists (formats 1 and 2) or added by hand.
class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();
    // Loads the plist's spritesheets into the frame cache, then its animations. A missing or malformed file
    // adds nothing and logs one line; animations naming missing frames keep the frames that exist.
    void addAnimationsWithFile(const std::string& plist);
    // Adds (retained) under a name, replacing an earlier one.
    void addAnimation(Animation* animation, const std::string& name);
    // The shared animation, or null.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);

private:
    AnimationCache() = default;
    ~AnimationCache();
    std::unordered_map<std::string, RefPtr<Animation>> _animations;
};

}  // namespace pm
