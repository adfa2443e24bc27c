/*
 * Shows one promotion card over the dimmed screen, with a close button in its corner. A tap on the
 * card passes the page number to Utility::promoteOtherApp and leaves the overlay open; the button
 * or the back key drops both items out and then removes the overlay. The newest instance is held
 * in s_pInstance, through which the host's dump reads the card's state.
 */
#include "overlays/PromoteLayer.h"

#include <cstdio>

#include "core/Global.h"
#include "core/Utility.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/HostHooks.h"
#include "engine/renderer/TextureCache.h"
#include "widgets/MenuAdvance.h"
#include "widgets/MenuItemSpritePro.h"

using namespace pm;

namespace {

constexpr int kTouchPriority = -200;
constexpr float kRise = 30;
constexpr float kRiseTime = 0.3f;
constexpr float kFall = 50;
constexpr float kFallTime = 0.2f;
const Rect kHitMargin(-16, -16, 16, 16);

FiniteTimeAction* riseIn() {
    return Spawn::createWithTwoActions(FadeIn::create(kRiseTime), MoveBy::create(kRiseTime, Vec2(0, kRise)));
}

FiniteTimeAction* fallOut() {
    return Spawn::createWithTwoActions(FadeOut::create(kFallTime),
                                       MoveBy::create(kFallTime, Vec2(0, -kFall)));
}

std::string promoteDumpJson() {
    PromoteLayer* layer = PromoteLayer::getClassInstance();
    if (!layer || !layer->getCard()) return "null";
    char buf[160];
    std::snprintf(buf, sizeof buf, "{\"page\":%d,\"card\":%s,\"y\":%.9g,\"opacity\":%d}", layer->getPage(),
                  HostHooks::jsonString(layer->getCardName()).c_str(),
                  static_cast<double>(layer->getCard()->getPositionY()), layer->getCard()->getOpacity());
    return buf;
}

}  // namespace

PromoteLayer* PromoteLayer::s_pInstance = nullptr;

PromoteLayer* PromoteLayer::getClassInstance() {
    return s_pInstance;
}

// Pages 1 and 2 have their own cards and every other number gets the third: page 2 gives
// promote_kranto_cn.png in Chinese and promote_kranto_en.png otherwise.
std::string PromoteLayer::cardName(int page) {
    const char* card = page == 1 ? "promote_vobi" : page == 2 ? "promote_kranto" : "promote_pellagrin";
    return std::string(card) + (Utility::isChinese() ? "_cn.png" : "_en.png");
}

PromoteLayer::PromoteLayer(int page) : OverlayLayer(kTouchPriority, "promote.plist"), m_page(page) {
    s_pInstance = this;
    HostHooks::addDumpField("promote", &promoteDumpJson);
}

PromoteLayer::~PromoteLayer() {
    // A newer layer has taken over the pointer and the dump field, so an older one going away must
    // leave both alone.
    if (s_pInstance != this) return;
    s_pInstance = nullptr;
    HostHooks::removeDumpField("promote");
}

bool PromoteLayer::init() {
    // Layer::init is called rather than initFrame, so no content node is made: slideIn and the
    // base class's backCB, which use m_pContent, don't fit this overlay.
    if (!Layer::init()) return false;
    addDimmer();
    const Size win = Director::getInstance()->getWinSize();

    MenuAdvance* menu = genMenu(this);
    menu->m_touchMargin = kHitMargin;

    m_cardName = cardName(m_page);
    m_pCard =
        MenuItemSpritePro::create(spriteOrEmpty(m_cardName), [this](Ref* sender) { promoteCB(sender); });
    // Starts 30 points low, so that riseIn ends with the card on the window's middle; the button
    // is placed from the same point and rises with it.
    const Vec2 at(win.width / 2, win.height / 2 - kRise);
    m_pCard->setPosition(at);
    m_pCard->setOpacity(0);
    menu->addChild(m_pCard);
    m_pCard->runAction(riseIn());

    m_pCloseCard =
        MenuItemSpritePro::create(spriteOrEmpty("promoteclose.png"), [this](Ref* sender) { backCB(sender); });
    const Size card = m_pCard->getContentSize();
    const Size close = m_pCloseCard->getContentSize();
    m_pCloseCard->setPosition(at.x + card.width / 2 - close.width / 2,
                              at.y + card.height / 2 - close.height / 2);
    m_pCloseCard->setOpacity(0);
    menu->addChild(m_pCloseCard);
    m_pCloseCard->runAction(riseIn());
    return true;
}

void PromoteLayer::promoteCB(Ref*) {
    Director::getInstance()->getTextureCache()->removeUnusedTextures();
    Utility::promoteOtherApp(m_page);
}

void PromoteLayer::backCB(Ref*) {
    if (!beginClose()) return;
    m_pCard->runAction(fallOut());
    // Both items fall for 0.2 s, so the removal hangs on one of them alone and runs once.
    m_pCloseCard->runAction(
        Sequence::createWithTwoActions(fallOut(), CallFunc::create([this] { realBack(); })));
    fadeOutDimmer();
}

void PromoteLayer::realBack() {
    removeFromParentAndCleanup(true);
}
