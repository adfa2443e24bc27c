#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/renderer/RenderBackend.h"

namespace pm {

class Image;

// RGBA8 pixels in the 16-bit RGBA4444 layout of a texture.
std::vector<uint8_t> toRGBA4444(const uint8_t* rgba, size_t pixels);

// A texture on the active backend. Decoded pixels are kept only until uploaded (re-read from the file if a
// new backend needs them).
class Texture2D : public Ref {
public:
    using PixelFormat = ::pm::PixelFormat;
    Texture2D() = default;
    ~Texture2D() override;

    // Format textures with alpha get on load (RGBA4444 halves memory; pixels are converted on load).
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();

    // Takes an image's pixels: in `format`, or when AUTO in the default alpha format if the image has
    // alpha, else RGBA8888.
    bool initWithImage(Image* image, PixelFormat format = PixelFormat::AUTO);
    // The same for a decoded image in its default layout, without a copy: the pixels are moved
    // over when nobody else holds the image, else the image is held until the upload.
    bool initWithDecoded(std::shared_ptr<Image> image);
    // Takes raw RGBA8 pixels.
    bool initWithData(const uint8_t* rgba, int width, int height, PixelFormat format = PixelFormat::AUTO);
    // Wraps a backend render target (RenderTexture).
    bool initWithRenderTarget(uint32_t targetId, int width, int height);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(float(_width), float(_height)); }
    Size getContentSizeInPixels() const { return getContentSize(); }
    PixelFormat getPixelFormat() const { return _format; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    void setPremultipliedAlpha(bool p) { _premultiplied = p; }

    // Nearest filtering (crisp pixels).
    void setAliasTexParameters();
    // Linear filtering (smooth scaling); the default.
    void setAntiAliasTexParameters();
    bool isLinearFilter() const { return _linear; }

    // The backend id, uploading first if needed (what uploadAhead left); 0 when there is nothing
    // to upload.
    uint32_t getName();
    // Uploads ahead of the first draw: makes the texture, which takes the whole budget, or fills
    // whole rows of it, at least one, of up to `budget` bytes, and takes them from the budget;
    // true once all of it is on the backend (or nothing is held).
    bool uploadAhead(size_t& budget);
    // Where the pixels came from (the cache key), for reloading.
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& p) { _path = p; }
    // True while decoded pixels are held (before upload).
    bool hasPixelsInMemory() const { return !_pixels.empty() || _shared; }

private:
    void upload();
    const uint8_t* heldPixels() const;
    void releasePixels();
    std::vector<uint8_t> _pixels;          // converted to _format
    std::shared_ptr<const Image> _shared;  // or another holder's image, already in _format
    int _width = 0, _height = 0;
    PixelFormat _format = PixelFormat::RGBA8888;
    bool _premultiplied = false;
    bool _linear = true;
    bool _ownsTarget = false;
    uint32_t _id = 0;
    int _rowsUploaded = 0;  // of _id; below _height while uploadAhead is part way
    RenderBackend* _backend = nullptr;
    std::string _path;
};

}  // namespace pm
