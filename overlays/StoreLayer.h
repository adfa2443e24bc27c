// The store: the platform's offer wall and, when one is ready, a rewarded video. The platform
// credits the gold later; the store only opens its services, and rebuilds itself whenever video
// availability changes.
#pragma once

#include <string>
#include <vector>

#include "engine/2d/Menu.h"
#include "overlays/OverlayLayer.h"

class StoreLayer : public OverlayLayer {
public:
    static StoreLayer* create();
    // The live store, or null.
    static StoreLayer* getClassInstance();

    StoreLayer();
    ~StoreLayer() override;
    bool init() override;

    // (Re)builds the buttons; also the observer of video availability.
    void refreshContent(pm::Ref* sender);
    // Opens the offer wall of the sender's tag (the offer-wall button has 0).
    void offerCB(pm::Ref* sender);
    void playVideoCB(pm::Ref* sender);

    MenuAdvance* getMenu() const { return m_pMenu; }
    // Frame names of the buttons shown, in the order they were added.
    const std::vector<std::string>& getButtonFrames() const { return m_buttonFrames; }

private:
    void addButton(const std::string& frame, const pm::ccMenuCallback& callback, const pm::Vec2& at, int tag);

    static StoreLayer* s_pInstance;

    MenuAdvance* m_pMenu = nullptr;  // in the content, rebuilt by refreshContent
    std::vector<std::string> m_buttonFrames;
};
