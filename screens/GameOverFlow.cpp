// The game-over flow behind Global's calls: the title, the gold of the run, the score board and its
// buttons, and the scene changes that leave a game.

#include <cstdio>
#include <string>
#include <vector>

#include "core/Global.h"
#include "core/Slots.h"
#include "core/Utility.h"
#include "core/ValueSystem.h"
#include "core/Wallet.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/Transition.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListener.h"
#include "engine/base/FileUtils.h"
#include "engine/base/GLView.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "games/GameCatalogue.h"
#include "screens/GameOverFlow.h"
#include "screens/HelloWorld.h"
#include "screens/PrepareLayer.h"
#include "widgets/KeyFocus.h"
#include "widgets/MenuAdvance.h"
#include "widgets/MenuItemSpritePro.h"

using namespace pm;

namespace {

constexpr float kSceneFade = 0.6f;
constexpr int kZTitle = 200;
// Above kZTitle, which the button menu shares, so the board draws over both where they overlap.
// kZOnBoard orders only the board's own children.
constexpr int kZBoard = 300;
constexpr int kZOnBoard = 30;

std::string decimal(int value) {
    // Room for the longest 32-bit int, 11 characters with its sign, and the terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    return buf;
}

void addButton(MenuAdvance* menu, const std::string& frame, const ccMenuCallback& callback, const Vec2& at,
               float scale) {
    MenuItemSpritePro* button = MenuItemSpritePro::create(Sprite::createWithSpriteFrameName(frame), callback);
    if (!button) return;
    button->setPosition(at);
    button->setScale(scale);
    menu->addChild(button);
}

// Lives on the game layer and forgets Global's references to it when the layer goes away, so a
// count-up or share that outlives the scene never touches a freed node.
class FlowGuard : public Node {
public:
    static FlowGuard* create(Node* layer) {
        return pm::makeAutoreleased<FlowGuard>([&](FlowGuard* guard) {
            // Set before the guard joins the layer, since the destructor decides by this pointer
            // whether Global's references are its own to clear.
            guard->m_layer = layer;
            guard->init();
        });
    }
    ~FlowGuard() override {
        Global* global = Global::GetInstance();
        // By the time an old layer dies, a newer game over may have put its own layer into Global;
        // those references must stay.
        if (global->m_pGameLayer != m_layer) return;
        // A count-up still scheduled then ticks on nothing and runs out by itself.
        global->m_pGameLayer = nullptr;
        global->m_pBoardScoreLabel = nullptr;
    }

private:
    // Not retained: the layer owns the guard as its child, so a reference back would keep both
    // alive. It is only compared, not followed.
    Node* m_layer = nullptr;
};

// A factory that fails gives an empty scene, so the replacement still has something to show.
Scene* makeScene(Scene* (*factory)()) {
    Scene* scene = factory();
    return scene ? scene : Scene::create();
}

void replaceWithFade(Scene* scene) {
    Director* director = Director::getInstance();
    Scene* fade = TransitionFade::create(kSceneFade, scene);
    // Without a transition the scene is swapped in directly, with no fade.
    director->replaceScene(fade ? fade : scene);
}

}  // namespace

namespace GameOverFlow {

// No view or no width counts as C, which also avoids a division by zero. Examples: 1024 / 768 =
// 1.333 is A, 960 / 640 = 1.5 is B, 1136 / 640 = 1.775 is C.
ScreenBand screenBand() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return ScreenBand::C;
    const Size frame = view->getFrameSize();
    if (frame.width <= 0) return ScreenBand::C;
    const float ratio = frame.height / frame.width;
    if (ratio <= 1.334f) return ScreenBand::A;
    if (ratio < 1.6f) return ScreenBand::B;
    return ScreenBand::C;
}

// The bounds are inclusive and tested in rising order, so 20 gives "e" and 21 gives "d"; zero
// falls to "f". gameOverFin adds ".png" to the letter, so each one needs a sprite frame of that
// name.
const char* medalFor(int score) {
    if (score <= 10) return "f";
    if (score <= 20) return "e";
    if (score <= 30) return "d";
    if (score <= 60) return "c";
    if (score <= 100) return "b";
    if (score <= 200) return "a";
    return "s";
}

}  // namespace GameOverFlow

using Band = GameOverFlow::ScreenBand;

namespace {

Global* global() {
    return Global::GetInstance();
}

// The flow itself; its state is Global's (the board's layer, label, best slot and leaderboard),
// which the games and tests read. A Ref so the scheduler can time its steps.
class Flow final : public pm::Ref, public GameOverService {
public:
    void showFinBorder(Node* node) override;
    void recordRun() override;
    void gameOverFin() override;
    void boardOverFin() override;
    void scoreFinSch(float dt) override;
    void toPrepareScene() override;
    void enterChangeGame() override;
    void showLeaderboard() override;
    void takeScreenShot() override;
    // Shares the camera.png already on disk at once, without taking a new picture.
    void shareScreenShot() override { shareSSSch(0); }

private:
    void shareSSSch(float dt);
    // Tab and Enter over the board's buttons.
    static void addKeyFocus(Node* layer, MenuAdvance* menu);
};

}  // namespace

GameOverService& GameOverFlow::service() {
    // Since it is not released, the callbacks in actions and buttons can capture this without
    // holding a reference.
    static Flow* flow = new Flow;  // lives as long as the program, as Global does
    return *flow;
}

// First step of the flow: the title's action leads to gameOverFin, whose board leads to
// boardOverFin. The later steps find the layer through Global, so it is stored first. With a null
// node nothing is shown and the chain does not start, but the run is still recorded.
void Flow::showFinBorder(Node* node) {
    global()->m_pGameLayer = node;
    const Size win = Director::getInstance()->getWinSize();
    const float w = win.width, h = win.height;
    const Band band = GameOverFlow::screenBand();
    ValueSystem* store = ValueSystem::GetInstance();
    const int score = store->getSecureData(kSlotScore);
    pm::log(pm::LogLevel::Debug, "game", "score board: %d", score);

    Utility::playSFX("sfx_swooshing", false, 0.8f, 1.0f);

    if (node) {
        node->addChild(FlowGuard::create(node));

        // The start height above the centre; the move adds 100, so in band C the title rises from
        // 270 to 370 while it fades in.
        const float c = band == Band::C ? 270 : band == Band::B ? 220 : 190;
        Sprite* title = spriteOrEmpty("gameover.png");
        title->setPosition(w / 2, h / 2 + c);
        title->setOpacity(0);
        node->addChild(title, kZTitle);
        // The easing covers only the move and fade; the board follows 0.1 s after they end, 0.5 s
        // from the start.
        title->runAction(
            Sequence::create(EaseSineOut::create(Spawn::createWithTwoActions(
                                 MoveTo::create(0.4f, Vec2(w / 2, h / 2 + c + 100)), FadeIn::create(0.4f))),
                             DelayTime::create(0.1f), CallFunc::create([this] { gameOverFin(); }), nullptr));
    }

    if (node) {
        const float m = band == Band::C ? 150 : band == Band::B ? 110 : 90;
        Sprite* coins = spriteOrEmpty("coinadd.png");
        coins->setPosition(w / 2, h / 2 + m);
        coins->setOpacity(0);
        // The amount fades in with its plate instead of showing over an empty space.
        coins->setCascadeOpacityEnabled(true);
        node->addChild(coins, kZTitle);
        if (LabelAtlas* amount = global()->genFont_medium(decimal(score))) {
            const Size size = coins->getContentSize();
            amount->setPosition(0.5f * size.width + 12, 0.5f * size.height);
            coins->addChild(amount);
        }
        coins->runAction(EaseSineOut::create(Spawn::createWithTwoActions(
            MoveTo::create(0.4f, Vec2(w / 2, h / 2 + m + 100)), FadeIn::create(0.4f))));
    }

    // Runs now, while gameOverFin waits for the title's action, so the best slot and the
    // new-record flag are set before the board reads them.
    recordRun();
}

void Flow::recordRun() {
    const tGameInfo& game = GameCatalogue::currentGame();
    global()->m_bestSlot = game.bestSlot;
    // The record's own index, so a game out of range gets the fallback record's board too.
    global()->m_leaderboardId = GameCatalogue::leaderboardId(static_cast<int>(&game - kGameInfoTable));

    const int score = ValueSystem::GetInstance()->getSecureData(kSlotScore);
    // Cleared before the demo check, so a demo run does not show the badge of the run before. A
    // demo still gets its slot and leaderboard, but its score is neither recorded nor submitted.
    global()->m_bNewRecord = false;
    if (global()->m_bDemoRun) return;
    global()->m_bNewRecord = Wallet::recordRun(global()->m_bestSlot, score);
    Utility::submitScore(score, global()->m_leaderboardId);
}

// Builds the board below the window's centre and slides it up, with boardOverFin at the end of the
// slide. The layer may have gone since the title started; FlowGuard then left null here and the
// flow stops.
void Flow::gameOverFin() {
    Node* layer = global()->m_pGameLayer;
    if (!layer) return;
    Utility::playSFX("sfx_swooshing", false, 0.8f, 1.0f);

    const Size win = Director::getInstance()->getWinSize();
    ValueSystem* store = ValueSystem::GetInstance();
    const int score = store->getSecureData(kSlotScore);

    Sprite* board = spriteOrEmpty("board.png");
    board->setPosition(win.width / 2, -100);
    layer->addChild(board, kZBoard);

    if (global()->m_bNewRecord) {
        Sprite* badge = spriteOrEmpty("new.png");
        badge->setPosition(290, 104);
        board->addChild(badge, kZOnBoard);
    }

    const float b = GameOverFlow::screenBand() == Band::A ? 20 : 30;
    board->runAction(
        Sequence::createWithTwoActions(MoveTo::create(0.5f, Vec2(win.width / 2, win.height / 2 + b)),
                                       CallFunc::create([this] { boardOverFin(); })));

    if (LabelAtlas* best = global()->genFont_medium(decimal(store->getSecureData(global()->m_bestSlot)))) {
        // Anchored at the right edge, so longer numbers grow to the left and stay in line with the
        // run's score, which uses the same x.
        best->setAnchorPoint(Vec2(1, 0.5f));
        best->setPosition(390, 64);
        board->addChild(best, kZOnBoard);
    }

    // Kept in Global so that scoreFinSch can find it and FlowGuard can clear it. Its tag is the
    // count-up's counter and must start at 0.
    global()->m_pBoardScoreLabel = global()->genFont_medium("0");
    if (global()->m_pBoardScoreLabel) {
        global()->m_pBoardScoreLabel->setTag(0);
        global()->m_pBoardScoreLabel->setAnchorPoint(Vec2(1, 0.5f));
        global()->m_pBoardScoreLabel->setPosition(390, 146);
        board->addChild(global()->m_pBoardScoreLabel, kZOnBoard);
    }

    Sprite* medal = spriteOrEmpty(std::string(GameOverFlow::medalFor(score)) + ".png");
    medal->setPosition(100, 100);
    board->addChild(medal, kZOnBoard);
}

void Flow::boardOverFin() {
    Node* layer = global()->m_pGameLayer;
    if (!layer) return;
    const int score = ValueSystem::GetInstance()->getSecureData(kSlotScore);
    // Zero needs no counting, as the label already reads "0", and it would divide by zero in the
    // interval below.
    if (score > 0) {
        Scheduler* scheduler = Director::getInstance()->getScheduler();
        // Drops a count-up still left from an earlier board, since both would use this same target
        // and selector.
        scheduler->unschedule(schedule_selector(Flow::scoreFinSch), this);
        // The interval shrinks as the score grows, so the steps add up to 0.4 s: a score of 8
        // ticks every 0.05 s, a score of 200 every 0.002 s.
        scheduler->schedule(schedule_selector(Flow::scoreFinSch), this, 0.4f / score,
                            static_cast<unsigned int>(score), 0.0f, false);
    }

    MenuAdvance* menu = MenuAdvance::create();
    // At the origin, so the button positions below are in the layer's own coordinates.
    menu->setPosition(0, 0);
    layer->addChild(menu, kZTitle);

    const Size win = Director::getInstance()->getWinSize();
    const float w = win.width, h = win.height;
    const Band band = GameOverFlow::screenBand();
    const float offset = band == Band::C ? 210 : 170;
    const float scale = band == Band::C ? 1.0f : band == Band::B ? 0.9f : 0.8f;

    addButton(
        menu, "start.png", [this](Ref*) { toPrepareScene(); }, Vec2(w / 2 - 130, h / 2 - offset), scale);
    addButton(
        menu, "rank.png", [this](Ref*) { showLeaderboard(); }, Vec2(w / 2 + 130, h / 2 - offset), scale);

    const float shareOffset = band == Band::C ? 380 : band == Band::B ? 300 : 280;
    // The share button needs a best score above zero, read after this run was recorded, as well as
    // Utility's date check. Without it the menu, and so the key focus, has two buttons.
    if (ValueSystem::GetInstance()->getSecureData(global()->m_bestSlot) > 0 && Utility::isDateAvail()) {
        addButton(
            menu, Utility::isChinese() ? "sharescore_cn.png" : "sharescore_en.png",
            [this](Ref*) { takeScreenShot(); }, Vec2(w / 2, h / 2 - shareOffset), scale);
    }
    addKeyFocus(layer, menu);
}

void Flow::addKeyFocus(Node* layer, MenuAdvance* menu) {
    // The board's buttons in their order, play first; Tab and Enter as on the other screens.
    KeyFocus* focus = KeyFocus::create([menu] {
        // Read from the menu's children rather than a fixed list, so the optional share button is
        // included when present. The order in which boardOverFin adds the buttons is therefore the
        // Tab order.
        std::vector<MenuItem*> buttons;
        for (Node* child : menu->getChildren())
            buttons.push_back(dynamic_cast<MenuItem*>(child));
        return buttons;
    });
    if (!focus) return;
    layer->addChild(focus, kZTitle);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [focus](EventKeyboard::KeyCode key, Event*) {
        if (key == EventKeyboard::KeyCode::KEY_TAB) focus->next();
        if (key == EventKeyboard::KeyCode::KEY_ENTER) focus->press();
    };
    // Bound to the focus node, which the lambda captures as a plain pointer, so the listener
    // belongs to the node it calls.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, focus);
}

void Flow::scoreFinSch(float) {
    if (!global()->m_pBoardScoreLabel) return;
    // The tag counts ticks and the text runs one behind: the first tick writes 0, the second 1,
    // and a score of 8 is reached on the ninth. The tick count limits the run; nothing here
    // compares with the score.
    const int count = global()->m_pBoardScoreLabel->getTag() + 1;
    global()->m_pBoardScoreLabel->setTag(count);
    global()->m_pBoardScoreLabel->setString(decimal(count - 1));
}

void Flow::toPrepareScene() {
    replaceWithFade(makeScene(&PrepareLayer::createScene));
}

void Flow::enterChangeGame() {
    replaceWithFade(makeScene(&HelloWorld::createScene));
}

void Flow::showLeaderboard() {
    // The id is the one recordRun stored for the game just played.
    Utility::showLeaderboard(global()->m_leaderboardId.c_str());
}

// Draws the game layer again into a texture of the window's size, saves it, and leaves the sharing
// to shareSSSch 1.8 s later. Only the layer and its children, the board included, are in the
// picture.
void Flow::takeScreenShot() {
    if (!global()->m_pGameLayer) return;
    const Size win = Director::getInstance()->getWinSize();
    RenderTexture* target = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (!target) return;
    target->begin();
    // Must stay between begin and end, which send the drawing to the texture instead of the
    // screen.
    global()->m_pGameLayer->visit();
    target->end();
    target->saveToFile("camera.png", true);
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    scheduler->schedule(schedule_selector(Flow::shareSSSch), this, 0.0f, 0, 1.8f, false);
}

void Flow::shareSSSch(float) {
    // shareScreenShot calls this directly too, so a delayed share still waiting is cancelled and
    // the picture is not offered twice.
    Director::getInstance()->getScheduler()->unschedule(schedule_selector(Flow::shareSSSch), this);
    // The name must match the one takeScreenShot saves under.
    Utility::shareScreenshot(FileUtils::getInstance()->getWritablePath() + "camera.png");
}
