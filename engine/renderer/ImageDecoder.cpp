#include "engine/renderer/ImageDecoder.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"

namespace pm {

namespace {

enum class State { Queued, Decoding, Done };

struct Entry {
    State state = State::Queued;
    bool keep = false;
    ImageDecoder::Result result = ImageDecoder::Result::NotRequested;
    std::shared_ptr<Image> image;
};

// Reads the file itself: FileUtils is the main thread's.
ImageDecoder::Result decodeFile(const std::string& path, std::shared_ptr<Image>& out) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) return ImageDecoder::Result::Missing;
    // Read at its size: growing a buffer as it fills would hold twice the file for a moment.
    const std::streamoff size = f.tellg();
    if (size <= 0 || !f.seekg(0)) return ImageDecoder::Result::Damaged;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!f.read(reinterpret_cast<char*>(bytes.data()), size)) return ImageDecoder::Result::Damaged;
    auto image = std::make_shared<Image>();
    // The layout its texture will have, so the main thread only takes the bytes.
    const PixelFormat layout = Texture2D::getDefaultAlphaPixelFormat() == PixelFormat::RGBA4444
                                   ? PixelFormat::RGBA4444
                                   : PixelFormat::RGBA8888;
    if (!image->initWithImageData(bytes.data(), bytes.size(), layout)) return ImageDecoder::Result::Damaged;
    out = std::move(image);
    return ImageDecoder::Result::Decoded;
}

}  // namespace

struct ImageDecoder::Impl {
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> queue;
    std::deque<std::string> unkept;  // requests not kept, oldest first
    std::unordered_map<std::string, Entry> entries;
    bool stopping = false;
    bool noWorker = false;
    std::thread worker;

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) return;
            std::string path = std::move(queue.front());
            queue.pop_front();
            auto it = entries.find(path);
            if (it == entries.end() || it->second.state != State::Queued) continue;
            it->second.state = State::Decoding;
            lock.unlock();
            std::shared_ptr<Image> image;
            Result result = decodeFile(path, image);
            lock.lock();
            if (stopping) return;
            it = entries.find(path);  // only ever dropped once done, but the table may have grown
            it->second.state = State::Done;
            it->second.result = result;
            it->second.image = std::move(image);
            changed.notify_all();
        }
    }
};

ImageDecoder::ImageDecoder() : _impl(std::make_shared<Impl>()) {}

ImageDecoder::~ImageDecoder() {
    if (!_impl->worker.joinable()) return;
    bool busy = false;
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        _impl->stopping = true;
        _impl->queue.clear();
        for (const auto& entry : _impl->entries)
            busy = busy || entry.second.state == State::Decoding;
    }
    _impl->changed.notify_all();
    // A big picture takes tens of milliseconds: quitting does not wait for it. The worker holds its
    // own share of the state and ends on its own once the file in hand is decoded.
    if (busy)
        _impl->worker.detach();
    else
        _impl->worker.join();
}

void ImageDecoder::request(const std::string& path, bool keep) {
    if (path.empty()) return;
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        auto found = _impl->entries.find(path);
        if (found != _impl->entries.end()) {
            found->second.keep = found->second.keep || keep;
            return;
        }
        Entry& entry = _impl->entries[path];
        entry.keep = keep;
        _impl->queue.push_back(path);
        if (!keep) {
            _impl->unkept.push_back(path);
            dropOldGuesses();
        }
    }
    // Started on first use: a program that never asks for a prefetch runs no thread. Where no
    // thread can be started (a page without workers), take() decodes the queued files itself.
    if (!_impl->worker.joinable() && !_impl->noWorker) {
        try {
            _impl->worker = std::thread([impl = _impl] { impl->run(); });
        } catch (const std::system_error&) {
            _impl->noWorker = true;
        }
    }
    _impl->changed.notify_all();
}

void ImageDecoder::dropOldGuesses() {
    // A guess at the next screen that never came holds its pixels only until newer guesses push it
    // out; taking it later just decodes it again.
    auto& unkept = _impl->unkept;
    for (size_t looked = unkept.size(); looked > 0 && unkept.size() > kMaxUnkept; --looked) {
        std::string oldest = std::move(unkept.front());
        unkept.pop_front();
        auto it = _impl->entries.find(oldest);
        if (it == _impl->entries.end() || it->second.keep) continue;
        if (it->second.state == State::Decoding) {
            unkept.push_back(std::move(oldest));  // the worker is writing it: dropped another time
            continue;
        }
        _impl->entries.erase(it);
    }
}

void ImageDecoder::forget(const std::string& path) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    auto it = _impl->entries.find(path);
    if (it == _impl->entries.end() || it->second.keep) return;
    if (it->second.state == State::Decoding) return;  // still among the unkept: dropped later
    _impl->entries.erase(it);
    auto& unkept = _impl->unkept;
    unkept.erase(std::remove(unkept.begin(), unkept.end(), path), unkept.end());
    auto& queue = _impl->queue;
    queue.erase(std::remove(queue.begin(), queue.end(), path), queue.end());
}

void ImageDecoder::release(const std::string& path) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    auto it = _impl->entries.find(path);
    if (it == _impl->entries.end() || it->second.state != State::Done) return;
    _impl->entries.erase(it);
    auto& unkept = _impl->unkept;
    unkept.erase(std::remove(unkept.begin(), unkept.end(), path), unkept.end());
}

bool ImageDecoder::decodesAhead() const {
    return !_impl->noWorker;
}

ImageDecoder::Result ImageDecoder::take(const std::string& path, std::shared_ptr<Image>& out) {
    std::unique_lock<std::mutex> lock(_impl->mutex);
    auto it = _impl->entries.find(path);
    if (it == _impl->entries.end()) return Result::NotRequested;
    if (it->second.state == State::Queued) {
        // Not started yet: decoding here is quicker than waiting for the files ahead of it.
        it->second.state = State::Decoding;
        lock.unlock();
        std::shared_ptr<Image> image;
        Result result = decodeFile(path, image);
        lock.lock();
        it = _impl->entries.find(path);
        it->second.state = State::Done;
        it->second.result = result;
        it->second.image = std::move(image);
    }
    _impl->changed.wait(lock, [&] { return it->second.state == State::Done; });
    Result result = it->second.result;
    out = it->second.image;
    if (!it->second.keep || result != Result::Decoded) {
        _impl->entries.erase(it);
        auto& unkept = _impl->unkept;
        unkept.erase(std::remove(unkept.begin(), unkept.end(), path), unkept.end());
    }
    return result;
}

size_t ImageDecoder::heldBytes() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    size_t bytes = 0;
    for (const auto& entry : _impl->entries)
        if (entry.second.image) bytes += entry.second.image->getHeldBytes();
    return bytes;
}

}  // namespace pm
