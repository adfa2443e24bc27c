/*
 * Keeps a log of the sound effects of the newest game and turns the running game into JSON text on
 * demand. The observer set by install appends to one shared log, which startGame empties when a
 * MiniGame is constructed. dumpJson finds the game through MiniGame::runningGame, reads its state
 * and that log, and lets the game describe its own world through a WorldWriter.
 */
#include "games/GameRecorder.h"

#include "core/Utility.h"
#include "engine/2d/Sprite.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/HostHooks.h"
#include "games/MiniGame.h"
#include "games/WorldDump.h"

using namespace pm;

namespace {

// Built at first use, so the log exists for whichever of the observer and the game constructor
// asks first.
std::vector<GameRecorder::tSoundRecord>& log() {
    static std::vector<GameRecorder::tSoundRecord> records;
    return records;
}

std::string withoutSuffix(const std::string& file) {
    const std::string suffix = Utility::kSoundSuffix;
    // The size test comes first, since the subtraction would wrap around for a name shorter than
    // the suffix.
    if (file.size() >= suffix.size() &&
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return file.substr(0, file.size() - suffix.size());
    }
    return file;
}

std::string number(float value) {
    return WorldWriter::floatText(value);
}

}  // namespace

namespace GameRecorder {

void install() {
    HostHooks::addDumpField("game", &dumpJson);
    SimpleAudioEngine::getInstance()->setEffectObserver([](const std::string& file, float gain) {
        // Frames count from 1, and a touch belongs to the frame it arrives before.
        log().push_back({Director::getInstance()->getTotalFrames() + 1, withoutSuffix(file), gain});
    });
}

void startGame() {
    log().clear();
}

// This is the live log, not a copy: the next effect or startGame changes it under the caller.
const std::vector<tSoundRecord>& sounds() {
    return log();
}

std::string dumpJson() {
    MiniGame* game = MiniGame::runningGame();
    if (!game) return "null";
    std::string json = "{\"state\":" + std::to_string(game->getState());
    json += std::string(",\"paused\":") + (game->isPaused() ? "true" : "false");
    json += ",\"lives\":" + std::to_string(MiniGame::lives());
    json += ",\"score\":" + std::to_string(MiniGame::score());
    json += ",\"role\":";
    if (Sprite* role = game->getRole()) {
        // Where the figure is on screen, even while it hangs from or stands on another node.
        std::string at = WorldWriter::positionText(role, game);
        // Drops the closing brace of the position object so that width and height can join it; the
        // "}" added after the height closes it again.
        at.pop_back();
        json += at + ",\"width\":" + number(role->getContentSize().width) +
                ",\"height\":" + number(role->getContentSize().height) + "}";
    } else {
        json += "null";
    }
    json += ",\"sounds\":[";
    bool first = true;
    for (const tSoundRecord& record : log()) {
        if (!first) json += ",";
        first = false;
        json += "{\"frame\":" + std::to_string(record.frame) +
                ",\"name\":" + HostHooks::jsonString(record.name) + ",\"gain\":" + number(record.gain) + "}";
    }
    WorldWriter world(game);
    game->dumpWorld(world);
    return json + "],\"world\":" + world.json() + "}";
}

}  // namespace GameRecorder
