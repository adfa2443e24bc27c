/*
 * Loads sprite atlases and hands out their frames by name. A plist is parsed, its texture located
 * and loaded, and a frame stored for each readable entry under its name and aliases. Two tables
 * work together: one maps names to frames, the other records which names came from which plist,
 * and also serves to tell whether a plist is already loaded.
 */
#include "engine/2d/SpriteFrameCache.h"

#include <cstdlib>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace pm {

namespace {
SpriteFrameCache* g_instance = nullptr;

// Reads the numbers of "{{x,y},{w,h}}", "{x,y}" and the like; false when the count is wrong.
bool parseNumbers(const std::string& s, size_t count, float* out) {
    size_t found = 0;
    const char* p = s.c_str();
    // Stops as soon as enough numbers are read and ignores the rest. With a count of 4,
    // "{{2,3},{40,50}}" yields 2, 3, 40, 50, while "{2,3}" runs out after two and fails.
    while (*p && found < count) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            out[found++] = std::strtof(p, &end);
            // A lone sign or dot passes the test above but converts to nothing; without this
            // return the loop would never advance.
            if (end == p) return false;
            p = end;
        } else if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
            ++p;
        } else {
            return false;
        }
    }
    return found == count;
}

// The output is written only on success, as in the two parsers below.
bool parseRect(const Value& v, Rect& r) {
    float n[4];
    if (!parseNumbers(v.asString(), 4, n)) return false;
    r = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool parseVec(const Value& v, Vec2& out) {
    float n[2];
    if (!parseNumbers(v.asString(), 2, n)) return false;
    out = Vec2(n[0], n[1]);
    return true;
}

bool parseSize(const Value& v, Size& out) {
    Vec2 p;
    if (!parseVec(v, p)) return false;
    out = Size(p.x, p.y);
    return true;
}

// Returns a reference into the map, or to the shared null value for an absent key, so the map must
// outlive the result.
const Value& get(const ValueMap& m, const char* key) {
    auto it = m.find(key);
    return it == m.end() ? Value::Null : it->second;
}

std::string dirOf(const std::string& path) {
    size_t slash = path.rfind('/');
    // Keeps the slash, so a file name can be appended: "ui/a.plist" gives "ui/", and a bare name
    // gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_instance) g_instance = new SpriteFrameCache();
    return g_instance;
}

void SpriteFrameCache::destroyInstance() {
    delete g_instance;
    // Clearing the pointer lets the next getInstance() build a new, empty cache.
    g_instance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    addSpriteFramesWithFile(plist, "");
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    if (isSpriteFramesWithFileLoaded(plist)) return;
    FileUtils* fu = FileUtils::getInstance();
    if (!fu->isFileExist(plist)) {
        log(LogLevel::Warning, "atlas", "not found: %s", plist.c_str());
        return;
    }
    ValueMap dict = fu->getValueMapFromFile(plist);
    if (dict.empty()) return;  // already logged
    // Both references point into dict, which therefore has to live until the frames are read.
    const ValueMap& frames = get(dict, "frames").asValueMap();
    const ValueMap& meta = get(dict, "metadata").asValueMap();
    int format = get(meta, "format").asInt();
    if (frames.empty() || (format != 2 && format != 3)) {
        log(LogLevel::Warning, "atlas", "%s: unsupported or empty (format %d)", plist.c_str(), format);
        return;
    }

    // The caller's texture name wins, then the two metadata keys in turn, then the plist's own
    // name with its extension replaced: "ui/a.plist" becomes "ui/a.png". Metadata names are taken
    // relative to the folder where the plist was found; the other two are used as they are.
    std::string texName = textureFile;
    if (texName.empty()) {
        texName = get(meta, "realTextureFileName").asString();
        if (texName.empty()) texName = get(meta, "textureFileName").asString();
        if (texName.empty()) {
            texName = plist;
            size_t dot = texName.rfind('.');
            if (dot != std::string::npos) texName = texName.substr(0, dot);
            texName += ".png";
        } else {
            texName = dirOf(fu->fullPathForFilename(plist)) + texName;
        }
    }
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(texName);
    if (!texture) {
        log(LogLevel::Warning, "atlas", "%s: texture %s did not load", plist.c_str(), texName.c_str());
        return;
    }
    // Set before frames are handed out, because a sprite reads this flag when it takes the
    // texture.
    texture->setPremultipliedAlpha(get(meta, "premultiplyAlpha").asBool());

    // Creating this entry marks the plist as loaded. The early returns above come first, so a
    // failed load can be tried again.
    std::set<std::string>& names = _framesByFile[plist];
    int skipped = 0;
    for (const auto& kv : frames) {
        const ValueMap& f = kv.second.asValueMap();
        Rect rect;
        Vec2 offset;
        Size source;
        bool rotated;
        std::vector<std::string> aliases;
        bool ok;
        if (format == 2) {
            ok = parseRect(get(f, "frame"), rect) && parseVec(get(f, "offset"), offset) &&
                 parseSize(get(f, "sourceSize"), source);
            rotated = get(f, "rotated").asBool();
        } else {
            Size spriteSize;
            ok = parseRect(get(f, "textureRect"), rect) && parseVec(get(f, "spriteOffset"), offset) &&
                 parseSize(get(f, "spriteSourceSize"), source);
            // The size inside textureRect is replaced when a separate spriteSize parses; otherwise
            // it stays.
            if (ok && parseSize(get(f, "spriteSize"), spriteSize)) rect.size = spriteSize;
            rotated = get(f, "textureRotated").asBool();
            for (const auto& a : get(f, "aliases").asValueVector())
                aliases.push_back(a.asString());
        }
        if (!ok) {
            // One damaged entry is counted and passed over, and the rest still load.
            ++skipped;
            continue;
        }
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, source);
        addSpriteFrame(frame, kv.first);
        names.insert(kv.first);
        for (const auto& a : aliases) {
            // Aliases store the same frame object, which removeUnusedSpriteFrames() allows for
            // when it counts references.
            addSpriteFrame(frame, a);
            names.insert(a);
        }
    }
    if (skipped) log(LogLevel::Warning, "atlas", "%s: %d damaged frames skipped", plist.c_str(), skipped);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _framesByFile.count(plist) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // A name already present now points to the new frame.
    _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    if (it == _frames.end()) {
        log(LogLevel::Warning, "atlas", "sprite frame not found: %s", name.c_str());
        return nullptr;
    }
    return it->second;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = _framesByFile.find(plist);
    if (it == _framesByFile.end()) return;
    // Safe to loop over, since removeSpriteFrameByName() changes the frame table and not this set
    // of names.
    for (const auto& name : it->second)
        removeSpriteFrameByName(name);
    _framesByFile.erase(it);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    if (it == _frames.end()) return;
    _frames.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A frame shared by aliases counts one reference per alias.
    std::unordered_map<SpriteFrame*, unsigned> held;
    // A frame under its name and two aliases is counted 3 times. A reference count of 3 then means
    // only the cache holds it; a sprite showing it makes 4, and it stays.
    for (auto& kv : _frames)
        held[kv.second.get()]++;
    // Chosen before erasing starts, because each erased alias lowers the reference count being
    // compared.
    std::set<SpriteFrame*> unused;
    for (auto& kv : held)
        if (kv.first->getReferenceCount() == kv.second) unused.insert(kv.first);
    for (auto it = _frames.begin(); it != _frames.end();) {
        if (unused.count(it->second.get())) {
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
    // Drops names that no longer have a frame from the per-plist sets.
    for (auto& kv : _framesByFile)
        for (auto n = kv.second.begin(); n != kv.second.end();)
            n = _frames.count(*n) ? std::next(n) : kv.second.erase(n);
}

void SpriteFrameCache::removeSpriteFrames() {
    // Releases the cache's references only; with both tables empty, the plists can be loaded
    // afresh.
    _frames.clear();
    _framesByFile.clear();
}

}  // namespace pm
