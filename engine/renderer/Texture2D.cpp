#include "engine/renderer/Texture2D.h"

#include <algorithm>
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
    // Resolved before it is stored, so _format never holds AUTO and a reload asks for the same
    // format even if the default has changed since.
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
    _rowsUploaded = height;
    return true;
}

const uint8_t* Texture2D::heldPixels() const {
    if (!_pixels.empty()) return _pixels.data();
    if (_shared) return _format == PixelFormat::RGBA4444 ? _shared->getRGBA4444().data() : _shared->getData();
    return nullptr;
}

void Texture2D::releasePixels() {
    _shared.reset();
    // Kept only when there is no file to decode again from.
    if (!_path.empty()) {
        _pixels.clear();
        _pixels.shrink_to_fit();
    }
}

bool Texture2D::uploadAhead(size_t& budget) {
    RenderBackend* backend = Director::getInstance()->getRenderBackend();
    const uint8_t* pixels = heldPixels();
    if (!backend || !pixels || _height <= 0) return true;
    if (_id && _backend == backend && _rowsUploaded >= _height) return true;
    if (!_id || _backend != backend) {
        _id = backend->createTexture(_width, _height, _format, nullptr, _linear);
        _backend = backend;
        _rowsUploaded = 0;
        // A software driver clears the new texture's memory, which costs about what writing it
        // does: that is this frame's share.
        budget = 0;
        return !_id;
    }
    const size_t rowBytes = textureByteSize(_width, 1, _format);
    const int rows = std::clamp(static_cast<int>(std::min<size_t>(budget / rowBytes, size_t(_height))), 1,
                                _height - _rowsUploaded);
    backend->uploadTextureRows(_id, _rowsUploaded, rows, pixels + rowBytes * size_t(_rowsUploaded));
    _rowsUploaded += rows;
    budget -= std::min(budget, rowBytes * size_t(rows));
    if (_rowsUploaded < _height) return false;
    releasePixels();
    return true;
}

void Texture2D::upload() {
    RenderBackend* backend = Director::getInstance()->getRenderBackend();
    if (!backend) return;
    if (_id && _backend == backend) {
        // What uploadAhead has not reached yet goes up now, before the draw.
        const uint8_t* pixels = heldPixels();
        if (pixels && _rowsUploaded < _height) {
            const size_t rowBytes = textureByteSize(_width, 1, _format);
            backend->uploadTextureRows(_id, _rowsUploaded, _height - _rowsUploaded,
                                       pixels + rowBytes * size_t(_rowsUploaded));
            releasePixels();
        }
        _rowsUploaded = _height;
        return;
    }
    if (_pixels.empty() && !_shared && !_path.empty()) {
        // The backend changed after we dropped our pixels: decode again.
        Image img;
        if (img.initWithImageFile(_path))
            initWithData(img.getData(), img.getWidth(), img.getHeight(), _format);
    }
    const uint8_t* pixels = heldPixels();
    if (!pixels) return;
    _id = backend->createTexture(_width, _height, _format, pixels, _linear);
    _backend = backend;
    _rowsUploaded = _height;
    releasePixels();
}

uint32_t Texture2D::getName() {
    if (!_id || _backend != Director::getInstance()->getRenderBackend() || _rowsUploaded < _height) upload();
    return _id;
}

void Texture2D::setAliasTexParameters() {
    if (!_linear) return;
    _linear = false;
    // Before upload the flag alone is enough, as createTexture is given it.
    if (_id && _backend) _backend->setTextureFilter(_id, false);
}

void Texture2D::setAntiAliasTexParameters() {
    if (_linear) return;
    _linear = true;
    if (_id && _backend) _backend->setTextureFilter(_id, true);
}

}  // namespace pm
