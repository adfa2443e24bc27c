/*
 * Moves a keyboard focus over the buttons a callback lists and lays a pulsing copy of the focused
 * button's picture over it. The list is fetched anew on each lookup, and next(), press() and the
 * per-frame update all resolve the stored index through focused(), so the focus leaves a button
 * once it can no longer be pressed. Until the first next() no highlight is drawn, though press()
 * already works.
 */
#include "widgets/KeyFocus.h"

#include "engine/2d/Menu.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInterval.h"

namespace {

constexpr uint8_t kGlowLow = 90;
constexpr uint8_t kGlowHigh = 180;
// A little larger than the button, so the glow rims it as well.
constexpr float kGlowScale = 1.08f;
constexpr float kGlowTime = 0.5f;

float worldScale(const pm::Node* node) {
    float scale = 1;
    for (const pm::Node* n = node; n; n = n->getParent())
        scale *= n->getScaleX();
    return scale;
}

}  // namespace

KeyFocus* KeyFocus::create(Buttons buttons) {
    return pm::makeAutoreleased<KeyFocus>(&KeyFocus::initWithButtons, std::move(buttons));
}

bool KeyFocus::initWithButtons(Buttons buttons) {
    if (!Node::init()) return false;
    m_buttons = std::move(buttons);
    scheduleUpdate();
    return true;
}

bool KeyFocus::canPress(pm::MenuItem* item) {
    if (!item || !item->isEnabled() || !item->isRunning()) return false;
    // A button inside a hidden menu still counts as visible itself, so its ancestors are checked
    // too.
    for (pm::Node* n = item; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Tries each button once, starting at the stored index and wrapping, and keeps the index where it
// stops. With four buttons and only 0 and 3 pressable, index 1 settles on 3, and index 4 wraps to
// 0. An empty list skips the loop, and with it the modulo by zero.
pm::MenuItem* KeyFocus::focused() {
    const std::vector<pm::MenuItem*> buttons = m_buttons ? m_buttons() : std::vector<pm::MenuItem*>();
    for (size_t step = 0; step < buttons.size(); ++step) {
        const size_t at = (m_index + step) % buttons.size();
        if (canPress(buttons[at])) {
            m_index = at;
            return buttons[at];
        }
    }
    return nullptr;
}

void KeyFocus::next() {
    if (m_bShown) {
        ++m_index;
    }
    m_bShown = true;
    focused();
    placeHighlight();
}

bool KeyFocus::press() {
    pm::MenuItem* item = focused();
    if (!item) return false;
    item->activate();
    return true;
}

void KeyFocus::update(float) {
    if (m_bShown) placeHighlight();
}

void KeyFocus::placeHighlight() {
    pm::MenuItem* item = focused();
    auto* button = dynamic_cast<pm::MenuItemSprite*>(item);
    auto* image = button ? dynamic_cast<pm::Sprite*>(button->getNormalImage()) : nullptr;
    // An item without a sprite picture keeps the focus and can be pressed, but shows no glow.
    if (!image || !getParent()) {
        if (m_pHighlight) m_pHighlight->setVisible(false);
        return;
    }
    // Rebuilt only when the focus changes buttons; doing it every frame would restart the fade
    // each time.
    if (item != m_pLit || !m_pHighlight) {
        if (m_pHighlight) m_pHighlight->removeFromParentAndCleanup(true);
        m_pHighlight = pm::Sprite::createWithSpriteFrame(image->getSpriteFrame());
        if (!m_pHighlight) return;
        // Added on top, the button's own picture brightens it in its own shape.
        m_pHighlight->setBlendFunc(pm::BlendFunc::ADDITIVE);
        m_pHighlight->setOpacity(kGlowLow);
        m_pHighlight->runAction(pm::RepeatForever::create(pm::Sequence::createWithTwoActions(
            pm::FadeTo::create(kGlowTime, kGlowHigh), pm::FadeTo::create(kGlowTime, kGlowLow))));
        addChild(m_pHighlight);
        m_pLit = item;
    }
    const pm::Size size = image->getContentSize();
    const pm::Vec2 centre = image->convertToWorldSpace(pm::Vec2(size.width / 2, size.height / 2));
    m_pHighlight->setPosition(convertToNodeSpace(centre));
    // The highlight inherits this node's scale, so that is divided out: a picture at 0.5 under a
    // node at 2 gets 1.08 * 0.5 / 2 = 0.27.
    m_pHighlight->setScale(kGlowScale * worldScale(image) / worldScale(this));
    m_pHighlight->setFlippedX(image->isFlippedX());
    m_pHighlight->setVisible(true);
}
