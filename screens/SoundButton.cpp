/*
 * Shows one shared sound setting on every button that exists. A tap only toggles the setting; the
 * picture changes in refresh, which the sound notification calls. Each button also enters itself
 * in a list for as long as it lives, and the lookup for the running screen searches that list.
 */
#include "screens/SoundButton.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/Global.h"
#include "core/PlayerSettings.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/Transition.h"
#include "engine/base/Director.h"
#include "engine/base/NotificationCenter.h"

namespace {

const char* frameName() {
    return PlayerSettings::isSoundOn() ? "btnsound_on.png" : "btnsound_off.png";
}

// Holds plain pointers and owns nothing; the constructor and destructor keep it to live buttons.
std::vector<SoundButton*>& liveButtons() {
    static std::vector<SoundButton*> buttons;
    return buttons;
}

// A node counts as under itself, and a null node is under nothing.
bool isUnder(pm::Node* node, pm::Node* ancestor) {
    for (pm::Node* n = node; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

}  // namespace

SoundButton* SoundButton::create() {
    return pm::makeAutoreleased<SoundButton>(&SoundButton::init);
}

SoundButton::SoundButton() {
    liveButtons().push_back(this);
    pm::NotificationCenter::getInstance()->addObserver(this, callfuncO_selector(SoundButton::refresh),
                                                       kNotificationSound, nullptr);
}

// Undoes both registrations of the constructor; either one left behind would keep a pointer to a
// destroyed button.
SoundButton::~SoundButton() {
    pm::NotificationCenter::getInstance()->removeObserver(this, kNotificationSound);
    auto& buttons = liveButtons();
    buttons.erase(std::remove(buttons.begin(), buttons.end(), this), buttons.end());
}

bool SoundButton::init() {
    return initFromNormalSprite(spriteOrEmpty(frameName()), [](pm::Ref*) { PlayerSettings::toggleSound(); });
}

void SoundButton::refresh(pm::Ref*) {
    if (auto* image = dynamic_cast<pm::Sprite*>(getNormalImage())) image->setSpriteFrame(frameName());
}

SoundButton* SoundButton::onRunningScreen() {
    pm::Scene* scene = pm::Director::getInstance()->getRunningScene();
    // During a fade the running scene is the transition itself, so the search goes to the scene
    // coming in.
    if (auto* fade = dynamic_cast<pm::TransitionScene*>(scene)) scene = fade->getInScene();
    if (!scene) return nullptr;
    for (SoundButton* button : liveButtons())
        if (isUnder(button, scene)) return button;
    return nullptr;
}

std::string SoundButton::dumpJson() {
    std::string json =
        std::string("{\"on\":") + (PlayerSettings::isSoundOn() ? "true" : "false") + ",\"button\":";
    SoundButton* button = onRunningScreen();
    if (!button || !button->getParent()) return json + "null}";
    const pm::Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
    char place[64];
    // Closes both the button's object and the outer one, as in
    // {"on":true,"button":{"x":600.0,"y":40.5}}.
    std::snprintf(place, sizeof place, "{\"x\":%.1f,\"y\":%.1f}}", at.x, at.y);
    return json + place;
}
