/*
 * Builds a press-feedback button from one image, with bit flags choosing a tint, a growth, a drop
 * or a mix of them. selected() applies the chosen effects and stores the scale and height it
 * started from; unselected() reads those stored values to undo them, so a release is expected to
 * follow a press. Colour and opacity pass to the normal image, while the caption and particles are
 * children that are tinted separately.
 */
#include "widgets/MenuItemSpritePro.h"

#include "engine/2d/Label.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"

using namespace pm;

namespace {
const Color3B kPressedColor(150, 150, 150);
const Color3B kReleasedColor(255, 255, 255);
constexpr float kPressTime = 0.1f;
constexpr float kGrowFactor = 1.1f;
constexpr float kSinkDepth = 3.0f;
}  // namespace

MenuItemSpritePro* MenuItemSpritePro::create(Node* image, const ccMenuCallback& callback) {
    return pm::makeAutoreleased<MenuItemSpritePro>(
        [&](MenuItemSpritePro* item) { return item->initFromNormalSprite(image, callback); });
}

MenuItemSpritePro* MenuItemSpritePro::create(Node* image) {
    return create(image, ccMenuCallback());
}

bool MenuItemSpritePro::initFromNormalSprite(Node* image, const ccMenuCallback& callback) {
    // The image must exist, since its content size is read below.
    if (!image) return false;
    if (!initWithNormalSprite(image, nullptr, nullptr, callback)) return false;
    m_effects = kEffectGrey;
    m_origScale = 1.0f;
    setContentSize(image->getContentSize());
    return true;
}

void MenuItemSpritePro::setColor(const Color3B& color) {
    if (_normalImage) _normalImage->setColor(color);
}

const Color3B& MenuItemSpritePro::getColor() const {
    return _normalImage ? _normalImage->getColor() : MenuItemSprite::getColor();
}

void MenuItemSpritePro::setOpacity(uint8_t opacity) {
    if (_normalImage) _normalImage->setOpacity(opacity);
}

uint8_t MenuItemSpritePro::getOpacity() const {
    return _normalImage ? _normalImage->getOpacity() : MenuItemSprite::getOpacity();
}

void MenuItemSpritePro::selected() {
    MenuItemSprite::selected();
    if (m_effects & kEffectGrey) {
        setColor(kPressedColor);
        if (m_pLabel) m_pLabel->setColor(kPressedColor);
        if (m_pParticle) m_pParticle->setColor(kPressedColor);
    }
    if (m_effects & kEffectGrow) {
        // A press during the shrink back keeps the scale from before the first press.
        if (getActionByTag(kTagPressScale)) {
            stopActionByTag(kTagPressScale);
        } else {
            m_origScale = getScale();
        }
        // The target comes from the stored scale, not the current one. With a resting scale of
        // 1.0, a second press at 1.05 during the shrink still aims at 1.1, not 1.155.
        Action* grow = EaseSineOut::create(ScaleTo::create(kPressTime, m_origScale * kGrowFactor));
        // The tag lets the next press or release find this action and stop it.
        grow->setTag(kTagPressScale);
        runAction(grow);
    }
    if (m_effects & kEffectSink) {
        m_origY = getPositionY();
        setPositionY(m_origY - kSinkDepth);
    }
}

void MenuItemSpritePro::unselected() {
    MenuItemSprite::unselected();
    if (m_effects & kEffectGrey) {
        // Release sets plain white, not a remembered colour, so a tint given through setColor
        // lasts until a release with the grey effect on.
        setColor(kReleasedColor);
        if (m_pLabel) m_pLabel->setColor(kReleasedColor);
        if (m_pParticle) m_pParticle->setColor(kReleasedColor);
    }
    if (m_effects & kEffectGrow) {
        // A release within the 0.1 s growth would otherwise leave two actions driving the scale at
        // once.
        stopActionByTag(kTagPressScale);
        Action* shrink = EaseSineOut::create(ScaleTo::create(kPressTime, m_origScale));
        shrink->setTag(kTagPressScale);
        runAction(shrink);
    }
    if (m_effects & kEffectSink) setPositionY(m_origY);
}

void MenuItemSpritePro::setLabel(LabelTTF* label) {
    if (m_pLabel) {
        m_pLabel->removeFromParentAndCleanup(true);
        m_pLabel = nullptr;
    }
    if (!label) return;
    m_pLabel = label;
    addChild(label);
    const Size image = _normalImage ? _normalImage->getContentSize() : getContentSize();
    const float labelWidth = label->getContentSize().width;
    // The width is cut to whole points: an image 200.5 wide gives 184, so a caption 92 wide gets
    // scale 2. An empty caption of zero width keeps its scale, which avoids a division by zero.
    if (labelWidth > 0) label->setScale(static_cast<float>(static_cast<int>(image.width - 16)) / labelWidth);
    label->setPosition(image.width / 2, image.height / 2);
}

void MenuItemSpritePro::setParticle(ParticleSystem* particle) {
    if (m_pParticle) {
        m_pParticle->removeFromParentAndCleanup(true);
        m_pParticle = nullptr;
    }
    if (!particle) return;
    m_pParticle = particle;
    addChild(particle);
    const Size image = _normalImage ? _normalImage->getContentSize() : getContentSize();
    particle->setPosition(image.width / 2, image.height / 2);
}
