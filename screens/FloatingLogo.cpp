/*
 * Builds two identical nodes of watermark tiles over a green field and scrolls them together, so
 * one covers what the other has left. init fills both through fillNode and starts the per-frame
 * update; update moves the pair by a share of the window and puts a node that has risen past the
 * top back below its partner.
 */
#include "screens/FloatingLogo.h"

#include "engine/2d/Layer.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"

namespace {
constexpr const char* kWatermark = "main_watermark.png";
// filled from the watermarks' atlas, the field draws in their batch
constexpr const char* kWhite = "main_white.png";
}  // namespace

FloatingLogo* FloatingLogo::create() {
    return pm::makeAutoreleased<FloatingLogo>(&FloatingLogo::init);
}

bool FloatingLogo::init() {
    bool ok = pm::Node::init();
    const pm::Size win = pm::Director::getInstance()->getWinSize();
    auto* field = pm::LayerColor::create(pm::Color4B(33, 195, 121, 254), win.width, win.height);
    field->setWhiteFrame(pm::SpriteFrameCache::getInstance()->getSpriteFrameByName(kWhite));
    addChild(field);
    m_pTiles1 = pm::Node::create();
    m_pTiles2 = pm::Node::create();
    fillNode(m_pTiles1);
    fillNode(m_pTiles2);
    m_pTiles1->setPosition(win.width, 0);
    m_pTiles2->setPosition(0, -win.height);
    addChild(m_pTiles1);
    addChild(m_pTiles2);
    scheduleUpdate();
    return ok;
}

void FloatingLogo::fillNode(pm::Node* node) {
    auto* probe = pm::Sprite::createWithSpriteFrameName(kWatermark);
    // One sprite is made only to measure the tile; it is not added to the node.
    if (!probe) {
        return;  // without the atlas the field stays plain green
    }
    const pm::Size win = pm::Director::getInstance()->getWinSize();
    const float tw = probe->getContentSize().width;
    const float th = probe->getContentSize().height;
    if (tw <= 0 || th <= 0) {
        return;
    }
    const int rows = static_cast<int>(win.height / th);
    const int cols = static_cast<int>(win.width / tw);
    for (float offset : {-2 * win.width, 0.0f, 2 * win.width}) {
        for (int c = 0; c < cols; ++c) {
            // Runs to rows inclusive to cover the remainder: a height of 1136 with tiles of 100
            // gives rows = 11, so 12 rows at 0 to 1100.
            for (int r = 0; r <= rows; ++r) {
                auto* tile = pm::Sprite::createWithSpriteFrameName(kWatermark);
                float x = offset + 2 * c * tw + ((r % 2) ? tw : 0);
                tile->setPosition(x, r * th);
                node->addChild(tile);
            }
        }
    }
}

void FloatingLogo::update(float dt) {
    const pm::Size win = pm::Director::getInstance()->getWinSize();
    const pm::Vec2 step(-0.1f * win.width * dt, 0.1f * win.height * dt);
    m_pTiles1->setPosition(m_pTiles1->getPosition() + step);
    m_pTiles2->setPosition(m_pTiles2->getPosition() + step);
    // Placed from the partner's height, not a fixed one, so overshoot leaves no gap: at height
    // 1000, with tiles 1 at 1004 and tiles 2 at 4, tiles 1 goes to -996.
    if (m_pTiles1->getPositionY() > win.height) {
        m_pTiles1->setPosition(0, m_pTiles2->getPositionY() - win.height);
    }
    if (m_pTiles2->getPositionY() > win.height) {
        m_pTiles2->setPosition(0, m_pTiles1->getPositionY() - win.height);
    }
}
