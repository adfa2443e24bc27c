#include "engine/renderer/Image.h"

// Static copies: other parts of the program may carry their own stb implementations.
#define STB_IMAGE_STATIC
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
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

bool Image::initWithImageFile(const std::string& path) {
    Data d = FileUtils::getInstance()->getDataFromFile(path);
    if (d.isNull()) {
        log(LogLevel::Warning, "image", "not found: %s", path.c_str());
        return false;
    }
    if (!initWithImageData(d.getBytes(), d.getSize())) {
        log(LogLevel::Warning, "image", "damaged: %s", path.c_str());
        return false;
    }
    return true;
}

bool Image::initWithImageData(const uint8_t* data, size_t size) {
    if (!data || size == 0 || size > size_t(INT32_MAX)) return false;
    int w = 0, h = 0, comp = 0;
    stbi_uc* px = stbi_load_from_memory(data, int(size), &w, &h, &comp, 4);
    if (!px) return false;
    _width = w;
    _height = h;
    _pixels.assign(px, px + size_t(w) * size_t(h) * 4);
    stbi_image_free(px);
    _premultiplied = false;
    _hasAlpha = comp == 2 || comp == 4;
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

}  // namespace pm
