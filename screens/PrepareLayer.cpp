/*
 * Builds the screen between choosing a game and playing it, where the player picks a role, buys
 * roles or the game, and starts. Global::m_curGame must be set beforehand: the constructor loads
 * that game's atlas and init copies its table entry into members. Role changes and purchases end
 * in genStoreNode, which rebuilds the role display and enables start for owned roles. Separately,
 * refreshGameUnlock shows either start or unlock, so starting needs both the game and the role.
 * Each frame, update scrolls the scenery, moves the ships and runs the wheel's clock.
 */
#include "screens/PrepareLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/Global.h"
#include "core/Utility.h"
#include "core/ValueSystem.h"
#include "core/Wallet.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Transition.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/HostHooks.h"
#include "engine/base/NotificationCenter.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "games/GameCatalogue.h"
#include "games/Scenery.h"
#include "screens/GameOverFlow.h"
#include "screens/SoundButton.h"
#include "widgets/KeyFocus.h"
#include "widgets/MenuAdvance.h"
#include "widgets/MenuItemSpritePro.h"

namespace {
// The atlases of the overlays this screen opens.
constexpr const char* kOverlayPictures[] = {"wheel.png", "store.png"};
}  // namespace

// Does not own the layer. The constructor sets it and the destructor clears it, so it is null
// while no prepare screen lives.
PrepareLayer* PrepareLayer::s_pInstance = nullptr;

using Band = GameOverFlow::ScreenBand;

namespace {

constexpr float kSceneFade = 0.6f;
constexpr int kThrowShipsPerGroup = 6;
constexpr float kShipGone = -128;  // a ship group left of this has passed
// In units per second, since update multiplies it by the frame time: a frame of 0.05 seconds moves
// the background by 1.
constexpr float kBackgroundSpeed = 20.0f;
constexpr float kRoleRebuildDelay = 0.1f;
// The top bar: the sound switch left of the story button, the best score between it and the gold.
constexpr float kSoundFromRight = 166;  // its box clear of the story button's
constexpr float kBestGap = 6;
constexpr float kBestLeastScale = 0.4f;
constexpr int kZBest = 10;
constexpr int kZBestDigits = 200;
constexpr int kZFocus = 300;
// Fixes the drawing order when the code is built: the best score's digits lie below the wheel's
// countdown, and both lie below the key focus.
static_assert(kZBestDigits < kZWheelCountdown && kZWheelCountdown < kZFocus, "see kZWheelCountdown");

pm::Size winSize() {
    return pm::Director::getInstance()->getWinSize();
}

const char* lang() {
    return Utility::isChinese() ? "_cn.png" : "_en.png";
}

}  // namespace

// Opens a prepare screen or a game directly. An unknown game, an unknown kind and a game without
// createScene all give null, but only an unknown game leaves m_curGame untouched.
pm::Scene* createStartScene(const std::string& kind, int game) {
    const tGameInfo* info = GameCatalogue::gameInfo(game);
    if (!info) {
        return nullptr;
    }
    Global* global = Global::GetInstance();
    // Set before either branch, because PrepareLayer reads it as early as its constructor.
    global->m_curGame = game;
    if (kind == "prepare") {
        return PrepareLayer::createScene();
    }
    if (kind != "game" || !info->createScene) {
        return nullptr;
    }
    // What the prepare screen would have done before its start button.
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(GameCatalogue::atlasName(game));
    pm::AnimationCache::getInstance()->addAnimationsWithFile(GameCatalogue::animationName(game));
    global->m_roleName = info->key;
    global->m_bInGame = true;
    return info->createScene();
}

pm::Scene* PrepareLayer::createScene() {
    auto* scene = pm::Scene::create();
    if (auto* layer = PrepareLayer::create()) {
        scene->addChild(layer);
    }
    return scene;
}

PrepareLayer* PrepareLayer::create() {
    return pm::makeAutoreleased<PrepareLayer>(&PrepareLayer::init);
}

PrepareLayer* PrepareLayer::getClassInstance() {
    return s_pInstance;
}

// The headless dump's view of the live prepare screen: the shown role, whether start can be
// pressed, the wheel's state.
static std::string prepareDumpJson() {
    PrepareLayer* layer = PrepareLayer::getClassInstance();
    // The start button appears only partway through init, so a layer that has not got that far is
    // reported as null as well.
    if (!layer || !layer->getStartItem()) {
        return "null";
    }
    std::string wheel = "null";
    if (pm::MenuItemSprite* item = layer->getWheelItem()) {
        pm::LabelTTF* label = layer->getWheelCountdown();
        const bool counting = label && label->isVisible();
        wheel = std::string("{\"enabled\":") + (item->isEnabled() ? "true" : "false") + ",\"countdown\":\"" +
                (counting ? label->getString() : "") + "\"}";
    }
    char buf[256];
    // The text stops at an open "wheel" field, which the return statement fills before it adds the
    // gold and closes the object. Start is reported as enabled only when it is also visible, since
    // a locked game hides it and a role not owned disables it.
    std::snprintf(
        buf, sizeof buf,
        "{\"game\":%d,\"role\":%d,\"playable\":%s,\"startEnabled\":%s,\"roleForSale\":%s,\"wheel\":",
        Global::GetInstance()->m_curGame, layer->getRole(), layer->isGameUnlock() ? "true" : "false",
        layer->getStartItem()->isVisible() && layer->getStartItem()->isEnabled() ? "true" : "false",
        layer->getRoleBuyItem() ? "true" : "false");
    // The gold as the player sees it: a reward's gold is saved at once but shown a second later.
    const std::string gold = layer->getGoldLabel() ? layer->getGoldLabel()->getString() : "";
    return buf + wheel + ",\"gold\":\"" + gold + "\"}";
}

PrepareLayer::PrepareLayer() {
    s_pInstance = this;
    pm::HostHooks::addDumpField("prepare", &prepareDumpJson);
    // Lowered whenever a prepare screen is made, including on the way back from a game; playCB
    // raises it again.
    Global::GetInstance()->m_bInGame = false;

    auto* center = pm::NotificationCenter::getInstance();
    center->addObserver(this, callfuncO_selector(PrepareLayer::goldChange), kNotificationGold, nullptr);
    center->addObserver(this, callfuncO_selector(PrepareLayer::rateOrShareState), kNotificationRateOrShareFin,
                        nullptr);
    center->addObserver(this, callfuncO_selector(PrepareLayer::onReceiveNetworkTime),
                        kNotificationNetworkTime, nullptr);

    m_pKeyListener = pm::EventListenerKeyboard::create();
    m_pKeyListener->onKeyReleased = [this](pm::EventKeyboard::KeyCode key, pm::Event* event) {
        onKeyReleased(key, event);
    };
    m_pKeyListener->onKeyPressed = [this](pm::EventKeyboard::KeyCode key, pm::Event* event) {
        onKeyPressed(key, event);
    };
    pm::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_pKeyListener,
                                                                                              this);

    const int game = Global::GetInstance()->m_curGame;
    // The atlas must be in the cache before init runs, because init creates its sprites by frame
    // name.
    auto* frames = pm::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(GameCatalogue::atlasName(game));
    pm::AnimationCache::getInstance()->addAnimationsWithFile(GameCatalogue::animationName(game));
}

PrepareLayer::~PrepareLayer() {
    // When one prepare screen replaces another, the new one may be constructed before the old one
    // is destroyed. The test keeps the old layer from wiping out the pointer to the new one.
    if (s_pInstance == this) {
        s_pInstance = nullptr;
    }
    auto* center = pm::NotificationCenter::getInstance();
    center->removeObserver(this, kNotificationGold);
    center->removeObserver(this, kNotificationRateOrShareFin);
    center->removeObserver(this, kNotificationNetworkTime);
    // The listener can already be off the dispatcher by now, through the node's own cleanup, so it
    // is removed only while still registered.
    if (m_pKeyListener && m_pKeyListener->isRegistered()) {
        pm::Director::getInstance()->getEventDispatcher()->removeEventListener(m_pKeyListener);
    }
    m_ships.clear();
    // Counterpart of the prefetch at the end of init; both calls have to name the same pictures.
    pm::Director::getInstance()->getTextureCache()->forgetPrefetch(
        {kOverlayPictures[0], kOverlayPictures[1]});
}

bool PrepareLayer::init() {
    if (!pm::Layer::init()) {
        return false;
    }
    Utility::checkPointsToGold();
    Utility::showHideAds(false);
    Global* global = Global::GetInstance();
    global->requestNetworkTime();

    const int game = global->m_curGame;
    const tGameInfo& info = GameCatalogue::currentGame();
    // The random variant is drawn once and kept by name, so both background copies show the same
    // picture and the seam between them fits.
    m_backgroundFrame = GameCatalogue::backgroundName(game, GameCatalogue::randomBackgroundVariant(game));
    m_key = info.key;
    m_groundSpeed = info.groundSpeed;
    m_layout = info.layout;
    m_roleScale = info.roleScale;
    m_roleMaskSlot = info.roleMaskSlot;
    m_roleSlot = info.roleSlot;
    m_unlockSlot = info.unlockSlot;

    const pm::Size win = winSize();
    const float w = win.width, h = win.height;
    const int groundY = static_cast<int>(h / 2 - info.groundDrop);
    const Band band = GameOverFlow::screenBand();
    const float deviceScale = global->getDeviceScaleFactor();

    m_pBackground1 = spriteOrEmpty(m_backgroundFrame);
    m_pBackground1->setScale(2.0f);
    setSpriteFilter(m_pBackground1, true);
    m_pBackground1->setPosition(w / 2, h / 2);
    addChild(m_pBackground1, -3);

    // Only this game has ships; for the others m_ships stays empty and the moving loop in update
    // has nothing to do. The front picture at -1 lies over the background at -3 and under the
    // ships, which are added at 0.
    if (game == kGameThrow) {
        auto* front = spriteOrEmpty("throw_bg1.png");
        front->setScale(2.0f);
        front->setAnchorPoint(pm::Vec2(0.5f, 0));
        setSpriteFilter(front, true);
        front->setPosition(w / 2, 0);
        addChild(front, -1);
        genShips();
    }

    // A still layout gets no second copy. update scrolls the background only when both copies
    // exist, so that absence is what keeps it in place.
    if (m_layout != kLayoutStill) {
        m_pBackground2 = spriteOrEmpty(m_backgroundFrame);
        m_pBackground2->setScale(2.0f);
        setSpriteFilter(m_pBackground2, true);
        backgroundStrip().lay(m_pBackground1, m_pBackground2);
        addChild(m_pBackground2, -3);
    }

    // A game without a ground picture skips both copies, and update then leaves the ground alone
    // for the same reason as a still background.
    if (info.ground) {
        m_pGround1 = spriteOrEmpty(info.ground);
        // Anchored at the top middle, so the position marks the surface and the picture hangs down
        // from it whatever its height.
        m_pGround1->setAnchorPoint(pm::Vec2(0.5f, 1));
        setSpriteFilter(m_pGround1, false);
        m_pGround1->setPosition(w / 2, groundY + 3);
        addChild(m_pGround1, 3);
        m_pGround2 = spriteOrEmpty(info.ground);
        m_pGround2->setAnchorPoint(pm::Vec2(0.5f, 1));
        setSpriteFilter(m_pGround2, false);
        groundStrip().lay(m_pGround1, m_pGround2);
        addChild(m_pGround2, 3);
    }

    // Centre line of the arrows and the role display, which genStoreNode reads later. In band B
    // with a height of 1136 it is 568 + 240 = 808.
    m_menuY = h / 2 + (band == Band::A ? 190 : band == Band::B ? 240 : 310);

    m_pMenu = MenuAdvance::create();
    m_pMenu->setPosition(0, 0);
    addChild(m_pMenu, 10);

    auto* left =
        MenuItemSpritePro::create(spriteOrEmpty("role_arrow.png"), PM_CALLBACK_1(PrepareLayer::leftCB, this));
    left->setPosition(w / 2 - 200, m_menuY);
    left->setScale(deviceScale);
    m_pMenu->addChild(left);
    auto* rightImage = spriteOrEmpty("role_arrow.png");
    rightImage->setFlippedX(true);
    auto* right = MenuItemSpritePro::create(rightImage, PM_CALLBACK_1(PrepareLayer::rightCB, this));
    right->setPosition(w / 2 + 200, m_menuY);
    right->setScale(deviceScale);
    m_pMenu->addChild(right);

    const pm::Vec2 origin = pm::Director::getInstance()->getVisibleOrigin();
    const pm::Size visible = pm::Director::getInstance()->getVisibleSize();
    // Lower edge of a bar 90 high at the top of the visible area, so barY + 45 is the middle line
    // on which the buttons, coin and numbers sit.
    const float barY = origin.y + visible.height - 90;
    auto* story =
        MenuItemSpritePro::create(spriteOrEmpty("btnstory.png"), PM_CALLBACK_1(PrepareLayer::storyCB, this));
    story->setPosition(w - 70, barY + 45);
    m_pMenu->addChild(story);
    auto* bar = pm::LayerColor::create(pm::Color4B(0, 0, 0, 120), w, 90);
    // from the interface atlas, so it draws in one batch with the buttons over it
    bar->setWhiteFrame(pm::SpriteFrameCache::getInstance()->getSpriteFrameByName("white.png"));
    bar->setPosition(0, barY);
    // One below the menu at 10, so the bar darkens the scenery but not the buttons. The coin and
    // the gold at 200 draw above both.
    addChild(bar, 9);
    auto* coin = spriteOrEmpty("coin.png");
    coin->setPosition(45, barY + 45);
    addChild(coin, 200);
    m_pGoldLabel = global->genFont_medium("0");
    if (m_pGoldLabel) {
        m_pGoldLabel->setAnchorPoint(pm::Vec2(0, 0.5f));
        m_pGoldLabel->setPosition(90, barY + 45);
        addChild(m_pGoldLabel, 200);
    }
    // Replaces the starting "0" with the real amount. Its call to layoutBest has no effect yet, as
    // the best score is not made until genBest.
    goldChange(nullptr);
    m_pSoundButton = SoundButton::create();
    if (m_pSoundButton) {
        m_pSoundButton->setPosition(w - kSoundFromRight, barY + 45);
        m_pMenu->addChild(m_pSoundButton);
    }
    // Comes after the gold label and the sound switch, because layoutBest measures the room
    // between those two.
    genBest(barY);

    const float s = band == Band::A ? 130 : band == Band::B ? 110 : 126;
    m_pStartItem =
        MenuItemSpritePro::create(spriteOrEmpty("start.png"), PM_CALLBACK_1(PrepareLayer::playCB, this));
    m_pStartItem->setPosition(w / 2 - 140, h / 2 - s);
    m_pStartItem->setScale(deviceScale);
    m_pMenu->addChild(m_pStartItem);
    m_pChangeGameItem = MenuItemSpritePro::create(spriteOrEmpty(std::string("changegame") + lang()),
                                                  PM_CALLBACK_1(PrepareLayer::changeGameCB, this));
    m_pChangeGameItem->setPosition(w / 2 + 140, h / 2 - s);
    m_pChangeGameItem->setScale(deviceScale);
    m_pMenu->addChild(m_pChangeGameItem);

    const float u = band == Band::A ? 200 : band == Band::B ? 220 : 250;
    // Start, change game and unlock are all created whatever the state; refreshGameUnlock then
    // shows and places the ones that apply.
    m_pUnlockGameItem = MenuItemSpritePro::create(spriteOrEmpty(std::string("unlockgame") + lang()),
                                                  PM_CALLBACK_1(PrepareLayer::guCB, this));
    m_pUnlockGameItem->setPosition(w / 2, m_menuY - u);
    m_pUnlockGameItem->setScale(band == Band::C ? 1.0f : 0.8f);
    m_pMenu->addChild(m_pUnlockGameItem);

    rateOrShareState(nullptr);

    // genRole receives neither the game's key nor the role as an argument, so this global and
    // m_roleIndex are set before genStoreNode calls it.
    global->m_roleName = m_key;
    m_role = ValueSystem::GetInstance()->getSecureData(m_roleSlot);
    if (m_role < 0 || m_role >= kRoleCount) {
        m_role = 0;  // a damaged slot must not index past the role table
    }
    // Uses the start, change game and unlock buttons without testing them, so it must follow their
    // creation. It also builds the first role display, which needs m_role already in range.
    refreshGameUnlock();
    genKeyFocus();

    // The wheel and the store open from here: their pictures decode while the player looks, so the
    // tap only uploads them.
    pm::Director::getInstance()->getTextureCache()->prefetch({kOverlayPictures[0], kOverlayPictures[1]});

    scheduleUpdate();
    return true;
}

// Creates the tag and the digits at x 0 as a mere placeholder; layoutBest gives both their real
// place and size.
void PrepareLayer::genBest(float barY) {
    m_pBestTag = spriteOrEmpty(std::string("best") + lang());
    m_pBestTag->setAnchorPoint(pm::Vec2(0, 0.5f));
    m_pBestTag->setPosition(0, barY + 45);
    addChild(m_pBestTag, kZBest);
    const int best = ValueSystem::GetInstance()->getSecureData(GameCatalogue::currentGame().bestSlot);
    // The longest 32-bit value, -2147483648, takes 11 characters and a terminator, so 16 bytes are
    // enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", best);
    m_pBestLabel = Global::GetInstance()->genFont_medium(text);
    if (m_pBestLabel) {
        m_pBestLabel->setAnchorPoint(pm::Vec2(0, 0.5f));
        m_pBestLabel->setPosition(0, barY + 45);
        addChild(m_pBestLabel, kZBestDigits);
    }
    layoutBest();
}

void PrepareLayer::layoutBest() {
    // Without all four parts there is nothing to measure, and goldChange does call this during
    // init before the best score exists.
    if (!m_pBestTag || !m_pBestLabel || !m_pGoldLabel || !m_pSoundButton) {
        return;
    }
    // Against the sound switch, and smaller when a rich player's gold leaves less room than it needs.
    const float right = m_pSoundButton->getBoundingBox().getMinX() - kBestGap;
    const float left = m_pGoldLabel->getBoundingBox().getMaxX() + kBestGap;
    // Content sizes ignore the current scale, so repeated calls start from the natural width and
    // do not shrink the pair a little more each time.
    const float tagWidth = m_pBestTag->getContentSize().width + kBestGap;
    const float width = tagWidth + m_pBestLabel->getContentSize().width;
    // With right at 400, left at 200 and a natural width of 250, the scale is 200 / 250 = 0.8 and
    // the tag starts at 400 - 200 = 200, just at the left limit. More room than needed is capped
    // at 1, so the pair then stays against the switch. The floor of 0.4 holds even when there is
    // no room at all.
    const float scale = std::max(kBestLeastScale, std::min(1.0f, (right - left) / width));
    m_pBestTag->setScale(scale);
    m_pBestLabel->setScale(scale);
    m_pBestTag->setPositionX(right - width * scale);
    m_pBestLabel->setPositionX(right - width * scale + tagWidth * scale);
}

void PrepareLayer::genKeyFocus() {
    // Start (or unlock) first, then change game, the roles, the story, the rewards, the switch.
    m_pKeyFocus = KeyFocus::create([this] {
        // Read from the members when the callback runs, so the list follows genStoreNode as it
        // replaces the role's buy button. That entry is null while no role is for sale.
        std::vector<pm::MenuItem*> buttons = {m_pStartItem, m_pUnlockGameItem, m_pChangeGameItem,
                                              m_pRoleBuyItem};
        if (m_pMenu) {
            for (pm::Node* child : m_pMenu->getChildren()) {
                auto* item = dynamic_cast<pm::MenuItem*>(child);
                // The three buttons named above are children of this menu as well and would be
                // listed twice. The role's buy button needs no test, as it sits in a menu of its
                // own under the role node.
                if (item && item != m_pStartItem && item != m_pUnlockGameItem && item != m_pChangeGameItem)
                    buttons.push_back(item);
            }
        }
        return buttons;
    });
    if (m_pKeyFocus) addChild(m_pKeyFocus, kZFocus);
}

// A slot below kSlotUnlockFirst is not an unlock slot, so such a game counts as open without
// asking the store.
bool PrepareLayer::isGameUnlock() {
    if (m_unlockSlot < kSlotUnlockFirst) {
        return true;
    }
    return ValueSystem::GetInstance()->isUnlock(m_unlockSlot);
}

// Ownership is one bit per role. With a stored mask of 4, role 2 gives (4 >> 2) & 1 = 1 and is
// owned, while role 1 gives (4 >> 1) & 1 = 0 and is not. Role 0 belongs to each player and needs
// no bit.
bool PrepareLayer::isRoleOwned(int role) {
    if (role == 0) {
        return true;
    }
    return (ValueSystem::GetInstance()->getSecureData(m_roleMaskSlot) >> role) & 1;
}

// With the game open, start and change game stand side by side; with it locked, unlock appears and
// change game moves to the middle. The role display is rebuilt at the end because its buy button
// depends on the same state.
void PrepareLayer::refreshGameUnlock() {
    const float w = winSize().width;
    if (isGameUnlock()) {
        m_pUnlockGameItem->setVisible(false);
        m_pStartItem->setVisible(true);
        m_pStartItem->setPositionX(w / 2 - 140);
        m_pChangeGameItem->setPositionX(w / 2 + 140);
    } else {
        m_pUnlockGameItem->setVisible(true);
        m_pStartItem->setVisible(false);
        m_pChangeGameItem->setPositionX(w / 2);
    }
    genStoreNode();
}

// Rebuilds the role display from nothing for the current m_role, so the callers only change the
// role or the stored ownership and then call this. It leaves the start button's visibility to
// refreshGameUnlock.
void PrepareLayer::genStoreNode() {
    if (m_pRoleNode) {
        m_pRoleNode->removeFromParentAndCleanup(true);
        m_pRoleNode = nullptr;
    }
    // These pointed into the node just removed. The null buy button also tells the dump and the
    // key focus that no role is for sale.
    m_pRoleBuyItem = nullptr;
    m_pRoleFigure = nullptr;
    m_pRoleName = nullptr;
    m_roleNameFrame.clear();

    Global* global = Global::GetInstance();
    const bool owned = isRoleOwned(m_role);
    const Band band = GameOverFlow::screenBand();
    const pm::Size win = winSize();

    m_pRoleNode = pm::Node::create();
    m_pRoleNode->setPosition(win.width / 2, m_menuY);
    m_pRoleNode->setScale(global->getDeviceScaleFactor());
    if (band == Band::B) {
        // Replaces the device scale set above and does not multiply with it.
        m_pRoleNode->setScale(0.9f);
    }
    addChild(m_pRoleNode);

    global->m_roleIndex = m_role;
    // Only role 2 is hidden behind a shadow and a substitute name until it is owned; other roles
    // are drawn plainly even while for sale.
    const bool shadow = m_role == 2 && !owned;
    m_pRoleFigure = global->genRole(0, shadow);
    if (m_pRoleFigure) {
        m_pRoleFigure->setScale(m_roleScale);
        m_pRoleNode->addChild(m_pRoleFigure);
    }

    if (shadow) {
        m_roleNameFrame = "nameunlock.png";
    } else {
        m_roleNameFrame = GameCatalogue::roleNameArt(m_key, m_role, Utility::isChinese());
    }
    m_pRoleName = pm::Sprite::createWithSpriteFrameName(m_roleNameFrame);
    if (m_pRoleName) {
        m_pRoleName->setPosition(0, 116);
        m_pRoleNode->addChild(m_pRoleName);
    } else {
        // No sprite came from that frame, so the recorded name is cleared to match what is on
        // screen.
        m_roleNameFrame.clear();
    }

    m_heartCount = kRoleTable[m_role].lives;
    auto* probe = pm::Sprite::createWithSpriteFrameName("blood.png");
    // The probe is only measured, not added to the node. Hearts stand their own width plus 3
    // apart.
    const float step = (probe ? probe->getContentSize().width : 0) + 3;
    // The start is picked by role and centres one, two or four hearts. At a step of 30, role 1
    // places two at -15 and 15, and a role above 1 starts at -45, so four hearts end at 45. A
    // change to the lives in kRoleTable needs a matching change here.
    const float first = m_role == 0 ? 0 : m_role == 1 ? -0.5f * step : -1.5f * step;
    for (int i = 0; i < m_heartCount; ++i) {
        auto* heart = spriteOrEmpty("blood.png");
        heart->setPosition(first + i * step, -122);
        m_pRoleNode->addChild(heart);
    }

    // Roles go on sale only once the game itself is open. The menu is a child of the role node, so
    // the button disappears with the next rebuild.
    if (!owned && isGameUnlock()) {
        auto* menu = MenuAdvance::create();
        menu->setPosition(0, 0);
        m_pRoleNode->addChild(menu);
        m_pRoleBuyItem = MenuItemSpritePro::create(spriteOrEmpty(GameCatalogue::unlockButtonName(m_role)),
                                                   PM_CALLBACK_1(PrepareLayer::unlockLifeCB, this));
        m_pRoleBuyItem->setPositionY(-240);
        m_pRoleBuyItem->setScale(band == Band::C ? 1.0f : 0.9f);
        menu->addChild(m_pRoleBuyItem);
    }

    // Follows ownership of the shown role alone and is set on each rebuild, so browsing from a
    // role not owned to an owned one makes start live again.
    m_pStartItem->setEnabled(owned);
    m_pStartItem->setColor(owned ? pm::Color3B(255, 255, 255) : pm::Color3B(130, 130, 130));
}

void PrepareLayer::goldChange(pm::Ref*) {
    if (!m_pGoldLabel) {
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", Wallet::shownGold());
    m_pGoldLabel->setString(text);
    // Placed after the new text is set, because a longer number moves the left limit of the best
    // score.
    layoutBest();
}

void PrepareLayer::leftCB(pm::Ref*) {
    // Wraps round at both ends here and in rightCB, which keeps m_role a valid index into
    // kRoleTable. Browsing itself saves nothing; playCB stores the choice.
    m_role = m_role == 0 ? kRoleCount - 1 : m_role - 1;
    genStoreNode();
}

void PrepareLayer::rightCB(pm::Ref*) {
    m_role = m_role == kRoleCount - 1 ? 0 : m_role + 1;
    genStoreNode();
}

void PrepareLayer::showNotEnoughGold() {
    Global* global = Global::GetInstance();
    // The open date gate gives a question with Cancel and OK; the closed one gives a different
    // text with OK alone.
    if (Utility::isDateAvail()) {
        Utility::showAlertView("", global->getString("Store_NotEnoughMoney"),
                               {global->getString("Common_Cancel"), global->getString("Common_OK")});
    } else {
        Utility::showAlertView("", global->getString("Store_NotEnoughMoneyNotReward"),
                               {global->getString("Common_OK")});
    }
}

void PrepareLayer::unlockLifeCB(pm::Ref*) {
    // The button stays live until the rebuild: a second tap on a role already bought buys nothing.
    if (ValueSystem::GetInstance()->getSecureData(m_roleMaskSlot) & (1 << m_role)) return;
    // On a refusal the display stays as it is, since nothing about the role has changed.
    if (!Wallet::buyRole(m_roleMaskSlot, m_roleSlot, m_role, kRoleTable[m_role].price)) {
        showNotEnoughGold();
        return;
    }
    // genStoreNode removes the very button whose callback is running, so the rebuild waits 0.1
    // seconds and reaches it through schOnce.
    scheduleOnce(schedule_selector(PrepareLayer::schOnce), kRoleRebuildDelay);
}

void PrepareLayer::schOnce(float) {
    genStoreNode();
}

void PrepareLayer::guCB(pm::Ref*) {
    if (isGameUnlock()) return;  // a second tap before the button hides
    if (Wallet::unlockGame(m_unlockSlot, kGameUnlockPrice)) {
        // Can run at once, unlike the rebuild after buying a role: the pressed button belongs to
        // m_pMenu and is only hidden, not removed.
        refreshGameUnlock();
    } else {
        showNotEnoughGold();
    }
}

void PrepareLayer::storyCB(pm::Ref*) {
    Global::GetInstance()->showLayer_story();
}

void PrepareLayer::playCB(pm::Ref*) {
    // Stored before the game's scene is created, so code that reads the role slot while building
    // that scene finds this choice.
    Wallet::chooseRole(m_roleSlot, m_role);
    const tGameInfo& info = GameCatalogue::currentGame();
    if (info.createScene) {
        if (pm::Scene* scene = info.createScene()) {
            pm::Director::getInstance()->replaceScene(pm::TransitionFade::create(kSceneFade, scene));
        }
    }
    Global::GetInstance()->m_bInGame = true;
}

void PrepareLayer::changeGameCB(pm::Ref*) {
    Global* global = Global::GetInstance();
    global->showFullAds("changegame");
    global->enterChangeGame();
}

void PrepareLayer::onKeyReleased(pm::EventKeyboard::KeyCode key, pm::Event*) {
    if (key != pm::EventKeyboard::KeyCode::KEY_BACK) {
        return;
    }
    Utility::playSFX("sfx_swooshing", false, 0.8f, 1.0f);
    // The back key leaves the same way as the change game button, whose handler does not use its
    // sender.
    changeGameCB(nullptr);
}

void PrepareLayer::onKeyPressed(pm::EventKeyboard::KeyCode key, pm::Event*) {
    using Code = pm::EventKeyboard::KeyCode;
    // The arrow keys call the handlers of the role arrows directly, so they turn the roles
    // whichever button has the focus.
    if (key == Code::KEY_LEFT_ARROW) {
        leftCB(nullptr);
    } else if (key == Code::KEY_RIGHT_ARROW) {
        rightCB(nullptr);
    } else if (key == Code::KEY_TAB && m_pKeyFocus) {
        m_pKeyFocus->next();
    } else if (key == Code::KEY_ENTER && m_pKeyFocus) {
        m_pKeyFocus->press();
    }
}

// Made anew on each call from the window width. init lays the two copies with it and update
// scrolls them with it, so both work with the same length.
TwinStrip PrepareLayer::groundStrip() const {
    return TwinStrip(ScrollAxis::X, winSize().width);
}

TwinStrip PrepareLayer::backgroundStrip() const {
    // The vertical layout repeats over the window height, the other layouts over its width. init
    // and update must both take the strip from here, or the copies would be laid along one axis
    // and moved along another.
    if (m_layout == kLayoutScrollY) return TwinStrip(ScrollAxis::Y, winSize().height);
    return TwinStrip(ScrollAxis::X, winSize().width);
}

void PrepareLayer::update(float dt) {
    if (m_pGround1 && m_pGround2) groundStrip().scroll(m_pGround1, m_pGround2, m_groundSpeed * dt);
    if (m_pBackground1 && m_pBackground2) {
        backgroundStrip().scroll(m_pBackground1, m_pBackground2, kBackgroundSpeed * dt);
    }

    // The clocks advance only while there is a wheel button to serve.
    if (m_pWheelItem) {
        // The clocks count the time the app was away too; the scenery only moves a frame's worth.
        const float counted = dt + pm::Director::getInstance()->getTimeAway();
        Global::GetInstance()->m_netElapsed += counted;
        // Once the interval is reached this test fails and the count stops. The second test, made
        // after the addition, therefore calls refreshWheel just on the frame that crosses the
        // limit.
        if (m_secondsSinceSpin < kWheelInterval) {
            m_secondsSinceSpin += counted;
            const int left = static_cast<int>(kWheelInterval - m_secondsSinceSpin);
            char text[32];
            // For 3725 seconds left: 3725 / 3600 = 1, (3725 / 60) % 60 = 62 % 60 = 2 and 3725 % 60
            // = 5, shown as 01:02:05.
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", left / 3600, (left / 60) % 60, left % 60);
            if (m_pWheelCountdown) m_pWheelCountdown->setString(text);
            if (m_secondsSinceSpin >= kWheelInterval) {
                refreshWheel();
            }
        }
    }

    for (pm::Node* group : m_ships) {
        // The node's tag holds the group's speed in units per second, drawn in resetShip. A tag of
        // 400 and a frame of 0.05 seconds move it 20 to the left.
        group->setPositionX(group->getPositionX() - group->getTag() * dt);
    }
    // A group gone off the left comes back beyond the rightmost, at a random distance.
    if (const Recycler::tRecycled passed = Recycler::find(m_ships, ScrollAxis::X, kShipGone)) {
        // Handles one group per frame. The farthest node serves as the reference, so the returning
        // group lines up behind it.
        resetShip(passed.node, passed.farthest);
    }
}

void PrepareLayer::genShips() {
    pm::Node* first = nullptr;
    for (int g = 0; g < 2; ++g) {
        auto* group = pm::Node::create();
        addChild(group);
        for (int i = 0; i < kThrowShipsPerGroup; ++i) {
            group->addChild(spriteOrEmpty("throw_ship.png"));
        }
        // The ships must be in the group by now, as resetShip shows and places them. On the first
        // pass the reference is null, so this group enters from the window's edge and the second
        // lines up behind it.
        resetShip(group, first);
        if (!first) {
            first = group;
        }
        m_ships.pushBack(group);
    }
}

void PrepareLayer::resetShip(pm::Node* group, pm::Node* reference) {
    const pm::Size win = winSize();
    // Each round draws a new speed, which update reads back from the tag.
    group->setTag(Utility::randomInt(300, 800));
    for (pm::Node* ship : group->getChildren()) {
        // Hidden first, because a ship may still be visible from the round before. About four in
        // ten are shown again, so the size of a group varies and it can even be empty.
        ship->setVisible(false);
        if (Utility::randomInt(0, 100) > 60) {
            ship->setVisible(true);
            // Two draws, made in this order so a seeded run repeats.
            const int x = Utility::randomInt(-128, 128);
            const int y = Utility::randomInt(-128, 128);
            ship->setPosition(x, y);
        }
    }
    // Without a reference the group starts 128 to 600 beyond the right edge: in a window 640 wide,
    // at x 768 to 1240.
    if (!reference) {
        const int x = Utility::randomInt(128, 600);
        const int y = Utility::randomInt(120, 320);
        group->setPosition(win.width + x, win.height / 2 + y);
    } else {
        const int x = Utility::randomInt(128, 2048);
        const int y = Utility::randomInt(120, 320);
        // A full window width is added to the reference's place. With the reference at 500, a
        // width of 640 and a draw of 300, the group goes to 1440, so the two stay more than a
        // screen apart when placed.
        group->setPosition(reference->getPositionX() + win.width + x, win.height / 2 + y);
    }
}
