#include "overlays/OverlayLayer.h"

#include "core/Global.h"
#include "core/Utility.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/renderer/TextureCache.h"
#include "widgets/MenuAdvance.h"

using namespace pm;

namespace {
constexpr int kZDimmer = -3;
constexpr uint8_t kDimmerAlpha = 200;
constexpr float kDimmerFadeIn = 0.6f;
constexpr float kDimmerFadeOut = 0.4f;
}  // namespace

OverlayLayer::OverlayLayer(int touchPriority, const std::string& atlas)
    : m_touchPriority(touchPriority), m_atlas(atlas) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    m_pTouchListener = EventListenerTouchOneByOne::create();
    m_pTouchListener->setSwallowTouches(true);
    m_pTouchListener->onTouchBegan = [this](Touch* touch, Event* event) {
        return onTouchBegan(touch, event);
    };
    if (m_touchPriority != 0) {
        dispatcher->addEventListenerWithFixedPriority(m_pTouchListener, m_touchPriority);
    } else {
        dispatcher->addEventListenerWithSceneGraphPriority(m_pTouchListener, this);
    }
    // On the overlay's node, drawn above the screen, so it hears keys before the screen does.
    m_pKeyListener = EventListenerKeyboard::create();
    m_pKeyListener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* event) {
        onKey(key, event, false);
    };
    m_pKeyListener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* event) {
        onKey(key, event, true);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(m_pKeyListener, this);
    if (!m_atlas.empty()) SpriteFrameCache::getInstance()->addSpriteFramesWithFile(m_atlas);
}

OverlayLayer::~OverlayLayer() {
    // A fixed-priority listener is not tied to a node, so cleaning up the layer does not remove
    // it, and its callback holds `this`.
    Director::getInstance()->getEventDispatcher()->removeEventListener(m_pTouchListener);
    if (m_atlas.empty()) return;
    // The children still hold the atlas texture until they go, and then it can be freed with the frames.
    removeAllChildrenWithCleanup(true);
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(m_atlas);
    Director::getInstance()->getTextureCache()->removeUnusedTextures();
}

bool OverlayLayer::initFrame() {
    if (!Layer::init()) return false;
    addDimmer();
    m_pContent = Node::create();
    addChild(m_pContent);
    return true;
}

void OverlayLayer::addDimmer() {
    LayerColor* dimmer = LayerColor::create(Color4B(0, 0, 0, 0));
    addChild(dimmer, kZDimmer, kTagDimmer);
    dimmer->runAction(FadeTo::create(kDimmerFadeIn, kDimmerAlpha));
}

LayerColor* OverlayLayer::getDimmer() const {
    return dynamic_cast<LayerColor*>(getChildByTag(kTagDimmer));
}

void OverlayLayer::slideIn() {
    m_pContent->setPosition(0, -Director::getInstance()->getWinSize().height);
    m_pContent->runAction(Global::GetInstance()->genAction_transition_up());
}

MenuAdvance* OverlayLayer::genMenu(Node* parent) {
    MenuAdvance* menu = MenuAdvance::create();
    menu->setPosition(0, 0);
    // Lower numbers are served first: an overlay at -300 gets its menu at -301.
    menu->m_fixedPriority = m_touchPriority - 1;
    parent->addChild(menu);
    return menu;
}

bool OverlayLayer::onTouchBegan(Touch*, Event*) {
    // Returning true claims the touch, and as the listener swallows, listeners after it do not get
    // it.
    return true;
}

void OverlayLayer::onKey(EventKeyboard::KeyCode key, Event* event, bool released) {
    using Code = EventKeyboard::KeyCode;
    // The screen's menu keys would press its buttons under the overlay.
    if (key == Code::KEY_ENTER || key == Code::KEY_TAB || key == Code::KEY_LEFT_ARROW ||
        key == Code::KEY_RIGHT_ARROW) {
        event->stopPropagation();
        return;
    }
    if (key != Code::KEY_BACK) return;
    // Heard beneath, the key would leave the screen under the overlay: a wheel turning there would
    // go unpaid and its prize could be drawn again. Closing, the overlay still holds it.
    event->stopPropagation();
    if (released && !isClosing()) onBackKey();
}

void OverlayLayer::onBackKey() {
    Utility::playSFX("sfx_swooshing", false, 0.8f, 1.0f);
    backCB(nullptr);
}

// The flag is never cleared, so an overlay that has begun to close cannot be used again.
bool OverlayLayer::beginClose() {
    if (m_bClosing) return false;
    m_bClosing = true;
    return true;
}

void OverlayLayer::fadeOutDimmer() {
    if (LayerColor* dimmer = getDimmer()) dimmer->runAction(FadeTo::create(kDimmerFadeOut, 0));
}

void OverlayLayer::backCB(Ref*) {
    // A second close while sliding out would remove the overlay twice.
    if (!beginClose()) return;
    // The removal is the last step of the content's own sequence, so it waits for the slide to
    // finish.
    m_pContent->runAction(Sequence::createWithTwoActions(Global::GetInstance()->genAction_transition_down(),
                                                         CallFunc::create([this] { action_over(); })));
    fadeOutDimmer();
}

void OverlayLayer::action_over() {
    removeFromParentAndCleanup(true);
}
