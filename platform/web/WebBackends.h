#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/network/HttpBackend.h"

namespace pm {

// Sound through Web Audio; the browser decodes the mp3 files from the packaged file system.
std::unique_ptr<AudioBackend> createWebAudioBackend();

namespace network {
// HTTP through the browser's fetch, answered on the main thread between frames.
std::unique_ptr<HttpBackend> createWebHttpBackend(HttpBackend::Finished finished);
}  // namespace network

}  // namespace pm
