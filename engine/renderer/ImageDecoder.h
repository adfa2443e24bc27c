#pragma once

#include <memory>
#include <string>

namespace pm {

class Image;

// Decodes image files on one worker thread so that a screen change only has to upload them.
// Results are handed back by path; asking for one that is still being decoded waits for it, so
// what a frame shows never depends on the worker's timing.
class ImageDecoder {
public:
    ImageDecoder();
    // Drops the queue; a file in hand is left to the worker, which ends after it.
    ~ImageDecoder();
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    // Queues a resolved file path. A kept image stays decoded after it is taken, for the next visit.
    void request(const std::string& path, bool keep);
    enum class Result { NotRequested, Decoded, Missing, Damaged };
    // The decoded image of a requested path; a path still queued is decoded on the calling thread.
    Result take(const std::string& path, std::shared_ptr<Image>& out);
    // Drops a request that is not kept; one being decoded is dropped with the next old guesses.
    void forget(const std::string& path);
    // Drops a kept image's pixels as well (its texture is up); a later request decodes it again.
    void release(const std::string& path);
    // True when decoding goes on beside the caller (false where no worker thread can start).
    bool decodesAhead() const;
    // Bytes of decoded pixels held (kept images and those not yet taken).
    size_t heldBytes() const;

    // Requests that are not kept and not yet taken beyond this many are dropped, oldest first.
    static constexpr size_t kMaxUnkept = 3;

private:
    void dropOldGuesses();
    struct Impl;
    std::shared_ptr<Impl> _impl;
};

}  // namespace pm
