// The promotion card of one of the sibling apps: the card opens the app's store page, a small
// close button in its corner lets it fall away. It rises and fades in instead of sliding.
#pragma once

#include <string>

#include "overlays/OverlayLayer.h"

class MenuItemSpritePro;

class PromoteLayer : public OverlayLayer {
public:
    // The live card, or null.
    static PromoteLayer* getClassInstance();
    // "promote_vobi" for page 1, "promote_kranto" for 2, "promote_pellagrin" for any other,
    // with "_cn.png" or "_en.png".
    static std::string cardName(int page);

    explicit PromoteLayer(int page);
    ~PromoteLayer() override;
    bool init() override;

    // Opens the sibling app's store page; the card stays.
    void promoteCB(pm::Ref* sender);
    // The card and its close button fall 50 points while fading out, then realBack.
    void backCB(pm::Ref* sender) override;
    // Removes the overlay from its parent with cleanup.
    void realBack();

    int getPage() const { return m_page; }
    MenuItemSpritePro* getCard() const { return m_pCard; }
    MenuItemSpritePro* getCloseCard() const { return m_pCloseCard; }
    const std::string& getCardName() const { return m_cardName; }

private:
    static PromoteLayer* s_pInstance;

    int m_page = 0;
    MenuItemSpritePro* m_pCard = nullptr;       // in the layer's menu
    MenuItemSpritePro* m_pCloseCard = nullptr;  // in the layer's menu
    std::string m_cardName;
};
