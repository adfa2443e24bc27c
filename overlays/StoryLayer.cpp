/*
 * Shows one picture chosen by the current game and the language, with a close button above it. The
 * constructor publishes the instance and a dump field; init then fills the content and slides it
 * in. The dump reports the picture name that init stored, or null when no story page is live.
 */
#include "overlays/StoryLayer.h"

#include <cstdio>

#include "core/Global.h"
#include "core/Utility.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/base/HostHooks.h"
#include "widgets/MenuAdvance.h"
#include "widgets/MenuItemSpritePro.h"

using namespace pm;

namespace {

constexpr int kTouchPriority = -200;
constexpr float kPictureScale = 2.0f;
// Above the picture, which fills the screen.
constexpr int kZMenu = 1;
const Rect kHitMargin(-16, -16, 16, 16);

std::string storyDumpJson() {
    StoryLayer* story = StoryLayer::getClassInstance();
    if (!story) return "null";
    return "{\"picture\":" + HostHooks::jsonString(story->getPictureName()) + "}";
}

}  // namespace

StoryLayer* StoryLayer::s_pInstance = nullptr;

StoryLayer* StoryLayer::create() {
    return createOverlay<StoryLayer>();
}

StoryLayer* StoryLayer::getClassInstance() {
    return s_pInstance;
}

std::string StoryLayer::pictureName(int game) {
    char name[32];
    // Game 0 gives "1_cn.png" in Chinese and "1_en.png" otherwise. The longest int plus this
    // suffix still fits in the 32 bytes.
    std::snprintf(name, sizeof name, Utility::isChinese() ? "%d_cn.png" : "%d_en.png", game + 1);
    return name;
}

StoryLayer::StoryLayer() : OverlayLayer(kTouchPriority, "") {
    s_pInstance = this;
    HostHooks::addDumpField("story", &storyDumpJson);
}

StoryLayer::~StoryLayer() {
    // A page that has been replaced by a newer one must not clear the newer one's pointer or dump
    // field.
    if (s_pInstance != this) return;
    s_pInstance = nullptr;
    HostHooks::removeDumpField("story");
}

bool StoryLayer::init() {
    if (!initFrame()) return false;
    const Size win = Director::getInstance()->getWinSize();

    m_pMenu = genMenu(m_pContent);
    // The picture joins the content after the menu, so without the higher order it would be drawn
    // over the close button.
    m_pMenu->setLocalZOrder(kZMenu);
    m_pMenu->m_touchMargin = kHitMargin;
    MenuItemSpritePro* close =
        MenuItemSpritePro::create(spriteOrEmpty("btnclose.png"), [this](Ref* sender) { backCB(sender); });
    close->setPosition(win.width / 2 + 240, win.height / 2 + 330);
    m_pMenu->addChild(close);

    // The game is read once, here; a later change of m_curGame does not alter an open page.
    m_pictureName = pictureName(Global::GetInstance()->m_curGame);
    m_pPicture = spriteOrEmpty(m_pictureName);
    m_pPicture->setScale(kPictureScale);
    m_pPicture->setPosition(win.width / 2, win.height / 2);
    m_pContent->addChild(m_pPicture);

    slideIn();
    return true;
}
