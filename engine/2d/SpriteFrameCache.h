#pragma once

#include <set>
#include <string>
#include <unordered_map>

#include "engine/2d/SpriteFrame.h"

namespace pm {

// Named sprite frames from Apple-plist atlases (formats 2 and 3, rotated and trimmed frames, aliases).
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Loads an atlas plist once; its texture is the metadata's realTextureFileName (or textureFileName)
    // beside the plist. A missing or malformed plist or texture adds nothing and logs one line.
    void addSpriteFramesWithFile(const std::string& plist);
    // Same with an explicit texture file.
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    // True when that plist's frames are loaded.
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    // Adds one frame under a name (retained).
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame, or null (with one log line).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // Removes the frames a plist added.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    // Drops frames nobody else holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
    std::unordered_map<std::string, std::set<std::string>> _framesByFile;
};

}  // namespace pm
