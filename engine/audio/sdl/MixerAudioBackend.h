#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace pm {

// Sound through SDL_mixer, loaded when the device opens (not before the program starts), falling
// back to SDL's dummy driver on a machine without a sound card; no device when the library is missing.
std::unique_ptr<AudioBackend> createMixerAudioBackend();

}  // namespace pm
