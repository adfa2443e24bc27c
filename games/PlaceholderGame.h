#pragma once

#include "engine/2d/Layer.h"
#include "engine/base/Event.h"

namespace pm {
class Scene;
}

// Stands in for a game whose own scene is not written yet: shows the game's name and goes back
// to the prepare screen on the back key.
class PlaceholderGame : public pm::Layer {
public:
    static pm::Scene* createScene(int gameIndex);
    static PlaceholderGame* create(int gameIndex);
    bool initWithGame(int gameIndex);

    void onKeyReleased(pm::EventKeyboard::KeyCode key, pm::Event* event);
    int getGameIndex() const { return m_gameIndex; }

private:
    int m_gameIndex = 0;
};
