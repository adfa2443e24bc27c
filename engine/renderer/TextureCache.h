#pragma once

#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/renderer/ImageDecoder.h"
#include "engine/renderer/Texture2D.h"

namespace pm {

// Textures by resolved file path. Reached through Director::getInstance()->getTextureCache().
class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    // The texture of an image file (loaded once); null (and one log line) when missing or damaged.
    Texture2D* addImage(const std::string& path);
    // Starts decoding image files off the main thread, so that addImage of one of them later
    // only converts it. Kept images are decoded once for every later visit too.
    void prefetch(const std::vector<std::string>& paths, bool keep = false);
    // Drops guesses that did not come true (a screen left without opening what it guessed); a
    // file being decoded is dropped once done.
    void forgetPrefetch(const std::vector<std::string>& paths);
    // Bytes of decoded pixels waiting in the prefetcher.
    size_t getPrefetchedBytes() const { return _decoder.heldBytes(); }
    // Uploads up to `budget` bytes of the textures added from files and not yet drawn, oldest
    // first, so that their first draw has little or nothing left to upload. The Director calls it
    // after each frame with its backend's aheadUploadBytesPerFrame.
    void uploadAhead(size_t budget);
    // Adds a texture from an image under a key.
    Texture2D* addImage(Image* image, const std::string& key);
    // The cached texture, or null.
    Texture2D* getTextureForKey(const std::string& key) const;
    // Drops textures nobody else holds; a kept image whose texture goes is decoded again ahead.
    void removeUnusedTextures();
    // After a frame: a kept image whose texture is now up lets go of its decoded pixels, so it is
    // held once (removeUnusedTextures decodes it again for the next visit).
    void releaseUploadedKeptImages();
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }

private:
    void forgetUpload(Texture2D* texture);
    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
    std::unordered_set<std::string> _kept;     // resolved paths prefetched to keep
    std::vector<std::string> _keptInTextures;  // kept images taken by a texture not yet seen up
    std::deque<Texture2D*> _toUpload;          // in _textures, maybe not yet wholly uploaded
    ImageDecoder _decoder;
};

}  // namespace pm
