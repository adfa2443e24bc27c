// The openers of the store, wheel, story and promotion overlays on the running scene, behind
// Global's showLayer_* calls.
#include "overlays/OverlayOpeners.h"

#include "core/Global.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "overlays/PromoteLayer.h"
#include "overlays/StoreLayer.h"
#include "overlays/StoryLayer.h"
#include "overlays/WheelLayer.h"

using namespace pm;

namespace {

// Only the promotion takes `page`. The result is null for an unknown kind or when a create call
// returns null, and the caller then adds nothing.
Node* makeOverlay(int kind, int page) {
    switch (kind) {
        case kTagOverlayStore:
            return StoreLayer::create();
        case kTagOverlayWheel:
            return WheelLayer::create();
        case kTagOverlayStory:
            return StoryLayer::create();
        case kTagOverlayPromote:
            return createOverlay<PromoteLayer>(page);
        default:
            return nullptr;
    }
}

// The kind serves as both tag and z-order. The tag lookup finds an overlay until it has left the
// scene, its closing motion included, so a second request in that time does nothing. A promotion
// at 102 is drawn over a wheel at 101.
void openOverlay(int kind, int page) {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildByTag(kind)) return;
    if (Node* overlay = makeOverlay(kind, page)) scene->addChild(overlay, kind, kind);
}

}  // namespace

namespace {

class Openers final : public OverlayService {
public:
    void openStore() override { openOverlay(kTagOverlayStore, 0); }
    void openWheel() override { openOverlay(kTagOverlayWheel, 0); }
    void openStory() override { openOverlay(kTagOverlayStory, 0); }
    void openPromote(int page) override { openOverlay(kTagOverlayPromote, page); }
};

}  // namespace

OverlayService& OverlayOpeners::service() {
    // Built on the first call and shared by later ones.
    static Openers openers;
    return openers;
}
