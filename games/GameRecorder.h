// What the headless dump and the tests read of a running game: the sound effects played since it
// was made, and the dump's "game" value. Installed once at launch.
#pragma once

#include <string>
#include <vector>

namespace GameRecorder {

struct tSoundRecord {
    unsigned int frame;  // the frame it was played in, counted from 1
    std::string name;    // without the sound suffix
    float gain;
};

// Hooks the audio engine's effect observer and the dump's "game" field (again, after either was
// reset: registering twice replaces).
void install();
// A new game starts with an empty sound log.
void startGame();
// Sound effects played since the current game was made.
const std::vector<tSoundRecord>& sounds();
// The dump's "game" value: null, or the running game's state, lives, score, role, sounds and world.
std::string dumpJson();

}  // namespace GameRecorder
