/*
 * Builds an overlay of up to three buttons: close goes to backCB, the other two hand their taps to
 * Utility. Both init and the video state notification lead to refreshContent, which discards the
 * old buttons and builds new ones from the current state. The static instance pointer, set in the
 * constructor, is how the dump function finds the store and reads its button names.
 */
#include "overlays/StoreLayer.h"

#include "core/Global.h"
#include "core/Utility.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/base/HostHooks.h"
#include "engine/base/NotificationCenter.h"
#include "widgets/MenuAdvance.h"
#include "widgets/MenuItemSpritePro.h"

using namespace pm;

namespace {

constexpr int kTouchPriority = -300;
constexpr int kTagOfferWall = 0;

std::string lang() {
    return Utility::isChinese() ? "_cn.png" : "_en.png";
}

std::string storeDumpJson() {
    StoreLayer* store = StoreLayer::getClassInstance();
    if (!store) return "null";
    std::string out = "{\"buttons\":[";
    // Two frames a and b come out as {"buttons":["a","b"]}; the comma goes before every name but
    // the first.
    const auto& frames = store->getButtonFrames();
    for (size_t i = 0; i < frames.size(); ++i)
        out += (i ? "," : "") + HostHooks::jsonString(frames[i]);
    return out + "]}";
}

}  // namespace

StoreLayer* StoreLayer::s_pInstance = nullptr;

StoreLayer* StoreLayer::create() {
    return createOverlay<StoreLayer>();
}

StoreLayer* StoreLayer::getClassInstance() {
    return s_pInstance;
}

StoreLayer::StoreLayer() : OverlayLayer(kTouchPriority, "store.plist") {
    s_pInstance = this;
    HostHooks::addDumpField("store", &storeDumpJson);
    NotificationCenter::getInstance()->addObserver(this, callfuncO_selector(StoreLayer::refreshContent),
                                                   kNotificationVideoStateChange, nullptr);
}

StoreLayer::~StoreLayer() {
    NotificationCenter::getInstance()->removeObserver(this, kNotificationVideoStateChange);
    // The observer above belongs to this object and is always removed. The pointer and dump field
    // are shared, so if a newer store has taken them over, this one leaves them alone.
    if (s_pInstance != this) return;
    s_pInstance = nullptr;
    HostHooks::removeDumpField("store");
}

bool StoreLayer::init() {
    if (!initFrame()) return false;
    Utility::checkPointsToGold();
    refreshContent(nullptr);
    slideIn();
    return true;
}

// Needs the m_pMenu of the current rebuild. The name is recorded along with the button, so
// m_buttonFrames keeps the order of adding.
void StoreLayer::addButton(const std::string& frame, const ccMenuCallback& callback, const Vec2& at,
                           int tag) {
    MenuItemSpritePro* button = MenuItemSpritePro::create(spriteOrEmpty(frame), callback);
    button->setPosition(at);
    button->setTag(tag);
    m_pMenu->addChild(button);
    m_buttonFrames.push_back(frame);
}

void StoreLayer::refreshContent(Ref*) {
    // The old menu goes with the content's children, so m_pMenu is stale until genMenu replaces it
    // below.
    m_pContent->removeAllChildrenWithCleanup(true);
    m_buttonFrames.clear();
    m_pMenu = genMenu(m_pContent);

    const Size win = Director::getInstance()->getWinSize();
    const float w = win.width, h = win.height;
    addButton(
        "btnclose.png", [this](Ref* sender) { backCB(sender); }, Vec2(w / 2 + 240, h / 2 + 330), -1);
    // Without an available date the store offers nothing but its close button.
    if (!Utility::isDateAvail()) return;

    const Vec2 anchor(w / 2, h / 2 - 30);
    // Alone, the offer button sits on the anchor; with a video the two split around it, at x 200
    // and 480 for a window 640 wide.
    const bool video = Utility::hasVideoAds();
    addButton(
        "storefreecoin1" + lang(), [this](Ref* sender) { offerCB(sender); },
        video ? Vec2(anchor.x - 120, anchor.y) : anchor, kTagOfferWall);
    if (video) {
        addButton(
            "watchvideo" + lang(), [this](Ref* sender) { playVideoCB(sender); },
            Vec2(anchor.x + 160, anchor.y), -1);
    }
}

void StoreLayer::offerCB(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    // A sender that is null or not a node falls back to tag 0.
    Utility::openOfferWall(node ? node->getTag() : kTagOfferWall);
}

void StoreLayer::playVideoCB(Ref*) {
    Utility::showVideo();
}
