#include "engine/renderer/Image.h"
#include "engine/renderer/PngRows.h"
#include "engine/renderer/Texture2D.h"

// Static copies: other parts of the program may carry their own stb implementations.
#define STB_IMAGE_STATIC
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstring>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace pm {

namespace {

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Two inputs the decoder mishandles are caught here: an empty IDAT chunk (it copies into a buffer
// not yet allocated), which holds nothing and is left out, and a chunk longer than the file (it
// allocates the claimed length first), which makes the file damaged. Bytes after IEND are dropped.
// False when the bytes are no whole PNG.
bool checkedChunks(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
    out.assign(data, data + 8);
    for (size_t at = 8; at < size;) {
        if (size - at < 12) return false;
        const uint32_t length = bigEndian32(data + at);
        if (length > size - at - 12) return false;
        const size_t whole = 12 + size_t(length);
        const uint8_t* type = data + at + 4;
        if (length != 0 || std::memcmp(type, "IDAT", 4) != 0)
            out.insert(out.end(), data + at, data + at + whole);
        if (std::memcmp(type, "IEND", 4) == 0) break;
        at += whole;
    }
    return true;
}

// Four times the largest picture the game ships: a header claiming more is damage, and decoding
// it would ask for gigabytes.
constexpr int kMaxSide = 8192;

}  // namespace

bool Image::initWithImageFile(const std::string& path, PixelFormat layout) {
    Data d = FileUtils::getInstance()->getDataFromFile(path);
    if (d.isNull()) {
        log(LogLevel::Warning, "image", "not found: %s", path.c_str());
        return false;
    }
    if (!initWithImageData(d.getBytes(), d.getSize(), layout)) {
        log(LogLevel::Warning, "image", "damaged: %s", path.c_str());
        return false;
    }
    return true;
}

bool Image::initWithImageData(const uint8_t* data, size_t size, PixelFormat layout) {
    if (!data || size == 0 || size > size_t(INT32_MAX)) return false;
    PngRows rows;
    if (decodePngRows(data, size, layout == PixelFormat::RGBA4444, kMaxSide, rows)) {
        _width = rows.width;
        _height = rows.height;
        _premultiplied = false;
        _hasAlpha = rows.hasAlpha;
        if (rows.packed4444) {
            _rgba4444 = std::move(rows.pixels);
            _pixels.clear();
        } else {
            _pixels = std::move(rows.pixels);
            _rgba4444.clear();
        }
        return true;
    }
    // Any other layout, and any damage, is the general decoder's.
    std::vector<uint8_t> png;
    if (!checkedChunks(data, size, png)) return false;
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(png.data(), int(png.size()), &w, &h, &comp) || w > kMaxSide || h > kMaxSide)
        return false;
    stbi_uc* px = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &comp, 4);
    if (!px) return false;
    _width = w;
    _height = h;
    _premultiplied = false;
    _hasAlpha = comp == 2 || comp == 4;
    const size_t n = size_t(w) * size_t(h);
    if (layout == PixelFormat::RGBA4444 && _hasAlpha) {
        _rgba4444 = toRGBA4444(px, n);
        _pixels.clear();
    } else {
        _pixels.assign(px, px + n * 4);
        _rgba4444.clear();
    }
    stbi_image_free(px);
    return true;
}

bool Image::initWithRawData(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return false;
    _width = width;
    _height = height;
    _pixels.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
    _hasAlpha = true;
    return true;
}

bool Image::saveToFile(const std::string& path, bool isRGBA) const {
    if (_pixels.empty()) return false;
    int ok;
    if (isRGBA) {
        ok = stbi_write_png(path.c_str(), _width, _height, 4, _pixels.data(), _width * 4);
    } else {
        std::vector<uint8_t> rgb(size_t(_width) * size_t(_height) * 3);
        for (size_t i = 0, n = size_t(_width) * size_t(_height); i < n; ++i)
            std::memcpy(&rgb[i * 3], &_pixels[i * 4], 3);
        ok = stbi_write_png(path.c_str(), _width, _height, 3, rgb.data(), _width * 3);
    }
    if (!ok) log(LogLevel::Warning, "image", "cannot write %s", path.c_str());
    return ok != 0;
}

void Image::convertToRGBA4444() {
    if (_pixels.empty()) return;
    _rgba4444 = toRGBA4444(_pixels.data(), size_t(_width) * size_t(_height));
    _pixels.clear();
    _pixels.shrink_to_fit();
}

}  // namespace pm
