#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace pm {

// Sound through Web Audio; the browser decodes the mp3 files from the packaged file system.
std::unique_ptr<AudioBackend> createWebAudioBackend();

}  // namespace pm
