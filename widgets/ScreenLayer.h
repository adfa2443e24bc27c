#pragma once

#include <cstdint>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/base/EventListener.h"
#include "engine/base/Selectors.h"

class ScrollNode;

// A paged carousel dragged with one finger. Items are laid out page by page in a clipping
// ScrollNode; a release snaps to a page with a short eased move, and with looping on the
// neighbours of the current page are moved around it so paging never ends.
// Configure it after create() and before it enters the scene; setPage and the page steps need
// it to be in the running scene.
class ScreenLayer : public pm::Layer {
public:
    // Null when `items` is empty.
    static ScreenLayer* create(const pm::Vector<pm::Node*>& items, const pm::Rect& viewRect);
    bool initWithNodes(const pm::Vector<pm::Node*>& items, const pm::Rect& viewRect);

    void setPageSize(float pageSize) { m_pageSize = pageSize; }
    float getPageSize() const { return m_pageSize; }
    void setFixedPriority(int priority) { m_fixedPriority = priority; }
    void setVertical(bool vertical) { m_bVertical = vertical; }
    void setLoop(bool loop) { m_bLoop = loop; }
    void setItemsPerPage(uint8_t count) { m_itemsPerPage = count > 0 ? count : 1; }
    // Called on the target after every animated move settles (not after setPage).
    void setMoveEndCallback(pm::Ref* target, pm::SEL_CallFunc callback) {
        m_pMoveEndTarget = target;
        m_moveEndCallback = callback;
    }

    // The current page modulo the item count, never negative.
    int getCurIndex() const;
    uint8_t getPage() const { return static_cast<uint8_t>(getCurIndex()); }
    // The unwrapped page, which runs past both ends when looping.
    int getCurPage() const { return m_curPage; }
    int getPageCount() const { return m_pageCount; }
    const std::vector<pm::Vec2>& getSlots() const { return m_slots; }
    const pm::Vector<pm::Node*>& getItems() const { return m_items; }
    ScrollNode* getScrollNode() const { return m_pScrollNode; }
    // True once the tracked touch (or, after its end, the last one) has scrolled the pages.
    bool wasDragged() const { return m_bMoved; }

    // Jumps to a page at once; pages past the end mean the last one. No call-back.
    void setPage(int page);
    void gotoNextPage();
    void gotoPreviousPage();
    // Places the three items after and before the current one beside it.
    void loopRearrange();
    // Settle step at the end of every animated move.
    void moveEnd();

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(pm::Touch* touch, pm::Event* event);
    void onTouchMoved(pm::Touch* touch, pm::Event* event);
    void onTouchEnded(pm::Touch* touch, pm::Event* event);
    void onTouchCancelled(pm::Touch* touch, pm::Event* event);

private:
    float axisPosition() const;
    void snapTo(float target);
    void computeSlots();

    pm::Rect m_viewRect;
    float m_pageSize = 0;
    pm::Size m_winSize;
    int m_fixedPriority = 0;
    ScrollNode* m_pScrollNode = nullptr;
    bool m_bVertical = false;
    bool m_bLoop = false;
    uint8_t m_itemsPerPage = 8;
    int16_t m_pageCount = 10;
    int16_t m_curPage = 0;
    std::vector<pm::Vec2> m_slots;
    pm::Vector<pm::Node*> m_items;
    pm::Ref* m_pMoveEndTarget = nullptr;
    pm::SEL_CallFunc m_moveEndCallback = nullptr;
    pm::Touch* m_pTouch = nullptr;
    bool m_bMoved = false;
    pm::EventListenerTouchOneByOne* m_pTouchListener = nullptr;
};
