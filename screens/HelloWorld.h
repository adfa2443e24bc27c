// The main page. A stand-in until the real page lands: a layer with the game's name.
#pragma once

#include "engine/2d/Layer.h"

namespace pm {
class Scene;
}

class HelloWorld : public pm::Layer {
public:
    // A scene holding the page.
    static pm::Scene* createScene();
    static HelloWorld* create();
    bool init() override;
};
