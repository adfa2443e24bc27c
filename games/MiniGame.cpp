#include "games/MiniGame.h"

#include <cstdio>

#include "core/Global.h"
#include "core/Slots.h"
#include "core/Utility.h"
#include "core/ValueSystem.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/Transition.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/HostHooks.h"
#include "engine/base/NotificationCenter.h"
#include "engine/renderer/Texture2D.h"
#include "games/GameCatalogue.h"
#include "games/WorldDump.h"

using namespace pm;

namespace {

constexpr float kFrameStep = 1.0f / 60;
constexpr float kImmunity = 1.0f;
constexpr int kZReady = 2;
constexpr int kZScore = 4;
constexpr int kZFlash = 10;
constexpr int kZHud = 100;

std::vector<MiniGame::tSoundRecord>& sounds() {
    static std::vector<MiniGame::tSoundRecord> log;
    return log;
}

// Hooks the audio engine and the headless dump again for each game: either may have been reset
// in between, and registering twice replaces.
void installObservers() {
    HostHooks::addDumpField("game", &MiniGame::dumpJson);
    SimpleAudioEngine::getInstance()->setEffectObserver([](const std::string& file, float gain) {
        std::string name = file;
        const std::string suffix = Utility::kSoundSuffix;
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            name.resize(name.size() - suffix.size());
        }
        // Frames count from 1, and a touch belongs to the frame it arrives before.
        sounds().push_back({Director::getInstance()->getTotalFrames() + 1, name, gain});
    });
}

std::string jsonNumber(float value) {
    return WorldWriter::floatText(value);
}

}  // namespace

MiniGame::MiniGame(const tFrameSettings& settings) : m_settings(settings) {
    installObservers();
    sounds().clear();

    NotificationCenter::getInstance()->addObserver(this, callfuncO_selector(MiniGame::scoreChange),
                                                   kNotificationScore, nullptr);
    m_pKeyListener = EventListenerKeyboard::create();
    m_pKeyListener->onKeyReleased = PM_CALLBACK_2(MiniGame::onKeyReleased, this);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_pKeyListener,
                                                                                          this);
}

MiniGame::~MiniGame() {
    NotificationCenter::getInstance()->removeObserver(this, kNotificationScore);
    if (m_pKeyListener && m_pKeyListener->isRegistered()) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(m_pKeyListener);
    }
}

int MiniGame::lives() {
    return ValueSystem::GetInstance()->getSecureData(kSlotLives);
}
int MiniGame::score() {
    return ValueSystem::GetInstance()->getSecureData(kSlotScore);
}

bool MiniGame::initFrame() {
    if (!Layer::init()) return false;
    Director* director = Director::getInstance();
    m_winSize = director->getWinSize();
    m_visibleOrigin = director->getVisibleOrigin();
    m_visibleSize = director->getVisibleSize();

    Utility::showHideAds(false);

    auto* touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = PM_CALLBACK_2(MiniGame::onTouchBegan, this);
    if (m_settings.bindings & kBindMoved) touches->onTouchMoved = PM_CALLBACK_2(MiniGame::onTouchMoved, this);
    if (m_settings.bindings & kBindEnded) touches->onTouchEnded = PM_CALLBACK_2(MiniGame::onTouchEnded, this);
    if (m_settings.bindings & kBindCancelled) {
        touches->onTouchCancelled = PM_CALLBACK_2(MiniGame::onTouchCancelled, this);
    }
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

    scheduleUpdate();
    return true;
}

void MiniGame::chooseRole() {
    Global* global = Global::GetInstance();
    global->m_roleName = m_settings.key;
    int role = ValueSystem::GetInstance()->getSecureData(m_settings.roleSlot);
    // A damaged save must not name a figure that does not exist.
    if (role < 0 || role >= kRoleCount) role = 0;
    global->m_roleIndex = role;
}

void MiniGame::initHud() {
    Global* global = Global::GetInstance();
    ValueSystem* store = ValueSystem::GetInstance();

    m_pReady = Sprite::createWithSpriteFrameName("ready.png");
    if (m_pReady) {
        m_pReady->setAnchorPoint(Vec2(0.5f, 0.5f));
        m_pReady->setPosition(m_winSize.width * 0.5f, m_winSize.height * 0.5f);
        setSpriteFilter(m_pReady, true);
        addChild(m_pReady, kZReady);
    }

    store->setSecureData(kSlotScore, 0);
    const int startLives = GameCatalogue::livesForRole(store->getSecureData(m_settings.roleSlot));
    store->setSecureData(kSlotLives, startLives);

    const float iconX = m_visibleOrigin.x + m_settings.iconInset;
    const float iconY = m_visibleOrigin.y + m_visibleSize.height - 34;
    Sprite* icon = genRoleIcon();
    if (!icon) icon = Sprite::create();
    icon->setPosition(iconX, iconY);
    addChild(icon, kZHud);

    for (int i = 0; i < startLives; ++i) {
        Sprite* life = spriteOrEmpty("blood.png");
        const float step = life->getContentSize().width * 0.5f + 18;
        life->setPosition(iconX + m_settings.lifeOffset + i * step, iconY);
        life->setScale(0.6f);
        addChild(life, kZHud);
        m_lifeIcons.pushBack(life);
    }

    m_pScoreLabel = global->genFont_big("0");
    if (m_pScoreLabel) {
        m_pScoreLabel->setPosition(m_winSize.width * 0.5f, m_winSize.height * 0.6f + 220);
        if (m_pScoreLabel->getTexture()) m_pScoreLabel->getTexture()->setAntiAliasTexParameters();
        addChild(m_pScoreLabel, kZScore);
    }
}

Sprite* MiniGame::genRoleIcon() {
    return spriteOrEmpty(GameCatalogue::roleIconName(m_settings.key, Global::GetInstance()->m_roleIndex));
}

bool MiniGame::onTouchBegan(Touch*, Event*) {
    startPlaying();
    return true;
}

bool MiniGame::startPlaying() {
    if (m_state != kStateReady) return false;
    m_state = kStatePlaying;
    if (m_pReady) m_pReady->runAction(FadeOut::create(0.5f));
    return true;
}

void MiniGame::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key == EventKeyboard::KeyCode::KEY_BACK && m_state == kStateOver) {
        Global::GetInstance()->toPrepareSceneCB(nullptr);
    }
}

void MiniGame::scoreChange(Ref*) {
    if (!m_pScoreLabel) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", score());
    m_pScoreLabel->setString(text);
}

void MiniGame::refreshLifes() {
    const int left = lives();
    for (size_t i = 0; i < m_lifeIcons.size(); ++i) {
        if (static_cast<int>(i) >= left) m_lifeIcons.at(i)->setVisible(false);
    }
}

void MiniGame::tickInvincible() {
    if (m_invincibleTime > 0) {
        m_invincibleTime -= kFrameStep;
    } else {
        m_invincibleTime = 0;
    }
}

void MiniGame::addPoint() {
    Global::GetInstance()->addValueToSecureData(kSlotScore, 1);
}

void MiniGame::die() {
    if (m_state == kStateOver || m_invincibleTime > 0) return;

    Utility::playSFX("sfx_hit", false, 0.8f, 1.0f);
    if (m_pRole) m_pRole->runAction(Blink::create(0.6f, 6));
    Global::GetInstance()->addValueToSecureData(kSlotLives, -1);
    refreshLifes();
    if (lives() >= 1) {
        m_invincibleTime = kImmunity;
        return;
    }
    endRun();
}

void MiniGame::endRun() {
    m_state = kStateOver;
    if (m_pRole) m_pRole->stopActionByTag(kTagRoleAnimation);
    deathMotion();

    if (LayerColor* flash = LayerColor::create(Color4B(255, 255, 255, 0))) {
        addChild(flash, kZFlash);
        flash->runAction(
            Sequence::create(FadeTo::create(0.08f, 180), FadeTo::create(0.18f, 0), DelayTime::create(0.6f),
                             CallFuncN::create([this](Node* node) { dieOverCB(node); }), nullptr));
    }

    ActionInterval* push = EaseBounceInOut::create(MoveBy::create(0.08f, Vec2(8, -8)));
    if (ActionInterval* back = push->reverse()) {
        runAction(Sequence::createWithTwoActions(push, back));
    } else {
        runAction(push);
    }

    Utility::showHideAds(true);
}

void MiniGame::dieOverCB(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
    if (m_pScoreLabel) m_pScoreLabel->setVisible(false);
    Global::GetInstance()->showFinBorder(this);
}

const std::vector<MiniGame::tSoundRecord>& MiniGame::soundLog() {
    return sounds();
}

MiniGame* MiniGame::runningGame() {
    Scene* scene = Director::getInstance()->getRunningScene();
    // During a fade, the scene being faded to, as the headless dump names it.
    if (auto* fade = dynamic_cast<TransitionScene*>(scene)) scene = fade->getInScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren()) {
        if (auto* game = dynamic_cast<MiniGame*>(child)) return game;
    }
    return nullptr;
}

std::string MiniGame::dumpJson() {
    MiniGame* game = runningGame();
    if (!game) return "null";
    std::string json = "{\"state\":" + std::to_string(game->m_state);
    json += ",\"lives\":" + std::to_string(lives());
    json += ",\"score\":" + std::to_string(score());
    json += ",\"role\":";
    if (Sprite* role = game->m_pRole) {
        // Where the figure is on screen, even while it hangs from or stands on another node.
        std::string at = WorldWriter::positionText(role, game);
        at.pop_back();
        json += at + ",\"width\":" + jsonNumber(role->getContentSize().width) +
                ",\"height\":" + jsonNumber(role->getContentSize().height) + "}";
    } else {
        json += "null";
    }
    json += ",\"sounds\":[";
    bool first = true;
    for (const tSoundRecord& record : sounds()) {
        if (!first) json += ",";
        first = false;
        json += "{\"frame\":" + std::to_string(record.frame) +
                ",\"name\":" + pm::HostHooks::jsonString(record.name) +
                ",\"gain\":" + jsonNumber(record.gain) + "}";
    }
    WorldWriter world(game);
    game->dumpWorld(world);
    return json + "],\"world\":" + world.json() + "}";
}
