// Starting a game of the catalogue on its own atlas, and reading what it played, for the game
// tests that drive a run frame by frame.
#pragma once

#include <string>
#include <vector>

#include "engine/2d/Animation.h"
#include "engine/2d/SpriteFrameCache.h"
#include "games/GameCatalogue.h"
#include "games/GameRecorder.h"
#include "games/MiniGame.h"
#include "tests/games/GameTestSupport.h"

namespace gametest {

class PlayTest : public EngineTest {
protected:
    // Runs game `index` of the catalogue with `role` chosen, its atlas loaded as the prepare
    // screen does; null when the running scene holds no game of type T.
    template <class T>
    T* startGame(int index, int role = 0) {
        pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(GameCatalogue::atlasName(index));
        pm::AnimationCache::getInstance()->addAnimationsWithFile(GameCatalogue::animationName(index));
        Global::GetInstance()->m_curGame = index;
        ValueSystem::GetInstance()->setSecureData(kGameInfoTable[index].roleSlot, role);
        run(kGameInfoTable[index].createScene());
        return dynamic_cast<T*>(MiniGame::runningGame());
    }

    // Frames at which an effect was played.
    static std::vector<unsigned> playsOf(const std::string& name) {
        std::vector<unsigned> frames;
        for (const auto& record : GameRecorder::sounds()) {
            if (record.name == name) frames.push_back(record.frame);
        }
        return frames;
    }

    // Gain of the first play of an effect, or -1.
    static float gainOf(const std::string& name) {
        for (const auto& record : GameRecorder::sounds()) {
            if (record.name == name) return record.gain;
        }
        return -1;
    }

    // Steps until the predicate holds (at most `limit` frames); the frames stepped, or -1.
    template <class Pred>
    int stepUntil(Pred pred, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (pred()) return i;
        }
        return -1;
    }

    void cancel(float x, float y, intptr_t id = 0) { touch(&pm::GLView::handleTouchesCancel, x, y, id); }
};

}  // namespace gametest
