#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/renderer/RenderBackend.h"

namespace pm {

// Decoded RGBA8 pixels, top row first.
class Image : public Ref {
public:
    Image() = default;
    // Decodes a PNG file found through FileUtils, in `layout` as initWithImageData; false (and one
    // log line) when missing or damaged.
    bool initWithImageFile(const std::string& path, PixelFormat layout = PixelFormat::RGBA8888);
    // Decodes PNG bytes; false when damaged or another format. With RGBA4444, a picture with alpha
    // is held in that layout only (as convertToRGBA4444 leaves it), never whole in 8 bits.
    bool initWithImageData(const uint8_t* data, size_t size, PixelFormat layout = PixelFormat::RGBA8888);
    // Takes raw RGBA8 pixels.
    bool initWithRawData(const uint8_t* rgba, int width, int height);
    const uint8_t* getData() const { return _pixels.data(); }
    size_t getDataLen() const { return _pixels.size(); }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    // True when the file had an alpha channel (pixels are RGBA either way).
    bool hasAlpha() const { return _hasAlpha; }
    // True when the pixels are already multiplied by alpha.
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    void setPremultipliedAlpha(bool p) { _premultiplied = p; }
    // Writes a PNG (with alpha when isRGBA, else RGB); false on failure.
    bool saveToFile(const std::string& path, bool isRGBA = true) const;
    // The pixels, for taking over without a copy.
    std::vector<uint8_t>& pixels() { return _pixels; }
    // Replaces the RGBA8 pixels by the same in a texture's 16-bit RGBA4444 layout (the decoder's
    // worker converts them off the main thread); getData is then empty.
    void convertToRGBA4444();
    // The converted pixels, or empty; the second for taking over without a copy.
    const std::vector<uint8_t>& getRGBA4444() const { return _rgba4444; }
    std::vector<uint8_t>& rgba4444() { return _rgba4444; }
    // Bytes held by the pixels in whichever layout they are.
    size_t getHeldBytes() const { return _pixels.size() + _rgba4444.size(); }

private:
    std::vector<uint8_t> _pixels;
    std::vector<uint8_t> _rgba4444;
    int _width = 0, _height = 0;
    bool _premultiplied = false;
    bool _hasAlpha = true;
};

}  // namespace pm
