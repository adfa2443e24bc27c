#include "overlays/WheelLayer.h"

#include <cstdio>
#include <string>

#include "core/Global.h"
#include "core/Utility.h"
#include "core/Wallet.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/base/HostHooks.h"
#include "screens/PrepareLayer.h"
#include "widgets/MenuAdvance.h"
#include "widgets/MenuItemSpritePro.h"

using namespace pm;

// A sector's chance is its weight over the sum of the weights, 14871. The 1000 gold sector with
// weight 40 therefore comes up about once in 372 draws. The order must match the wheel art,
// because the index also sets the target angle.
const tWheelPrize kWheelPrizes[kWheelSectorCount] = {
    {10, 1600}, {300, 800}, {100, 1200}, {20, 1600},  {200, 1000}, {50, 1500}, {400, 200},  {50, 1500},
    {300, 800}, {10, 1600}, {1000, 40},  {100, 1200}, {20, 1600},  {500, 200}, {100000, 1}, {800, 30},
};

namespace {

constexpr int kTouchPriority = -300;
constexpr float kOpeningSpeed = 800;    // degrees per second
// Also the speed at which the wheel turns steadily until less than half a turn remains.
constexpr float kSlowSpeed = 90;        // below this the wheel creeps to its target
constexpr float kFullSpeedTime = 0.6f;  // seconds at the opening speed
constexpr float kBraking = 200;         // degrees per second, each second, while fast
constexpr float kCreepBraking = 25;     // the same in the last half turn
constexpr float kFireworkPeriod = 0.6f;
constexpr int kFireworkChance = 59;  // out of 0..100
constexpr int kZFirework = 1000;
const Color3B kGrey(130, 130, 130);

int weightSum() {
    int sum = 0;
    for (const tWheelPrize& p : kWheelPrizes)
        sum += p.weight;
    return sum;
}

std::string wheelDumpJson() {
    WheelLayer* wheel = WheelLayer::getClassInstance();
    // The instance is registered in the constructor, before init makes the sprite, so the sprite
    // is checked as well.
    if (!wheel || !wheel->getWheel()) return "null";
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "{\"result\":%d,\"rotation\":%.9g,\"spinState\":%d,\"speed\":%.9g,\"targetAngle\":%.9g}",
                  wheel->getResult(), static_cast<double>(wheel->getWheel()->getRotation()),
                  wheel->getSpinState(), static_cast<double>(wheel->getSpeed()),
                  static_cast<double>(wheel->getTargetAngle()));
    return buf;
}

}  // namespace

WheelLayer* WheelLayer::s_pInstance = nullptr;

WheelLayer* WheelLayer::create() {
    return createOverlay<WheelLayer>();
}

WheelLayer* WheelLayer::getClassInstance() {
    return s_pInstance;
}

// Sector 0 has weight 1600 and sector 1 has 800, so draws 0 to 1599 give sector 0 and 1600 to 2399
// give sector 1. A v at or above the weight sum falls through to the last sector.
int WheelLayer::sectorForDraw(int v) {
    int sum = 0;
    for (int i = 0; i < kWheelSectorCount; ++i) {
        sum += kWheelPrizes[i].weight;
        if (sum > v) return i;
    }
    return kWheelSectorCount - 1;
}

int WheelLayer::drawPrize() {
    return sectorForDraw(Utility::randomInt(0, weightSum() - 1));
}

float WheelLayer::targetAngleFor(int sector) {
    // Each sector spans 22.5 degrees and the half aims at its middle. Sector 0 gives 720 - 11.25 =
    // 708.75 and sector 15 gives 371.25, so every target lies in the second turn, ahead of an
    // angle folded into the first.
    return static_cast<float>(360.0 - (360.0 / kWheelSectorCount) * (sector + 0.5) + 360.0);
}

WheelLayer::WheelLayer() : OverlayLayer(kTouchPriority, "wheel.plist") {
    s_pInstance = this;
    HostHooks::addDumpField("wheel", &wheelDumpJson);
}

WheelLayer::~WheelLayer() {
    // Gone before it stopped: its prize, paid at the spin, is shown all the same.
    if (m_spinState == kSpinning) Wallet::showSpinPrizeLater();
    if (s_pInstance != this) return;
    s_pInstance = nullptr;
    HostHooks::removeDumpField("wheel");
}

bool WheelLayer::init() {
    if (!initFrame()) return false;
    const Size win = Director::getInstance()->getWinSize();
    m_center = Vec2(win.width / 2, win.height / 2);

    Sprite* border = spriteOrEmpty("wheelborder.png");
    border->setPosition(m_center);
    m_pContent->addChild(border);
    m_pWheel = spriteOrEmpty("wheel.png");
    m_pWheel->setPosition(m_center);
    m_pContent->addChild(m_pWheel);
    Sprite* arrow = spriteOrEmpty("wheelarrow.png");
    arrow->setPosition(m_center.x, m_center.y + 290);
    m_pContent->addChild(arrow);

    MenuAdvance* menu = genMenu(m_pContent);
    m_pSpinItem = MenuItemSpritePro::create(
        spriteOrEmpty(Utility::isChinese() ? "wheelspin_cn.png" : "wheelspin_en.png"),
        [this](Ref* sender) { spinCB(sender); });
    m_pSpinItem->setPosition(m_center);
    menu->addChild(m_pSpinItem);
    m_pCloseItem =
        MenuItemSpritePro::create(spriteOrEmpty("wheelclose.png"), [this](Ref* sender) { backCB(sender); });
    m_pCloseItem->setPosition(m_center.x + 200, m_center.y + 320);
    menu->addChild(m_pCloseItem);

    slideIn();

    // The prize and its angle are fixed here, before the player can spin; later code only reads
    // them.
    m_speed = kOpeningSpeed;
    m_result = drawPrize();
    m_targetAngle = targetAngleFor(m_result);
    m_spinState = kSpinIdle;
    scheduleUpdate();
    return true;
}

void WheelLayer::spinCB(Ref*) {
    // A spin pressed as the wheel slides out would start a turn that is never paid.
    if (m_spinState != kSpinIdle || isClosing()) return;
    for (MenuItemSpritePro* item : {m_pSpinItem, m_pCloseItem}) {
        item->setEnabled(false);
        item->setColor(kGrey);
    }
    Utility::playSFX("wheel", false, 0.8f, 1.0f);
    m_spinState = kSpinning;
    // Paid and stamped as it starts, in one save: whatever follows the tap (the app sent away,
    // closed or killed, the screen gone) the spin is neither lost nor turned again. The prize stays
    // out of view until the wheel stops on it.
    Global* global = Global::GetInstance();
    Wallet::paySpin(kWheelPrizes[m_result].gold, Global::getTimeStringBySeconds(global->getNetSecondsNow()));
}

void WheelLayer::update(float dt) {
    if (m_spinState == kSpinning) {
        spinStep(dt);
    } else if (m_spinState == kSpinDone) {
        m_fireworkTime += dt;
        if (m_fireworkTime > kFireworkPeriod) {
            m_fireworkTime = 0;
            // Each time the period has passed, a draw of 0 to 59 sets off one more firework.
            if (Utility::randomInt(0, 100) <= kFireworkChance) firework();
        }
    }
}

// Moves the wheel by one frame in three phases: full speed for 0.6 seconds, braking from 800 to 90
// degrees per second in about 3.55 seconds, then an approach steered by the angle left. The
// approach begins only once the speed is down to kSlowSpeed.
void WheelLayer::spinStep(float dt) {
    float cur = m_pWheel->getRotation();
    m_spinTime += dt;
    if (m_speed <= kSlowSpeed) {
        const float remaining = m_targetAngle - cur;
        // Further away than half a turn, the speed stays as it is. Closer in, it falls gradually
        // and then follows fixed steps, so the wheel still moves slowly over the last degrees.
        if (remaining < 180) {
            if (remaining < 3) {
                m_speed = 2;
            } else if (remaining < 9) {
                m_speed = 8;
            } else if (remaining < 20) {
                m_speed = 14;
            } else {
                m_speed -= kCreepBraking * dt;
            }
            // The floor keeps the wheel moving forward, so the remaining angle does get below 1
            // and the spin ends.
            if (m_speed < 1) m_speed = 1;
            if (remaining < 1) {
                stop();
                return;
            }
        }
    } else if (m_spinTime > kFullSpeedTime) {
        const float s = m_speed - kBraking * dt;
        if (s < kSlowSpeed) {
            m_speed = kSlowSpeed;
            // Back into the first turn, so the target (one turn on) is less than two turns ahead.
            const int whole = static_cast<int>(cur);
            // Full turns are dropped while the fraction is kept, so the picture does not jump:
            // 1930.5 becomes 130.5.
            cur = static_cast<float>(whole % 360) + (cur - static_cast<float>(whole));
        } else {
            m_speed = s;
        }
    }
    m_pWheel->setRotation(cur + m_speed * dt);
}

void WheelLayer::stop() {
    m_pWheel->setRotation(m_targetAngle);
    m_spinState = kSpinDone;
    m_pCloseItem->setEnabled(true);
    m_pCloseItem->setColor(Color3B::WHITE);

    Global* global = Global::GetInstance();
    const int gold = kWheelPrizes[m_result].gold;
    Wallet::showSpinPrizeLater();

    Utility::showAlertView(global->getString("Common_Congras"), global->getRewardText(gold),
                           {global->getString("Common_OK")});
    Utility::showInterstitial();

    if (PrepareLayer* prepare = PrepareLayer::getClassInstance()) prepare->removeWheelItem();
    // The answer rebuilds the prepare screen's wheel button with a fresh countdown.
    global->requestNetworkTime();

    firework();
    firework();
}

void WheelLayer::firework() {
    const Size win = Director::getInstance()->getWinSize();
    const int x = Utility::randomInt(30, static_cast<int>(win.width - 30));
    const int y = Utility::randomInt(30, static_cast<int>(win.height - 30));
    // If the effect cannot be created, the sound still plays. The particles go on the layer itself
    // rather than in the content, and remove themselves when finished.
    if (ParticleSystemQuad* particle = ParticleSystemQuad::create("particleFireworks.plist")) {
        particle->setPosition(static_cast<float>(x), static_cast<float>(y));
        particle->setAutoRemoveOnFinish(true);
        addChild(particle, kZFirework);
    }
    Utility::playSFX("fireworks");
}

bool WheelLayer::onTouchBegan(Touch*, Event*) {
    // Once the prize is paid, a touch that reaches the layer closes it; before that, touches are
    // taken without effect.
    if (m_spinState == kSpinDone) backCB(nullptr);
    return true;
}

void WheelLayer::onBackKey() {
    // During the spin the close button is off, and so is the back key (which the wheel still takes).
    if (!m_pCloseItem->isEnabled()) return;
    OverlayLayer::onBackKey();
}
