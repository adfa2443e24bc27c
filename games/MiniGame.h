#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/base/Event.h"
#include "engine/base/EventListener.h"
#include "engine/physics/PhysicsScene.h"
#include "games/Scenery.h"

namespace pm {
class Sprite;
class LabelAtlas;
class LayerColor;
class PhysicsWorld;
}  // namespace pm
class WorldWriter;

// The lifecycle every mini-game shares: ready until the first touch, playing, over once the last
// life is lost; score and lives in the save slots with their HUD; hits with a second of
// immunity; the flash and shake that hand the layer to the game-over flow; the back key.
// A game derives from it, gives its settings, composes init from the steps below, writes its own
// update and touch handling, and overrides only the pieces of a hit or an end of run where it
// departs from the frame.
class MiniGame : public pm::Layer {
public:
    enum {
        kStateReady = 0,
        kStatePlaying = 1,
        kStateOver = 2,
    };
    // One frame of every game's clock: the games step by frames at 60 a second and ignore the
    // elapsed time on purpose, so a run replays the same on any machine.
    static constexpr float kFrameStep = 1.0f / 60;
    // Tag of an obstacle not yet passed, and of one passed and scored (see PassCounter).
    static constexpr int kPipeFresh = PassCounter::kFresh;
    static constexpr int kPipeScored = PassCounter::kScored;

    // A point for every `period` seconds of play, the first after `first`.
    class ScoreClock {
    public:
        ScoreClock() = default;
        ScoreClock(float first, float period) : m_left(first), m_period(period) {}
        // One frame of play; true when a point falls due, and the next period starts.
        bool tick() {
            m_left -= kFrameStep;
            if (m_left >= 0) return false;
            m_left = m_period;
            return true;
        }
        // Seconds to the next point.
        float left() const { return m_left; }

    private:
        float m_left = 0;
        float m_period = 0;
    };

    // A game's HUD settings, named: `tFrameSettings(kGameBird).icon(40, 56)`.
    struct tFrameSettings {
        // Game `game`'s key and selected-role slot from the catalogue, the rest at the defaults.
        explicit tFrameSettings(int game);
        // Role icon from the visible left edge; first life icon from the role icon.
        tFrameSettings& icon(float inset, float firstLifeOffset);
        // Role icon below the visible top.
        tFrameSettings& iconBelowTop(float drop);

        const char* key;  // art prefix and Global::m_roleName
        int roleSlot;     // selected-role slot
        float iconInset = 40;
        float lifeOffset = 56;
        float iconDrop = 34;
    };

    // Builds a scene of type S (a pm::PhysicsScene for a game on the physics world) holding a new
    // game layer of type T.
    template <class T, class S = pm::Scene>
    static pm::Scene* createSceneOf();
    // A new game layer of type T, auto-released, or null when init fails.
    template <class T>
    static T* createOf();

    ~MiniGame() override;

    // Every touch handler is bound; the defaults claim every touch (the first one starts the run)
    // and ignore the rest.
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
    // One hit on the player: nothing unless it can be hit; the hit, then the end of the run when
    // the hit says so.
    virtual void die();
    // End of the game-over flash (null when there is none): hand over to the score board.
    void dieOverCB(pm::Node* node);
    // A run left before its board (the back key in the flash, the app ending) is recorded here.
    void onExit() override;
    // Records a finished run whose board has not come yet; nothing otherwise.
    void recordRunIfLeft();
    // The app went to the background: a run in play freezes under the go-on prompt, and the next
    // touch only takes the prompt away. A ready or finished game stays as it is.
    void pauseForBackground();
    bool isPaused() const { return m_bPaused; }
    // The go-on prompt while paused (null otherwise).
    pm::Node* getPausePrompt() const { return m_bPaused ? m_pPausePrompt : nullptr; }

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
    // The game in the running scene (or the one a fade leads to), or null.
    static MiniGame* runningGame();
    // A demo run, played by a bot for show: its end writes no best score and pays no gold.
    void setDemo(bool demo) { m_bDemo = demo; }
    bool isDemo() const { return m_bDemo; }
    // The members of the game's own model for the dump's "world"; none by default.
    virtual void dumpWorld(WorldWriter&) const {}

protected:
    explicit MiniGame(const tFrameSettings& settings);

    // Steps of init, in the order a game calls them.
    // Layer, banner off, touch listener, per-frame update.
    bool initFrame();
    // Global's role name and index from the selected-role slot.
    void chooseRole();
    // Global's figure for the current role (see Global::genRole), or an empty sprite: never null.
    pm::Sprite* genRoleOrEmpty(float delay, bool shadow = false);
    // Ready prompt, score and lives reset, role and life icons, score label.
    void initHud();

    // The shared first-touch step; true when it started the run.
    bool startPlaying();
    // Counts the immunity down one frame (holds it at 0 once run out).
    void tickInvincible();
    // One point.
    void addPoint();
    // A point and its sound for each obstacle passed.
    void scorePasses(int passes, const char* sound, float gain);
    // The physics world of the scene holding this layer, or null.
    pm::PhysicsWorld* getPhysicsWorld() const;
    // Two copies of a picture as far apart as the window is long along `axis`.
    TwinStrip windowStrip(ScrollAxis axis) const;
    // How a background picture, or each piece of a strip, is drawn.
    struct tPictureArt {
        float scale = 1;
        bool smooth = false;
        pm::Vec2 anchor = pm::Vec2(0.5f, 0.5f);
    };
    // The window strip of `frame` along `axis`, added at `z`: `first` at `at`, `second` laid beyond it.
    // One picture of `frame` at `at`, added at `z`.
    pm::Sprite* genPicture(const std::string& frame, const pm::Vec2& at, int z, const tPictureArt& art);
    void genStrip(ScrollAxis axis, const std::string& frame, const pm::Vec2& at, int z,
                  const tPictureArt& art, pm::Sprite*& first, pm::Sprite*& second);

    // The pieces of a hit, in the frame's order. A game overrides the ones it does differently.
    // Whether a hit counts now: not once over, nor while immune.
    virtual bool canBeHit() const;
    // The hit itself; true when it took the last life. Sound, blink, one life, then survive().
    virtual bool hit();
    virtual void hitSound();
    // Six blinks in 0.6 s on the figure.
    virtual void hitBlink();
    // One life off and its icon hidden; the lives left.
    int loseLife();
    // A life is left: a second of immunity by default (a revive, where the game has one).
    virtual void survive();
    // A hit that ends the run whatever the lives and the immunity (a struck bomb); nothing once
    // the run is over.
    void dieOutright();

    // The pieces of the end of the run, in the frame's order: the state, the figure's animation
    // stopped, the death motion, the flash that hands over, the shake, the banner.
    void endRun();
    virtual void stopRoleAnimation();
    // The game's own motion on the last life; none by default.
    virtual void deathMotion() {}
    // The usual death motion: the figure leaps and falls off the bottom of the screen in `time`,
    // coming down at `x`, or just inside the visible left edge.
    void jumpOff(float time, float x);
    void jumpOff(float time);
    // The white flash, then dieOverCB 0.86 s after the hit.
    virtual void flashAndHandOver();
    virtual void shake();
    // The white flash alone, after `delay`, calling `done` with the flash layer at its end.
    void flash(float delay, const std::function<void(pm::Node*)>& done);
    // The flash of a hit that hands nothing over: gone as soon as it has faded.
    void flashOnce();
    // The flash's layer, still transparent, and the opacity it peaks at: white, or a short dim
    // when the player asked for calmer motion.
    static pm::LayerColor* genFlashLayer();
    static uint8_t flashPeak();

    // The HUD's role icon: the role's icon frame unless the game draws it otherwise.
    virtual pm::Sprite* genRoleIcon();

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
    // The flash held `hold` seconds once faded before `done`.
    void runFlash(float delay, float hold, const std::function<void(pm::Node*)>& done);

    tFrameSettings m_settings;
    pm::RefPtr<pm::EventListenerKeyboard> m_pKeyListener;
    bool m_bRunRecorded = false;  // by the board or on leaving: once per run
    bool m_bDemo = false;

    // The pause: the world and its scene stopped, the prompt in front taking the touch that ends it.
    void endPause();
    void freeze(bool frozen);
    pm::Node* m_pPausePrompt = nullptr;  // child from the pause until the touch that ended it lifts
    bool m_bPaused = false;
};

template <class T>
T* MiniGame::createOf() {
    return pm::makeAutoreleased<T>(&T::init);
}

template <class T, class S>
pm::Scene* MiniGame::createSceneOf() {
    pm::Scene* scene = S::create();
    if (!scene) return nullptr;
    if (T* layer = createOf<T>()) scene->addChild(layer);
    return scene;
}
