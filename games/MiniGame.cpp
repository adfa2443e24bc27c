/*
 * Runs the common frame of a mini game: the ready, playing and over states, the HUD, hits, the end
 * of a run and the pause. The first touch starts play; die and dieOutright take lives, and when
 * none is left endRun starts the flash whose last step, dieOverCB, opens the board. Lives and
 * score are kept in ValueSystem slots rather than in members, and the score label follows them by
 * notification. chooseRole has to come before initHud, because the role icon is named from the
 * index it leaves in Global. m_bRunRecorded makes sure that a finished run is handed over only
 * once, by the board or by leaving early.
 */
#include "games/MiniGame.h"

#include <cstdio>

#include "core/Global.h"
#include "core/PlayerSettings.h"
#include "core/Slots.h"
#include "core/Utility.h"
#include "core/ValueSystem.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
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
#include "games/GameRecorder.h"

using namespace pm;

namespace {

// Given by survive and worn down by tickInvincible; canBeHit refuses hits while any of it is left.
constexpr float kImmunity = 1.0f;
constexpr int kZReady = 2;
constexpr int kZScore = 4;
// Drawing order: the ready prompt and the score lie under the flash, the role and life icons stay
// above it, and the pause prompt covers them all.
constexpr int kZFlash = 10;
constexpr float kJumpOffY = -120;
constexpr float kJumpOffHeight = 400;
constexpr float kJumpOffInset = 8;
constexpr int kZHud = 100;
constexpr int kZPause = 1000;
constexpr uint8_t kFlashPeak = 180;
constexpr float kFlashHold = 0.6f;  // faded, before the board
// Calmer motion: the flash darkens the screen a little instead of lighting it.
constexpr uint8_t kDimPeak = 90;
constexpr uint8_t kPauseDim = 130;
// Lies on top of kPauseDim: with ordinary alpha blending the dim lets about 49% of the picture
// through, and the band leaves about 28% behind the words.
constexpr uint8_t kPauseBandDim = 110;
constexpr float kPauseTextSize = 60;
constexpr const char* kPauseFont = "fonts/FZCuYuan-M03S.ttf";

// Stops or restarts a node and everything under it: actions, schedules and listeners.
void setTreePaused(Node* node, bool paused) {
    // No earlier state is remembered, so resuming restarts every node of the tree, including one
    // that was paused before the freeze.
    if (paused) {
        node->pause();
    } else {
        node->resume();
    }
    for (Node* child : node->getChildren())
        setTreePaused(child, paused);
}

}  // namespace

// Key and role slot come from the same row, so the art and the saved role belong to one game even
// when a bad index falls back to the bird.
MiniGame::tFrameSettings::tFrameSettings(int game) {
    const tGameInfo* info = GameCatalogue::gameInfo(game);
    if (!info) info = &kGameInfoTable[kGameBird];
    key = info->key;
    roleSlot = info->roleSlot;
}

MiniGame::tFrameSettings& MiniGame::tFrameSettings::icon(float inset, float firstLifeOffset) {
    iconInset = inset;
    lifeOffset = firstLifeOffset;
    return *this;
}

MiniGame::tFrameSettings& MiniGame::tFrameSettings::iconBelowTop(float drop) {
    iconDrop = drop;
    return *this;
}

MiniGame::MiniGame(const tFrameSettings& settings) : m_settings(settings) {
    // Cleared in the constructor, so effects played while the game sets itself up already count as
    // its own.
    GameRecorder::startGame();

    // The observer names this object, so the destructor has to take it out again, or a later score
    // change would reach a dead game.
    NotificationCenter::getInstance()->addObserver(this, callfuncO_selector(MiniGame::scoreChange),
                                                   kNotificationScore, nullptr);
    m_pKeyListener = EventListenerKeyboard::create();
    m_pKeyListener->onKeyReleased = PM_CALLBACK_2(MiniGame::onKeyReleased, this);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_pKeyListener,
                                                                                          this);
}

MiniGame::~MiniGame() {
    NotificationCenter::getInstance()->removeObserver(this, kNotificationScore);
    // The dispatcher may have dropped the listener already, so only one that is still registered
    // is removed.
    if (m_pKeyListener && m_pKeyListener->isRegistered()) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(m_pKeyListener);
    }
}

// Static because the count lives in a save slot and not in the object; it is read afresh at each
// call, so no copy can go stale.
int MiniGame::lives() {
    return ValueSystem::GetInstance()->getSecureData(kSlotLives);
}
int MiniGame::score() {
    return ValueSystem::GetInstance()->getSecureData(kSlotScore);
}

bool MiniGame::initFrame() {
    if (!Layer::init()) return false;
    Director* director = Director::getInstance();
    // initHud and windowStrip use these sizes, so initFrame must run before them.
    m_winSize = director->getWinSize();
    m_visibleOrigin = director->getVisibleOrigin();
    m_visibleSize = director->getVisibleSize();

    // Switched off for the length of the run; endRun switches it on again.
    Utility::showHideAds(false);

    auto* touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = PM_CALLBACK_2(MiniGame::onTouchBegan, this);
    touches->onTouchMoved = PM_CALLBACK_2(MiniGame::onTouchMoved, this);
    touches->onTouchEnded = PM_CALLBACK_2(MiniGame::onTouchEnded, this);
    touches->onTouchCancelled = PM_CALLBACK_2(MiniGame::onTouchCancelled, this);
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

    scheduleUpdate();
    return true;
}

// Publishes the game's key and the chosen role in Global; genRoleIcon builds its frame name from
// that index.
void MiniGame::chooseRole() {
    Global* global = Global::GetInstance();
    global->m_roleName = m_settings.key;
    int role = ValueSystem::GetInstance()->getSecureData(m_settings.roleSlot);
    // A damaged save must not name a figure that does not exist.
    if (role < 0 || role >= kRoleCount) role = 0;
    global->m_roleIndex = role;
}

// Puts an empty sprite in place of a missing figure, so callers get a node they can position and
// animate without a null check.
Sprite* MiniGame::genRoleOrEmpty(float delay, bool shadow) {
    Sprite* role = Global::GetInstance()->genRole(delay, shadow);
    return role ? role : Sprite::create();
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

    // The score is reset while there is no label yet; a score notification arriving now finds none
    // and returns.
    store->setSecureData(kSlotScore, 0);
    // Reads the slot again rather than Global's index; livesForRole applies the same range rule as
    // chooseRole, so a damaged value gives role 0 in both.
    const int startLives = GameCatalogue::livesForRole(store->getSecureData(m_settings.roleSlot));
    store->setSecureData(kSlotLives, startLives);

    const float iconX = m_visibleOrigin.x + m_settings.iconInset;
    const float iconY = m_visibleOrigin.y + m_visibleSize.height - m_settings.iconDrop;
    Sprite* icon = genRoleIcon();
    if (!icon) icon = Sprite::create();
    icon->setPosition(iconX, iconY);
    addChild(icon, kZHud);

    for (int i = 0; i < startLives; ++i) {
        Sprite* life = spriteOrEmpty("blood.png");
        // The width is taken before scaling: art 60 wide gives a step of 48, and drawn at 0.6 it
        // covers 36, which leaves a gap of 12.
        const float step = life->getContentSize().width * 0.5f + 18;
        life->setPosition(iconX + m_settings.lifeOffset + i * step, iconY);
        life->setScale(0.6f);
        addChild(life, kZHud);
        // Kept in order from the first life on, since refreshLifes matches the position in this
        // list with the number of lives left.
        m_lifeIcons.pushBack(life);
    }

    // from the game's atlas: it draws in the world's run, with the atlas's filtering
    m_pScoreLabel = global->genFont_big("0");
    if (m_pScoreLabel) {
        m_pScoreLabel->setPosition(m_winSize.width * 0.5f, m_winSize.height * 0.6f + 220);
        addChild(m_pScoreLabel, kZScore);
    }
}

Sprite* MiniGame::genRoleIcon() {
    return spriteOrEmpty(GameCatalogue::roleIconName(m_settings.key, Global::GetInstance()->m_roleIndex));
}

// Returning true claims the touch, so its moves and its end are reported to this layer too.
bool MiniGame::onTouchBegan(Touch*, Event*) {
    startPlaying();
    return true;
}

// True only for the call that starts the run, so a caller can tell the starting touch from those
// made during play.
bool MiniGame::startPlaying() {
    if (m_state != kStateReady) return false;
    m_state = kStatePlaying;
    // Hidden once faded: a transparent prompt still splits the game's art into two draw calls.
    if (m_pReady) m_pReady->runAction(Sequence::createWithTwoActions(FadeOut::create(0.5f), Hide::create()));
    return true;
}

// The back key counts only once the run is over; in the ready and playing states it does nothing
// here.
void MiniGame::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key == EventKeyboard::KeyCode::KEY_BACK && m_state == kStateOver) {
        Global::GetInstance()->toPrepareSceneCB(nullptr);
    }
}

void MiniGame::scoreChange(Ref*) {
    if (!m_pScoreLabel) return;
    // Room for any 32-bit value: the longest, -2147483648, takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", score());
    m_pScoreLabel->setString(text);
}

// Hides icon i when i >= lives: of 4 icons with 2 lives left, the third and fourth go. It never
// shows one again, so it fits a count that only falls.
void MiniGame::refreshLifes() {
    const int left = lives();
    for (size_t i = 0; i < m_lifeIcons.size(); ++i) {
        if (static_cast<int>(i) >= left) m_lifeIcons.at(i)->setVisible(false);
    }
}

// Counts in fixed steps, not measured time. The last step may end a little below zero, which
// canBeHit already takes as over; the next call sets it back to 0.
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

TwinStrip MiniGame::windowStrip(ScrollAxis axis) const {
    return TwinStrip(axis, axis == ScrollAxis::X ? m_winSize.width : m_winSize.height);
}

// Gives a point and a sound for each pass, so two obstacles cleared in one step score 2 and sound
// twice; zero passes do nothing.
void MiniGame::scorePasses(int passes, const char* sound, float gain) {
    for (int i = 0; i < passes; ++i) {
        addPoint();
        Utility::playSFX(sound, false, gain, 1.0f);
    }
}

Sprite* MiniGame::genPicture(const std::string& frame, const Vec2& at, int z, const tPictureArt& art) {
    Sprite* picture = spriteOrEmpty(frame);
    picture->setScale(art.scale);
    picture->setAnchorPoint(art.anchor);
    setSpriteFilter(picture, art.smooth);
    picture->setPosition(at);
    addChild(picture, z);
    return picture;
}

void MiniGame::genStrip(ScrollAxis axis, const std::string& frame, const Vec2& at, int z,
                        const tPictureArt& art, Sprite*& first, Sprite*& second) {
    first = spriteOrEmpty(frame);
    second = spriteOrEmpty(frame);
    // Only the first piece is placed by hand; lay works from it, so this must come before the
    // call.
    first->setPosition(at);
    windowStrip(axis).lay(first, second);
    for (Sprite* piece : {first, second}) {
        piece->setScale(art.scale);
        piece->setAnchorPoint(art.anchor);
        setSpriteFilter(piece, art.smooth);
        addChild(piece, z);
    }
}

// Null when the parent is not a PhysicsScene, and also as long as the layer has not been added to
// a scene.
PhysicsWorld* MiniGame::getPhysicsWorld() const {
    auto* scene = dynamic_cast<PhysicsScene*>(getParent());
    return scene ? scene->getPhysicsWorld() : nullptr;
}

void MiniGame::die() {
    if (!canBeHit()) return;
    if (hit()) endRun();
}

bool MiniGame::canBeHit() const {
    return m_state != kStateOver && m_invincibleTime <= 0;
}

// Returns true when the last life went, and then the caller must call endRun. From 2 lives, the
// first hit leaves 1, grants immunity and returns false; the next leaves 0 and returns true. Sound
// and blink come with both.
bool MiniGame::hit() {
    hitSound();
    hitBlink();
    if (loseLife() < 1) return true;
    survive();
    return false;
}

void MiniGame::hitSound() {
    Utility::playSFX("sfx_hit", false, 0.8f, 1.0f);
}

void MiniGame::hitBlink() {
    if (m_pRole) m_pRole->runAction(Blink::create(0.6f, 6));
}

int MiniGame::loseLife() {
    Global::GetInstance()->addValueToSecureData(kSlotLives, -1);
    refreshLifes();
    return lives();
}

void MiniGame::survive() {
    m_invincibleTime = kImmunity;
}

void MiniGame::dieOutright() {
    // Once over the lives stay as they are; immunity cannot save the player from this hit.
    if (m_state == kStateOver) return;
    // With one life left, the loss inside hit brings the count to 0 and hides every icon, however
    // many lives there were.
    ValueSystem::GetInstance()->setSecureData(kSlotLives, 1);
    if (hit()) endRun();
}

void MiniGame::endRun() {
    // Set before anything else, so a further hit during the death motion cannot end the run a
    // second time.
    m_state = kStateOver;
    stopRoleAnimation();
    deathMotion();
    flashAndHandOver();
    shake();
    Utility::showHideAds(true);
}

// Stops by tag, so other actions on the figure, such as the blink of the last hit, run on.
void MiniGame::stopRoleAnimation() {
    if (m_pRole) m_pRole->stopActionByTag(kTagRoleAnimation);
}

void MiniGame::jumpOff(float time, float x) {
    // One hop, 400 high, that ends at y -120, below the window's lower edge.
    if (m_pRole) m_pRole->runAction(JumpTo::create(time, Vec2(x, kJumpOffY), kJumpOffHeight, 1));
}

void MiniGame::jumpOff(float time) {
    jumpOff(time, m_visibleOrigin.x + kJumpOffInset);
}

void MiniGame::flashAndHandOver() {
    flash(0, [this](Node* node) { dieOverCB(node); });
}

// White normally, black for reduced motion. It starts with alpha 0, so nothing shows until
// runFlash fades it in.
LayerColor* MiniGame::genFlashLayer() {
    const uint8_t tone = PlayerSettings::isReduceMotion() ? 0 : 255;
    return LayerColor::create(Color4B(tone, tone, tone, 0));
}

// Out of 255: the white flash reaches about 71% cover, the dimming one about 35%.
uint8_t MiniGame::flashPeak() {
    return PlayerSettings::isReduceMotion() ? kDimPeak : kFlashPeak;
}

void MiniGame::flash(float delay, const std::function<void(Node*)>& done) {
    runFlash(delay, kFlashHold, done);
}

void MiniGame::flashOnce() {
    runFlash(0, 0, [](Node* layer) { layer->removeFromParentAndCleanup(true); });
}

// After the delay it fades in for 0.08 s, out for 0.18 s, holds, then calls done: 0.86 s in all
// with kFlashHold, 0.26 s for flashOnce. done receives the flash layer and has to remove it, since
// nothing here does.
void MiniGame::runFlash(float delay, float hold, const std::function<void(Node*)>& done) {
    LayerColor* flash = genFlashLayer();
    if (!flash) return;
    addChild(flash, kZFlash);
    Vector<FiniteTimeAction*> steps;
    if (delay > 0) steps.pushBack(DelayTime::create(delay));
    steps.pushBack(FadeTo::create(0.08f, flashPeak()));
    steps.pushBack(FadeTo::create(0.18f, 0));
    if (hold > 0) steps.pushBack(DelayTime::create(hold));
    steps.pushBack(CallFuncN::create(done));
    flash->runAction(Sequence::create(steps));
}

void MiniGame::shake() {
    // Nothing waits for the shake, so leaving it out moves no frame of the run.
    if (PlayerSettings::isReduceMotion()) return;
    // Moves the whole layer 8 right and 8 down and then back, so during the shake the layer is off
    // its place; the pause prompt makes up for that.
    ActionInterval* push = EaseBounceInOut::create(MoveBy::create(0.08f, Vec2(8, -8)));
    if (ActionInterval* back = push->reverse()) {
        runAction(Sequence::createWithTwoActions(push, back));
    } else {
        runAction(push);
    }
}

void MiniGame::dieOverCB(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
    if (m_bRunRecorded) return;  // left already: no board for a game on its way out
    m_bRunRecorded = true;
    if (m_pScoreLabel) m_pScoreLabel->setVisible(false);
    // The demo mark is written before the board opens, as recordRunIfLeft does before recording,
    // so it describes the run being handed over.
    Global::GetInstance()->m_bDemoRun = m_bDemo;
    Global::GetInstance()->showFinBorder(this);
}

void MiniGame::onExit() {
    recordRunIfLeft();
    Layer::onExit();
}

// Covers leaving between endRun and dieOverCB, when the run is over but no board has come up. A
// run left while still playing is not recorded. The flag also stops a later dieOverCB from opening
// a board.
void MiniGame::recordRunIfLeft() {
    if (m_state != kStateOver || m_bRunRecorded) return;
    m_bRunRecorded = true;
    Global::GetInstance()->m_bDemoRun = m_bDemo;
    Global::GetInstance()->recordRun();
}

void MiniGame::pauseForBackground() {
    // Only a run in play is paused; in the ready and over states there is nothing to hold, and a
    // second call while paused changes nothing.
    if (m_state != kStatePlaying || m_bPaused) return;
    // A prompt from an earlier pause may still wait for its finger to lift.
    if (m_pPausePrompt) {
        m_pPausePrompt->removeFromParentAndCleanup(true);
        m_pPausePrompt = nullptr;
    }
    m_bPaused = true;
    // Comes before the new prompt is added, so the prompt and its listener are not frozen and can
    // take the tap.
    freeze(true);
    // A ready prompt caught in its fade would stay half drawn under the pause's own.
    if (m_pReady && m_pReady->isVisible()) {
        m_pReady->stopAllActions();
        m_pReady->setVisible(false);
    }

    auto* prompt = LayerColor::create(Color4B(0, 0, 0, kPauseDim));
    if (!prompt) prompt = LayerColor::create();
    // the dim and the band from the game's atlas draw in the world's run; only the words are apart
    SpriteFrame* white = SpriteFrameCache::getInstance()->getSpriteFrameByName("game_white.png");
    prompt->setWhiteFrame(white);
    // Where the screen is, whatever the shake left the layer at.
    prompt->setPosition(-getPosition());
    const std::string text = Global::GetInstance()->getString("Game_TapToGoOn");
    if (auto* label =
            LabelTTF::create(text, kPauseFont, kPauseTextSize, Size::ZERO, TextHAlignment::CENTER)) {
        label->enableShadow(Size(3, -3), 1.0f, 0);
        label->setPosition(m_winSize.width * 0.5f, m_winSize.height * 0.5f);
        // A darker band under the words, since white clouds and crowds show through the dim.
        const float bandHeight = kPauseTextSize * 2;
        if (auto* band = LayerColor::create(Color4B(0, 0, 0, kPauseBandDim), m_winSize.width, bandHeight)) {
            band->setPosition(0, m_winSize.height * 0.5f - bandHeight * 0.5f);
            band->setWhiteFrame(white);
            prompt->addChild(band);
        }
        prompt->addChild(label);
    }
    auto* touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // The touch that ends the pause stays the prompt's to its end, so the game never hears of it.
    touches->onTouchBegan = [this](Touch*, Event*) {
        // Once the pause has ended, a second finger is not claimed here and goes on to the game,
        // even while the first still holds the prompt.
        if (!m_bPaused) return false;
        endPause();
        return true;
    };
    auto lifted = [this](Touch*, Event*) {
        // If a new pause has begun before an old finger lifts, the new prompt must stay.
        if (m_bPaused || !m_pPausePrompt) return;
        Node* prompt = m_pPausePrompt;
        // Cleared before the removal, so the member never points at a node that is gone.
        m_pPausePrompt = nullptr;
        prompt->removeFromParentAndCleanup(true);
    };
    touches->onTouchEnded = lifted;
    touches->onTouchCancelled = lifted;
    // Bound to the prompt, so it goes when the prompt is removed, and the prompt's high z puts it
    // ahead of the game's own touch listener.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, prompt);
    addChild(prompt, kZPause);
    m_pPausePrompt = prompt;
}

// The prompt is hidden, not removed: the finger is still down, and the prompt's listener must live
// to receive the rest of that touch.
void MiniGame::endPause() {
    m_bPaused = false;
    if (m_pPausePrompt) m_pPausePrompt->setVisible(false);
    freeze(false);
}

void MiniGame::freeze(bool frozen) {
    for (Node* child : getChildren()) {
        // The prompt is left out both ways, because its listener has to work while everything else
        // stands still.
        if (child != m_pPausePrompt) setTreePaused(child, frozen);
    }
    if (frozen) {
        pause();
    } else {
        resume();
    }
    // The scene steps the physics world.
    if (Node* scene = getParent()) {
        if (frozen) {
            scene->pause();
        } else {
            scene->resume();
        }
    }
}

MiniGame* MiniGame::runningGame() {
    Scene* scene = Director::getInstance()->getRunningScene();
    // During a fade, the scene being faded to, as the headless dump names it.
    if (auto* fade = dynamic_cast<TransitionScene*>(scene)) scene = fade->getInScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren()) {
        // Looks only at direct children of the scene and returns the first game found; a scene
        // without one gives nullptr, which the dump writes as null.
        if (auto* game = dynamic_cast<MiniGame*>(child)) return game;
    }
    return nullptr;
}
