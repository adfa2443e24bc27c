/*
 * Builds a scene with one layer that shows a game's catalogue key and a hint, and that leaves on
 * the back key. createScene makes the layer through create, which runs initWithGame for the given
 * index. After that the layer just waits: releasing the back key hands control to Global, which is
 * asked for the prepare screen.
 */
#include "games/PlaceholderGame.h"

#include <string>

#include "core/Global.h"
#include "core/Utility.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "games/GameCatalogue.h"

using namespace pm;

namespace {
constexpr const char* kFont = "fonts/FZCuYuan-M03S.ttf";
}

Scene* PlaceholderGame::createScene(int gameIndex) {
    Scene* scene = Scene::create();
    // If the layer cannot be made, the scene is still returned, just without a child.
    if (PlaceholderGame* layer = create(gameIndex)) scene->addChild(layer);
    return scene;
}

PlaceholderGame* PlaceholderGame::create(int gameIndex) {
    return pm::makeAutoreleased<PlaceholderGame>(
        [&](PlaceholderGame* layer) { return layer->initWithGame(gameIndex); });
}

bool PlaceholderGame::initWithGame(int gameIndex) {
    if (!Layer::init()) return false;
    m_gameIndex = gameIndex;
    Utility::showHideAds(false);

    const Size win = Director::getInstance()->getWinSize();
    if (LayerColor* backdrop = LayerColor::create(Color4B(40, 44, 60, 255))) addChild(backdrop, -1);

    const tGameInfo* info = GameCatalogue::gameInfo(gameIndex);
    // A null info does not fail the layer; the title then reads "?: coming soon".
    const std::string title = std::string(info ? info->key : "?") + ": coming soon";
    if (LabelTTF* label = LabelTTF::create(title, kFont, 48)) {
        label->setPosition(win.width / 2, win.height / 2 + 40);
        addChild(label);
    }
    if (LabelTTF* hint = LabelTTF::create("Press back to return", kFont, 30)) {
        hint->setPosition(win.width / 2, win.height / 2 - 40);
        addChild(hint);
    }

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = PM_CALLBACK_2(PlaceholderGame::onKeyReleased, this);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void PlaceholderGame::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key == EventKeyboard::KeyCode::KEY_BACK) Global::GetInstance()->toPrepareSceneCB(nullptr);
}
