#pragma once

#include "engine/2d/Node.h"

namespace pm {

// Root of what the Director runs: window-sized, anchor in the middle, positioned by its corner.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace pm
