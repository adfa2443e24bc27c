#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/base/Event.h"
#include "engine/base/EventListener.h"

namespace pm {
class Sprite;
class LabelAtlas;
}  // namespace pm
class WorldWriter;

// The lifecycle every mini-game shares: ready until the first touch, playing, over once the last
// life is lost; score and lives in the save slots with their HUD; hits with a second of
// immunity; the flash and shake that hand the layer to the game-over flow; the back key.
// A game derives from it, gives its settings, composes init from the steps below and writes
// its own update and touch handling.
class MiniGame : public pm::Layer {
public:
    enum {
        kStateReady = 0,
        kStatePlaying = 1,
        kStateOver = 2,
    };

    // Touch handlers a game binds beside began.
    enum {
        kBindMoved = 1,
        kBindEnded = 2,
        kBindCancelled = 4,
    };

    struct tFrameSettings {
        const char* key;   // art prefix and Global::m_roleName
        int roleSlot;      // selected-role slot
        float iconInset;   // role icon from the visible left edge
        float lifeOffset;  // first life icon from the role icon
        int bindings;      // kBind* flags
    };

    // Builds a scene holding a new game layer of type T.
    template <class T>
    static pm::Scene* createSceneOf();
    // A new game layer of type T, auto-released, or null when init fails.
    template <class T>
    static T* createOf();

    ~MiniGame() override;

    // Claims every touch; the first one starts the run.
    virtual bool onTouchBegan(pm::Touch* touch, pm::Event* event);
    virtual void onTouchMoved(pm::Touch*, pm::Event*) {}
    virtual void onTouchEnded(pm::Touch*, pm::Event*) {}
    virtual void onTouchCancelled(pm::Touch*, pm::Event*) {}
    // The back key leaves only once the game is over.
    void onKeyReleased(pm::EventKeyboard::KeyCode key, pm::Event* event);
    // Observer of the score slot.
    void scoreChange(pm::Ref* sender);
    // Hides the icons of lives already lost.
    void refreshLifes();
    // One hit on the player.
    virtual void die();
    // End of the game-over flash: hand over to the score board.
    void dieOverCB(pm::Node* node);

    int32_t getState() const { return m_state; }
    pm::Sprite* getRole() const { return m_pRole; }
    pm::Sprite* getReady() const { return m_pReady; }
    pm::LabelAtlas* getScoreLabel() const { return m_pScoreLabel; }
    const pm::Vector<pm::Sprite*>& getLifeIcons() const { return m_lifeIcons; }
    float getInvincibleTime() const { return m_invincibleTime; }
    const tFrameSettings& getSettings() const { return m_settings; }
    // Lives left (the lives slot).
    static int lives();
    // The run's score (the score slot).
    static int score();

    // Sound effects played since the current game was made, for the headless dump and tests.
    struct tSoundRecord {
        unsigned int frame;  // the frame it was played in, counted from 1
        std::string name;
        float gain;
    };
    static const std::vector<tSoundRecord>& soundLog();
    // The game in the running scene, or null.
    static MiniGame* runningGame();
    // The dump's "game" value: null, or the running game's state, lives, score, role, sounds and
    // world.
    static std::string dumpJson();

protected:
    explicit MiniGame(const tFrameSettings& settings);

    // Steps of init, in the order a game calls them.
    // Layer, banner off, touch listener, per-frame update.
    bool initFrame();
    // Global's role name and index from the selected-role slot.
    void chooseRole();
    // Ready prompt, score and lives reset, role and life icons, score label.
    void initHud();

    // The shared first-touch step; true when it started the run.
    bool startPlaying();
    // Counts the immunity down one frame (holds it at 0 once run out).
    void tickInvincible();
    // One point.
    void addPoint();
    // The last life is gone: game over, the death motion, the flash that hands over, the shake.
    void endRun();
    // The game's own motion on the last life; none by default.
    virtual void deathMotion() {}
    // The HUD's role icon: the role's icon frame unless the game draws it otherwise.
    virtual pm::Sprite* genRoleIcon();
    // The members of the game's own model for the dump's "world"; none by default.
    virtual void dumpWorld(WorldWriter&) const {}

    pm::Size m_winSize;
    pm::Vec2 m_visibleOrigin;
    pm::Size m_visibleSize;

    int32_t m_state = kStateReady;
    pm::Sprite* m_pRole = nullptr;            // child
    pm::Sprite* m_pReady = nullptr;           // child, may be absent
    pm::LabelAtlas* m_pScoreLabel = nullptr;  // child, may be absent
    pm::Vector<pm::Sprite*> m_lifeIcons;      // children, leftmost first
    float m_invincibleTime = 0;

private:
    tFrameSettings m_settings;
    pm::RefPtr<pm::EventListenerKeyboard> m_pKeyListener;
};

template <class T>
T* MiniGame::createOf() {
    T* game = new T();
    if (game->init()) {
        game->autorelease();
        return game;
    }
    delete game;
    return nullptr;
}

template <class T>
pm::Scene* MiniGame::createSceneOf() {
    pm::Scene* scene = pm::Scene::create();
    if (T* layer = createOf<T>()) scene->addChild(layer);
    return scene;
}
