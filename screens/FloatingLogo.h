#pragma once

#include "engine/2d/Node.h"

// The main page's backdrop: a green field with a staggered checkerboard of watermark tiles
// drifting up and to the left, wrapping so it never runs out.
class FloatingLogo : public pm::Node {
public:
    static FloatingLogo* create();
    bool init() override;
    void update(float dt) override;
    // Fills `node` with the tile pattern: six window widths wide, one window high.
    void fillNode(pm::Node* node);

    pm::Node* getTiles1() const { return m_pTiles1; }
    pm::Node* getTiles2() const { return m_pTiles2; }

private:
    pm::Node* m_pTiles1 = nullptr;
    pm::Node* m_pTiles2 = nullptr;
};
