/*
 * Plays the games through the same touch path a finger uses. BotPilot watches which game is
 * running, makes the bot for its class and steps it once a frame; step() lets the bot look and
 * queue touches, then delivers those that are due. Two views of the finger are kept: m_pressed and
 * m_at as planned, m_down and m_deliveredAt as the view was told. They differ while touches wait
 * in the queue.
 */
#include "games/GameBot.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "games/BaseballGame.h"
#include "games/BirdGame.h"
#include "games/BodyGame.h"
#include "games/CatGame.h"
#include "games/CloudGame.h"
#include "games/EggGame.h"
#include "games/EscapeGame.h"
#include "games/MiniGame.h"
#include "games/NinjaGame.h"
#include "games/PantsGame.h"
#include "games/RaceGame.h"
#include "games/SoapGame.h"
#include "games/ThrowGame.h"

using namespace pm;

// A delay below 1 is raised to 1, since plan() subtracts one from it and a touch cannot be due
// before the current frame.
GameBot::GameBot(MiniGame* game, int delay) : m_game(game), m_delay(std::max(delay, 1)) {}

GameBot::~GameBot() = default;

// A null game fails every cast and so also gives null. A new game class needs its own line here to
// get a bot.
std::unique_ptr<GameBot> GameBot::create(MiniGame* game, int delay) {
    if (auto* g = dynamic_cast<BirdGame*>(game)) return bots::forBird(g, delay);
    if (auto* g = dynamic_cast<PantsGame*>(game)) return bots::forPants(g, delay);
    if (auto* g = dynamic_cast<NinjaGame*>(game)) return bots::forNinja(g, delay);
    if (auto* g = dynamic_cast<EscapeGame*>(game)) return bots::forEscape(g, delay);
    if (auto* g = dynamic_cast<EggGame*>(game)) return bots::forEgg(g, delay);
    if (auto* g = dynamic_cast<CatGame*>(game)) return bots::forCat(g, delay);
    if (auto* g = dynamic_cast<SoapGame*>(game)) return bots::forSoap(g, delay);
    if (auto* g = dynamic_cast<BaseballGame*>(game)) return bots::forBaseball(g, delay);
    if (auto* g = dynamic_cast<CloudGame*>(game)) return bots::forCloud(g, delay);
    if (auto* g = dynamic_cast<BodyGame*>(game)) return bots::forBody(g, delay);
    if (auto* g = dynamic_cast<RaceGame*>(game)) return bots::forRace(g, delay);
    if (auto* g = dynamic_cast<ThrowGame*>(game)) return bots::forThrow(g, delay);
    return nullptr;
}

// Looking comes before delivering, so with a delay of 1 a touch planned now goes out in this same
// step. Once the game is over the bot no longer looks, but touches already queued still go out.
void GameBot::step() {
    ++m_frame;
    if (m_game->getState() != MiniGame::kStateOver) look();
    while (!m_planned.empty() && m_planned.front().due <= m_frame) {
        const tTouch touch = m_planned.front();
        m_planned.pop_front();
        // Only what a finger can do: down when up, moves and up while down.
        if ((touch.kind == Kind::Down) == m_down) continue;
        if (touch.kind == Kind::Down && m_firstTouch == 0) m_firstTouch = m_frame;
        deliver(touch.kind, touch.at);
        m_down = touch.kind != Kind::Up;
        m_deliveredAt = touch.at;
    }
}

void GameBot::stop() {
    m_planned.clear();
    // Lifted where the view last saw the finger; the planned position may belong to moves just
    // discarded.
    if (m_down) deliver(Kind::Up, m_deliveredAt);
    m_down = m_pressed = false;
}

// With a delay of 3, a touch planned in frame 10 is due in frame 12. The delay is fixed and the
// frame count only grows, so the queue stays in due order and step() need only check its front.
// m_at moves on at once, so a second drag builds on the first before either is delivered.
void GameBot::plan(Kind kind, const Vec2& at) {
    m_planned.push_back({m_frame + static_cast<unsigned>(m_delay) - 1, kind, at});
    m_at = at;
}

void GameBot::tap(const Vec2& at) {
    // A held finger is lifted first, because step() drops a Down that comes while the finger is
    // down.
    if (m_pressed) lift();
    plan(Kind::Down, at);
    plan(Kind::Up, at);
}

void GameBot::press(const Vec2& at) {
    // Bots may ask for this every frame while the game is ready; only the first request is queued.
    if (m_pressed) return;
    plan(Kind::Down, at);
    m_pressed = true;
}

void GameBot::drag(const Vec2& by) {
    if (!m_pressed) {
        const Size win = Director::getInstance()->getWinSize();
        // Also sets m_at to the middle, which the move below starts from.
        press(Vec2(0.5f * win.width, 0.5f * win.height));
    }
    plan(Kind::Move, m_at + by);
}

void GameBot::lift() {
    if (!m_pressed) return;
    plan(Kind::Up, m_at);
    m_pressed = false;
}

void GameBot::deliver(Kind kind, const Vec2& at) {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    const Vec2 pixel = view->designToFrame(at);
    const intptr_t ids[] = {kFinger};
    const float xs[] = {pixel.x};
    const float ys[] = {pixel.y};
    switch (kind) {
        case Kind::Down:
            view->handleTouchesBegin(1, ids, xs, ys);
            break;
        case Kind::Move:
            view->handleTouchesMove(1, ids, xs, ys);
            break;
        case Kind::Up:
            view->handleTouchesEnd(1, ids, xs, ys);
            break;
    }
}

BotPilot::BotPilot(int delay, bool demo) : m_delay(delay), m_demo(demo) {}

BotPilot::~BotPilot() {
    if (m_bot) m_bot->stop();
}

void BotPilot::beforeFrame() {
    if (m_handedBack) return;
    MiniGame* running = MiniGame::runningGame();
    // The bot holds a reference to its game, so a new game cannot reuse the old one's address and
    // be mistaken for it. No running game also ends the bot.
    if (m_bot && m_bot->game() != running) {
        m_bot->stop();
        m_bot.reset();
    }
    // A game is taken from its ready prompt only: one the player started stays the player's.
    if (!m_bot && running && running->getState() == MiniGame::kStateReady) {
        m_bot = GameBot::create(running, m_delay);
        if (m_bot && m_demo) running->setDemo(true);
    }
    if (m_bot) m_bot->step();
}

// Lasts for the pilot's whole life: beforeFrame() does nothing from here on.
void BotPilot::handBack() {
    if (m_handedBack) return;
    m_handedBack = true;
    if (m_bot) m_bot->stop();
    m_bot.reset();
}
