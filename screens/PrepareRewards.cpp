// The prepare screen's ways to earn gold without playing: the rate / share / free-coins row and
// the lucky-wheel button with its six-hour countdown against the network time.

#include "core/Global.h"
#include "core/TimeKeeping.h"
#include "core/Utility.h"
#include "core/ValueSystem.h"
#include "core/Wallet.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/base/UserDefault.h"
#include "engine/renderer/TextureCache.h"
#include "screens/GameOverFlow.h"
#include "screens/PrepareLayer.h"
#include "widgets/MenuAdvance.h"
#include "widgets/MenuItemSpritePro.h"

using Band = GameOverFlow::ScreenBand;

namespace {

constexpr const char* kCountdownFont = "fonts/FZCuYuan-M03S.ttf";

// Ends a picture's name, extension included: "ratereward" becomes "ratereward_cn.png" in Chinese
// and "ratereward_en.png" in any other language.
const char* lang() {
    return Utility::isChinese() ? "_cn.png" : "_en.png";
}

// Both conditions must hold, so without an available date neither the rate nor the share button is
// offered, whatever their slots say.
bool rewardOpen(int slot) {
    return Wallet::rewardOpen(slot) && Utility::isDateAvail();
}

}  // namespace

// Can be called again at any time: the row is rebuilt from nothing, so a reward that has closed
// since the last call loses its button and the others move to fill the row. Without a menu it does
// nothing.
void PrepareLayer::rateOrShareState(pm::Ref*) {
    if (!m_pMenu) {
        return;
    }
    // The old buttons go first, found by tag; otherwise a second call would stack new ones on top
    // of them.
    for (int tag : {kTagRateReward, kTagShareReward, kTagFreeCoins}) {
        if (pm::Node* old = m_pMenu->getChildByTag(tag)) {
            m_pMenu->removeChild(old, true);
        }
    }
    const pm::Size win = pm::Director::getInstance()->getWinSize();
    const pm::Vec2 origin = pm::Director::getInstance()->getVisibleOrigin();
    const float w = win.width;
    const float rowY = origin.y + 70;
    const float scale = Global::GetInstance()->getDeviceScaleFactor();

    auto* rate = MenuItemSpritePro::create(spriteOrEmpty(std::string("ratereward") + lang()),
                                           PM_CALLBACK_1(PrepareLayer::rateCB, this));
    auto* share = MenuItemSpritePro::create(spriteOrEmpty(std::string("sharereward") + lang()),
                                            PM_CALLBACK_1(PrepareLayer::shareCB, this));
    auto* coins = MenuItemSpritePro::create(spriteOrEmpty(std::string("freecoin") + lang()),
                                            PM_CALLBACK_1(PrepareLayer::buyCoinCB, this));
    rate->setScale(scale);
    share->setScale(scale);
    coins->setScale(scale);

    // Left places count from the visible origin, right ones from the window's width. With an
    // origin of 0 and a width of 640, three buttons stand at 110, 320 and 530, two at 165 and 475,
    // and free coins alone at 320.
    const bool rateOpen = rewardOpen(kSlotRateVersion);
    const bool shareOpen = rewardOpen(kSlotShareVersion);
    if (rateOpen && shareOpen) {
        rate->setPosition(origin.x + 110, rowY);
        share->setPosition(w / 2, rowY);
        coins->setPosition(w - 110, rowY);
    } else if (shareOpen) {
        share->setPosition(origin.x + 165, rowY);
        coins->setPosition(w - 165, rowY);
    } else if (rateOpen) {
        rate->setPosition(origin.x + 165, rowY);
        coins->setPosition(w - 165, rowY);
    } else {
        coins->setPosition(w / 2, rowY);
    }
    if (rateOpen) {
        // The tag also serves as the z order; as a tag it is what the next rebuild looks the
        // button up by.
        m_pMenu->addChild(rate, kTagRateReward, kTagRateReward);
    }
    if (shareOpen) {
        m_pMenu->addChild(share, kTagShareReward, kTagShareReward);
    }
    m_pMenu->addChild(coins, kTagFreeCoins, kTagFreeCoins);
}

void PrepareLayer::rateCB(pm::Ref*) {
    pm::Director::getInstance()->getTextureCache()->removeUnusedTextures();
    Global::GetInstance()->gotoRating();
}

void PrepareLayer::shareCB(pm::Ref*) {
    pm::Director::getInstance()->getTextureCache()->removeUnusedTextures();
    Utility::share();
}

void PrepareLayer::buyCoinCB(pm::Ref*) {
    Global::GetInstance()->showLayer_store();
}

void PrepareLayer::wheelCB(pm::Ref*) {
    Global::GetInstance()->showLayer_wheel();
}

// An object that is not a TimeText, or null, fails the cast and is ignored, so the clock and the
// wheel stay as they were.
void PrepareLayer::onReceiveNetworkTime(pm::Ref* sender) {
    if (auto* text = dynamic_cast<TimeText*>(sender)) {
        receiveNetworkTime(text->getString());
    }
}

// Sets the clock first, then the time since the last spin, then the button. A spin stored three
// hours before timeText gives 10800 of the 21600 seconds, so the wheel still waits.
void PrepareLayer::receiveNetworkTime(const std::string& timeText) {
    Global* global = Global::GetInstance();
    global->m_netSeconds = Global::getSecondsByTimeString(timeText);
    global->m_netElapsed = 0;
    const std::string lastSpin = ValueSystem::GetInstance()->m_lastSpinTime;
    if (lastSpin.empty()) {
        // Exactly one interval is enough, because refreshWheel waits only below it.
        m_secondsSinceSpin = kWheelInterval;  // never spun: long ago
    } else {
        const int since = Global::getIntervalBetween(Global::genTimeSeperateParaByString(lastSpin),
                                                     Global::genTimeSeperateParaByString(timeText));
        // A float holds whole seconds exactly up to 16777216, about 194 days. Longer times may
        // round, but they lie so far past the interval that the wheel's state comes out the same.
        m_secondsSinceSpin = static_cast<float>(since);
        if (since < 0) {
            // A spin after the network time (stamped against a server's far-future answer, or a
            // damaged save) counts as one made now and is stored so: the wait is never more than
            // one interval, and a later answer cannot make it longer again.
            m_secondsSinceSpin = 0;
            Wallet::restampSpin(timeText);
        }
    }
    // Must come last: it reads m_secondsSinceSpin to choose between the open button and the
    // countdown.
    refreshWheel();
}

// The countdown is a child of the layer, not of the button, so it has to be removed separately.
// Both pointers are cleared because removal can destroy the nodes; that also makes a second call
// harmless.
void PrepareLayer::removeWheelItem() {
    if (m_pWheelItem) {
        m_pWheelItem->removeFromParentAndCleanup(true);
        m_pWheelItem = nullptr;
    }
    if (m_pWheelCountdown) {
        m_pWheelCountdown->removeFromParentAndCleanup(true);
        m_pWheelCountdown = nullptr;
    }
}

// Replaces the button and its countdown with new ones that match m_secondsSinceSpin. Without an
// available date or a menu it returns before removing anything, so an existing button stays as it
// is.
void PrepareLayer::refreshWheel() {
    if (!Utility::isDateAvail() || !m_pMenu) {
        return;
    }
    removeWheelItem();
    const Band band = GameOverFlow::screenBand();
    // Distance below the middle of the window: 230 on a window 960 high puts the button at y 250.
    const float wy = band == Band::A ? 230 : band == Band::B ? 240 : 280;
    const pm::Size win = pm::Director::getInstance()->getWinSize();

    m_pWheelItem = pm::MenuItemSprite::create(
        spriteOrEmpty(std::string("btnwheel") + lang()), spriteOrEmpty(std::string("btnwheels") + lang()),
        spriteOrEmpty(std::string("btnwheeld") + lang()), PM_CALLBACK_1(PrepareLayer::wheelCB, this));
    m_pWheelItem->setPosition(win.width / 2, win.height / 2 - wy);
    m_pWheelItem->setScale(Global::GetInstance()->getDeviceScaleFactor());
    // The button needs its parent, position and scale before the countdown is placed, since the
    // conversion to world space below goes through all of them.
    m_pMenu->addChild(m_pWheelItem);

    // Just under the button, at its scale, but on the screen itself: see kZWheelCountdown.
    m_pWheelCountdown =
        pm::LabelTTF::create("", kCountdownFont, 26, pm::Size::ZERO, pm::TextHAlignment::CENTER);
    // The button works without a countdown, so a label that could not be made is skipped here and
    // again below.
    if (m_pWheelCountdown) {
        m_pWheelCountdown->enableShadow(pm::Size(1, -1), 1.0f, 0);
        // A point in the button's own coordinates: the middle of its width, 12 units below its
        // lower edge. The conversion applies the button's scale, so at scale 0.5 the gap shrinks
        // to 6.
        const pm::Vec2 under(0.5f * m_pWheelItem->getContentSize().width, -12);
        m_pWheelCountdown->setPosition(convertToNodeSpace(m_pWheelItem->convertToWorldSpace(under)));
        m_pWheelCountdown->setScale(m_pWheelItem->getScale());
        addChild(m_pWheelCountdown, kZWheelCountdown);
    }

    // At 21599 seconds the button is disabled and the countdown shows; at 21600 the button is
    // enabled and the countdown hides.
    const bool waiting = m_secondsSinceSpin < kWheelInterval;
    m_pWheelItem->setEnabled(!waiting);
    if (m_pWheelCountdown) {
        m_pWheelCountdown->setVisible(waiting);
    }
}
