/*
 * Keeps one texture per resolved path or key and spreads the uploads of file textures over several
 * frames. addImage takes the picture from the decoder if it was prefetched, else decodes it on the
 * spot, then queues the texture for uploadAhead. The upload queue holds plain pointers into the
 * map, so a texture must leave the queue before the map lets it go.
 */
#include "engine/renderer/TextureCache.h"

#include <algorithm>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/renderer/Image.h"

namespace pm {

TextureCache::~TextureCache() {
    removeAllTextures();
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    auto it = _textures.find(full);
    if (it != _textures.end()) return it->second;
    std::shared_ptr<Image> decoded;
    switch (_decoder.take(full, decoded)) {
        case ImageDecoder::Result::Decoded:
            // Noted so that releaseUploadedKeptImages can drop the decoder's copy once this
            // texture is up.
            if (_kept.count(full) && _decoder.decodesAhead()) _keptInTextures.push_back(full);
            break;
        case ImageDecoder::Result::Missing:
            log(LogLevel::Warning, "image", "not found: %s", full.c_str());
            return nullptr;
        case ImageDecoder::Result::Damaged:
            log(LogLevel::Warning, "image", "damaged: %s", full.c_str());
            return nullptr;
        case ImageDecoder::Result::NotRequested:
            decoded = std::make_shared<Image>();
            if (!decoded->initWithImageFile(full, Texture2D::getDefaultAlphaPixelFormat())) return nullptr;
            break;
    }
    auto* tex = new Texture2D();
    if (!tex->initWithDecoded(std::move(decoded))) {
        log(LogLevel::Warning, "texture", "texture failed: %s", path.c_str());
        delete tex;
        return nullptr;
    }
    tex->setPath(full);
    // The map takes over the reference from new, so a count of 1 later means that only the cache
    // holds the texture.
    _textures[full] = RefPtr<Texture2D>::adopt(tex);
    _toUpload.push_back(tex);
    return tex;
}

void TextureCache::uploadAhead(size_t budget) {
    while (budget > 0 && !_toUpload.empty()) {
        // The budget is passed by reference and shrinks with each upload. An unfinished texture
        // stays at the front and resumes on the next call; creating one uses up the budget, so its
        // rows follow in later calls.
        if (!_toUpload.front()->uploadAhead(budget)) return;
        _toUpload.pop_front();
    }
}

void TextureCache::forgetUpload(Texture2D* texture) {
    _toUpload.erase(std::remove(_toUpload.begin(), _toUpload.end(), texture), _toUpload.end());
}

void TextureCache::prefetch(const std::vector<std::string>& paths, bool keep) {
    for (const std::string& path : paths) {
        std::string full = FileUtils::getInstance()->fullPathForFilename(path);
        // A cached texture makes a plain prefetch pointless, but a kept image is still requested,
        // since it serves later visits.
        if (full.empty() || (!keep && _textures.count(full))) continue;
        if (keep) _kept.insert(full);
        _decoder.request(full, keep);
    }
}

void TextureCache::forgetPrefetch(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        _decoder.forget(FileUtils::getInstance()->fullPathForFilename(path));
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    auto* tex = new Texture2D();
    if (!tex->initWithImage(image)) {
        delete tex;
        return nullptr;
    }
    // Not queued for uploadAhead, so its pixels go up on the first getName().
    _textures[key] = RefPtr<Texture2D>::adopt(tex);
    return tex;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    // The key is tried as given first, which finds textures added under a key of their own, then
    // as a file name to resolve.
    if (it == _textures.end()) it = _textures.find(FileUtils::getInstance()->fullPathForFilename(key));
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeUnusedTextures() {
    // Without a worker a kept image would be decoded again on the frame that asks for it: it was
    // never let go.
    const bool rekeep = _decoder.decodesAhead();
    for (auto it = _textures.begin(); it != _textures.end();) {
        const bool kept = rekeep && _kept.count(it->first);
        if (it->second->getReferenceCount() == 1) {
            if (kept) _decoder.request(it->first, true);  // for the next visit
            // Must come before the erase, which drops the last reference and frees the texture.
            forgetUpload(it->second);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::releaseUploadedKeptImages() {
    for (auto it = _keptInTextures.begin(); it != _keptInTextures.end();) {
        auto texture = _textures.find(*it);
        // Pixels still in memory mean the upload is not finished, so the entry waits for a later
        // frame.
        if (texture != _textures.end() && texture->second->hasPixelsInMemory()) {
            ++it;
            continue;
        }
        // If the texture has already left the cache, only the entry goes: removeUnusedTextures may
        // have requested the image again, and a release here would work against that.
        if (texture != _textures.end()) _decoder.release(*it);
        it = _keptInTextures.erase(it);
    }
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = _textures.begin(); it != _textures.end(); ++it)
        if (it->second == texture) {
            forgetUpload(texture);
            _textures.erase(it);
            return;
        }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(FileUtils::getInstance()->fullPathForFilename(key));
    if (it == _textures.end()) return;
    forgetUpload(it->second);
    _textures.erase(it);
}

void TextureCache::removeAllTextures() {
    _toUpload.clear();
    _textures.clear();
}

}  // namespace pm
