// A player made of code: each frame it looks at its game's state as the last frame left it and
// answers with the touches a player's finger would make, through the view, a given number of
// frames later. One bot per game class, beside it (games/XBot.cpp); it reads only the game's
// state and its class's constants.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

class MiniGame;

class GameBot {
public:
    // Frames from what the bot sees to its touch reaching the game: one is the touch that comes
    // before the next frame, as a player's answer to the picture just drawn.
    static constexpr int kDefaultDelay = 1;
    // The bot's finger, apart from the ones a player's device numbers from 0.
    static constexpr intptr_t kFinger = 0x5b07;

    virtual ~GameBot();
    GameBot(const GameBot&) = delete;
    GameBot& operator=(const GameBot&) = delete;

    // The bot for the game's class (each game has one), or null for a game without.
    static std::unique_ptr<GameBot> create(MiniGame* game, int delay = kDefaultDelay);

    // Before a frame's input: looks, plans, and hands the view the touches due in this frame.
    void step();
    // Lifts a finger still down and forgets what was planned.
    void stop();

    MiniGame* game() const { return m_game.get(); }
    int delay() const { return m_delay; }
    // Frames stepped so far; the first is 1.
    unsigned frames() const { return m_frame; }
    // The frame of the first touch, 0 before it.
    unsigned firstTouchFrame() const { return m_firstTouch; }

protected:
    GameBot(MiniGame* game, int delay);

    // Decides from the game as it stands; the touches asked for reach it `delay()` frames on.
    virtual void look() = 0;

    // A finger down and up again in one frame, at a point of the design (origin bottom left).
    void tap(const pm::Vec2& at);
    // The finger down, held until lift().
    void press(const pm::Vec2& at);
    // The finger held moves by `by` (pressed at the middle of the window first when it is not down).
    void drag(const pm::Vec2& by);
    void lift();
    // Whether the finger is down, or will be once what is planned has been delivered.
    bool isPressed() const { return m_pressed; }
    // Where the finger will be once what is planned has been delivered.
    pm::Vec2 fingerAt() const { return m_at; }
    // How far the finger will move in what is planned but not delivered yet.
    pm::Vec2 pendingMove() const { return m_down ? m_at - m_deliveredAt : pm::Vec2(); }
    // Nothing planned that has not reached the game yet.
    bool idle() const { return m_planned.empty(); }

private:
    enum class Kind { Down, Move, Up };
    struct tTouch {
        unsigned due;
        Kind kind;
        pm::Vec2 at;
    };
    void plan(Kind kind, const pm::Vec2& at);
    static void deliver(Kind kind, const pm::Vec2& at);

    pm::RefPtr<MiniGame> m_game;
    int m_delay;
    unsigned m_frame = 0;
    unsigned m_firstTouch = 0;
    bool m_pressed = false;  // as planned
    bool m_down = false;     // as delivered
    pm::Vec2 m_at;           // as planned
    pm::Vec2 m_deliveredAt;
    std::deque<tTouch> m_planned;
};

// What a host runs to let the game play itself: whichever game is running gets its bot from the
// ready prompt on, until the run is over or the player takes over. A demo's runs write no best
// score and pay no gold.
class BotPilot {
public:
    explicit BotPilot(int delay = GameBot::kDefaultDelay, bool demo = false);
    ~BotPilot();

    // Before each frame's input.
    void beforeFrame();
    // The player's touch or key: the bot lets go and plays no more runs.
    void handBack();
    bool isFlying() const { return !m_handedBack; }
    // The bot of the game now running, if any.
    GameBot* bot() const { return m_bot.get(); }

private:
    int m_delay;
    bool m_demo;
    bool m_handedBack = false;
    std::unique_ptr<GameBot> m_bot;
};

// A bot typed for its game's class.
template <class T>
class BotOf : public GameBot {
public:
    BotOf(T* game, int delay) : GameBot(game, delay), m_typed(game) {}

protected:
    T& play() const { return *m_typed; }

private:
    T* m_typed;  // the same object as game()
};

class BirdGame;
class PantsGame;
class NinjaGame;
class EscapeGame;
class EggGame;
class CatGame;
class SoapGame;
class BaseballGame;
class CloudGame;
class BodyGame;
class RaceGame;
class ThrowGame;

// Each game's bot, in the game's own bot file.
namespace bots {
std::unique_ptr<GameBot> forBird(BirdGame* game, int delay);
std::unique_ptr<GameBot> forPants(PantsGame* game, int delay);
std::unique_ptr<GameBot> forNinja(NinjaGame* game, int delay);
std::unique_ptr<GameBot> forEscape(EscapeGame* game, int delay);
std::unique_ptr<GameBot> forEgg(EggGame* game, int delay);
std::unique_ptr<GameBot> forCat(CatGame* game, int delay);
std::unique_ptr<GameBot> forSoap(SoapGame* game, int delay);
std::unique_ptr<GameBot> forBaseball(BaseballGame* game, int delay);
std::unique_ptr<GameBot> forCloud(CloudGame* game, int delay);
std::unique_ptr<GameBot> forBody(BodyGame* game, int delay);
std::unique_ptr<GameBot> forRace(RaceGame* game, int delay);
std::unique_ptr<GameBot> forThrow(ThrowGame* game, int delay);
}  // namespace bots
