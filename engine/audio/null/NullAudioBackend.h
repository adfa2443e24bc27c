#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace pm {

// A device that makes no sound, for runs without one (headless, tests): a file that exists loads,
// a loop plays until stopped, a one-shot is over as it starts, and the music keeps its state.
std::unique_ptr<AudioBackend> createNullAudioBackend();

}  // namespace pm
