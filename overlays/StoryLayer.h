// A game's story page: its full-screen picture in the player's language, over the prepare screen,
// with a close button that slides it away.
#pragma once

#include <string>

#include "overlays/OverlayLayer.h"

namespace pm {
class Sprite;
}

class StoryLayer : public OverlayLayer {
public:
    static StoryLayer* create();
    // The live story page, or null.
    static StoryLayer* getClassInstance();
    // "%d_cn.png" or "%d_en.png" of the game index + 1.
    static std::string pictureName(int game);

    StoryLayer();
    ~StoryLayer() override;
    bool init() override;

    MenuAdvance* getMenu() const { return m_pMenu; }
    pm::Sprite* getPicture() const { return m_pPicture; }
    const std::string& getPictureName() const { return m_pictureName; }

private:
    static StoryLayer* s_pInstance;

    MenuAdvance* m_pMenu = nullptr;    // in the content
    pm::Sprite* m_pPicture = nullptr;  // in the content
    std::string m_pictureName;
};
