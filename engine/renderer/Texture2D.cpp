#include "engine/renderer/Texture2D.h"

#include <atomic>

#include "engine/base/Director.h"
#include "engine/renderer/Image.h"

namespace pm {

namespace {
// Set on the main thread, read by the decoder's worker too.
std::atomic<PixelFormat> g_defaultAlphaFormat{PixelFormat::RGBA8888};

}  // namespace

std::vector<uint8_t> toRGBA4444(const uint8_t* rgba, size_t pixels) {
    std::vector<uint8_t> out(pixels * 2);
    auto* dst = reinterpret_cast<uint16_t*>(out.data());
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = rgba + i * 4;
        dst[i] = uint16_t(((p[0] >> 4) << 12) | ((p[1] >> 4) << 8) | ((p[2] >> 4) << 4) | (p[3] >> 4));
    }
    return out;
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) {
    g_defaultAlphaFormat = format == PixelFormat::AUTO ? PixelFormat::RGBA8888 : format;
}

PixelFormat Texture2D::getDefaultAlphaPixelFormat() {
    return g_defaultAlphaFormat;
}

Texture2D::~Texture2D() {
    // Only destroy on the backend that made it, and only if it is still the active one.
    if (_id && _backend && _backend == Director::getInstance()->getRenderBackend())
        _backend->destroyTexture(_id);
}

bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    if (!image || image->getHeldBytes() == 0) return false;
    _premultiplied = image->hasPremultipliedAlpha();
    if (!image->getRGBA4444().empty()) {
        // Converted by the decoder's worker: only the bytes are taken.
        _format = PixelFormat::RGBA4444;
        _width = image->getWidth();
        _height = image->getHeight();
        _pixels = image->getRGBA4444();
        return true;
    }
    // The 16-bit default is for textures with alpha; opaque pictures keep their full colour.
    if (format == PixelFormat::AUTO && !image->hasAlpha()) format = PixelFormat::RGBA8888;
    return initWithData(image->getData(), image->getWidth(), image->getHeight(), format);
}

bool Texture2D::initWithDecoded(std::shared_ptr<Image> image) {
    if (!image || image->getHeldBytes() == 0) return false;
    const bool in4444 = !image->getRGBA4444().empty();
    // An opaque picture, or a default of 8 bits, is uploaded as it was decoded.
    if (!in4444 && image->hasAlpha() && g_defaultAlphaFormat != PixelFormat::RGBA8888)
        return initWithImage(image.get());
    _premultiplied = image->hasPremultipliedAlpha();
    _format = in4444 ? PixelFormat::RGBA4444 : PixelFormat::RGBA8888;
    _width = image->getWidth();
    _height = image->getHeight();
    _pixels.clear();
    _shared.reset();
    if (image.use_count() == 1)
        _pixels = std::move(in4444 ? image->rgba4444() : image->pixels());
    else
        _shared = std::move(image);
    return true;
}

bool Texture2D::initWithData(const uint8_t* rgba, int width, int height, PixelFormat format) {
    if (!rgba || width <= 0 || height <= 0) return false;
    if (format == PixelFormat::AUTO) format = g_defaultAlphaFormat;
    _format = format;
    _width = width;
    _height = height;
    size_t n = size_t(width) * size_t(height);
    if (format == PixelFormat::RGBA4444)
        _pixels = toRGBA4444(rgba, n);
    else
        _pixels.assign(rgba, rgba + n * 4);
    return true;
}

bool Texture2D::initWithRenderTarget(uint32_t targetId, int width, int height) {
    _id = targetId;
    _backend = Director::getInstance()->getRenderBackend();
    _width = width;
    _height = height;
    _premultiplied = true;
    _ownsTarget = true;
    return true;
}

void Texture2D::upload() {
    RenderBackend* backend = Director::getInstance()->getRenderBackend();
    if (!backend) return;
    if (_id && _backend == backend) return;
    if (_pixels.empty() && !_shared && !_path.empty()) {
        // The backend changed after we dropped our pixels: decode again.
        Image img;
        if (img.initWithImageFile(_path))
            initWithData(img.getData(), img.getWidth(), img.getHeight(), _format);
    }
    const uint8_t* pixels = nullptr;
    if (!_pixels.empty())
        pixels = _pixels.data();
    else if (_shared)
        pixels = _format == PixelFormat::RGBA4444 ? _shared->getRGBA4444().data() : _shared->getData();
    if (!pixels) return;
    _id = backend->createTexture(_width, _height, _format, pixels, _linear);
    _backend = backend;
    _shared.reset();
    // Kept only when there is no file to decode again from.
    if (!_path.empty()) {
        _pixels.clear();
        _pixels.shrink_to_fit();
    }
}

uint32_t Texture2D::getName() {
    if (!_id || _backend != Director::getInstance()->getRenderBackend()) upload();
    return _id;
}

void Texture2D::setAliasTexParameters() {
    if (!_linear) return;
    _linear = false;
    if (_id && _backend) _backend->setTextureFilter(_id, false);
}

void Texture2D::setAntiAliasTexParameters() {
    if (_linear) return;
    _linear = true;
    if (_id && _backend) _backend->setTextureFilter(_id, true);
}

}  // namespace pm
