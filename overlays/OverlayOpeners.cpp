// Global's openers of the store, wheel, story and promotion overlays on the running scene.
#include "core/Global.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"

using namespace pm;

namespace {

// Tags of the overlay kinds on the running scene (also their z-order).
constexpr int kOverlayStore = 100;
constexpr int kOverlayWheel = 101;
constexpr int kOverlayPromote = 102;
constexpr int kOverlayStory = 103;

// The overlays of the store, wheel, story and promotion are made here once they exist.
Node* makeOverlay(int kind, int page) {
    (void)kind;
    (void)page;
    return nullptr;
}

void openOverlay(int kind, int page) {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildByTag(kind)) return;
    if (Node* overlay = makeOverlay(kind, page)) scene->addChild(overlay, kind, kind);
}

}  // namespace

void Global::showLayer_store() {
    openOverlay(kOverlayStore, 0);
}
void Global::showLayer_wheel() {
    openOverlay(kOverlayWheel, 0);
}
void Global::showLayer_story() {
    openOverlay(kOverlayStory, 0);
}
void Global::showLayer_promote(int page) {
    openOverlay(kOverlayPromote, page);
}
