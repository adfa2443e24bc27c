#pragma once

#include <cstdint>

#include "engine/2d/Menu.h"

namespace pm {
class LabelTTF;
class ParticleSystem;
}  // namespace pm

// Action tag of a button's grow and shrink.
constexpr int kTagPressScale = static_cast<int>(0xC0C05002u);

// A button made from one image, with press feedback: grey, grow or sink (any combination).
// Colour and opacity go to the image; an optional caption and particle effect sit centred on it.
class MenuItemSpritePro : public pm::MenuItemSprite {
public:
    enum {
        kEffectGrey = 1,
        kEffectGrow = 2,
        kEffectSink = 4,
    };

    // Null when `image` is null.
    static MenuItemSpritePro* create(pm::Node* image, const pm::ccMenuCallback& callback);
    static MenuItemSpritePro* create(pm::Node* image);
    bool initFromNormalSprite(pm::Node* image, const pm::ccMenuCallback& callback);

    void setColor(const pm::Color3B& color) override;
    const pm::Color3B& getColor() const override;
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override;

    void selected() override;
    void unselected() override;

    // Replaces the caption; it is scaled to span the image less 8 points on each side.
    void setLabel(pm::LabelTTF* label);
    pm::LabelTTF* getLabel() const { return m_pLabel; }
    // Replaces the particle effect, centred on the image.
    void setParticle(pm::ParticleSystem* particle);
    pm::ParticleSystem* getParticle() const { return m_pParticle; }

    void setEffects(int32_t effects) { m_effects = effects; }
    int32_t getEffects() const { return m_effects; }
    float getOrigScale() const { return m_origScale; }

protected:
    float m_origScale = 1.0f;
    float m_origY = 0;
    int32_t m_effects = kEffectGrey;
    pm::LabelTTF* m_pLabel = nullptr;           // child
    pm::ParticleSystem* m_pParticle = nullptr;  // child
};
