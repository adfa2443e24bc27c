/*
 * Runs a paged carousel by moving one ScrollNode that holds the items, so page p rests at an
 * offset of -p times the page size. onEnter() lays out the items and registers the touch listener,
 * and onExit() undoes both. A drag moves the scroll node directly; its release picks a page,
 * stores it in m_curPage and hands the offset to snapTo(), whose sequence ends in moveEnd(). With
 * looping, m_curPage runs on unwrapped, getCurIndex() maps it to an item, and loopRearrange()
 * moves the neighbours beside that item.
 */
#include "widgets/ScreenLayer.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Log.h"
#include "widgets/ScrollNode.h"

namespace {
constexpr float kSnapDuration = 0.15f;
constexpr float kSnapEaseRate = 0.75f;
// Moves of at most this many points per event (squared) are finger jitter, not a drag.
constexpr float kJitterSquared = 16.0f;
// A release moves two pages at most, so with one item per page three neighbours cover the landing
// page and one beyond it.
constexpr int kLoopNeighbours = 3;
}  // namespace

ScreenLayer* ScreenLayer::create(const pm::Vector<pm::Node*>& items, const pm::Rect& viewRect) {
    return pm::makeAutoreleased<ScreenLayer>(
        [&](ScreenLayer* layer) { return layer->initWithNodes(items, viewRect); });
}

bool ScreenLayer::initWithNodes(const pm::Vector<pm::Node*>& items, const pm::Rect& viewRect) {
    if (!pm::Layer::init() || items.empty()) {
        return false;
    }
    m_winSize = pm::Director::getInstance()->getWinSize();
    // The window width is the default page step; setPageSize() can replace it before the node
    // enters the scene.
    m_pageSize = m_winSize.width;
    m_viewRect = viewRect;
    m_items = items;
    return true;
}

int ScreenLayer::getCurIndex() const {
    int count = static_cast<int>(m_items.size());
    if (count == 0) {
        return m_curPage;
    }
    // The remainder of a negative number is negative in C++, so the count is added and the
    // remainder taken again: page -1 of 5 items gives -1, then 4.
    return ((m_curPage % count) + count) % count;
}

void ScreenLayer::computeSlots() {
    m_slots.clear();
    const int c = m_itemsPerPage;
    const float x = m_viewRect.origin.x, y = m_viewRect.origin.y;
    const float w = m_viewRect.size.width, h = m_viewRect.size.height;
    if (c == 1) {
        m_slots.emplace_back(x + w / 2, y + h / 2);
        return;
    }
    // An even count fills two rows, the first half at three quarters of the height and the rest at
    // one quarter. With 8 items in a view 800 wide, n is 4, so the columns sit 100, 300, 500 and
    // 700 from the left edge.
    const int n = c / 2;
    for (int i = 0; i < c; ++i) {
        float sx = x + w / c + (i % n) * (w / n);
        m_slots.emplace_back(sx, i < n ? y + 0.75f * h : y + 0.25f * h);
    }
}

void ScreenLayer::onEnter() {
    pm::Layer::onEnter();
    const int count = static_cast<int>(m_items.size());
    // Rounds up so that a partly filled last page counts: 17 items at 8 per page give 24 / 8 = 3.
    m_pageCount = static_cast<int16_t>((count + m_itemsPerPage - 1) / m_itemsPerPage);

    m_pScrollNode = ScrollNode::create(m_viewRect);
    addChild(m_pScrollNode);

    computeSlots();
    for (int i = 0; i < count; ++i) {
        pm::Node* item = m_items.at(i);
        pm::Vec2 pos = m_slots[i % m_itemsPerPage];
        // Item 10 at 8 per page takes slot 2 and moves on by one page size.
        float shift = static_cast<float>(i / m_itemsPerPage) * m_pageSize;
        if (m_bVertical) {
            pos.y += shift;
        } else {
            pos.x += shift;
        }
        item->setPosition(pos);
        m_pScrollNode->addChild(item);
    }
    m_pScrollNode->setPosition(0, 0);

    m_pTouchListener = pm::EventListenerTouchOneByOne::create();
    m_pTouchListener->setSwallowTouches(true);
    m_pTouchListener->onTouchBegan = [this](pm::Touch* t, pm::Event* e) { return onTouchBegan(t, e); };
    m_pTouchListener->onTouchMoved = [this](pm::Touch* t, pm::Event* e) { onTouchMoved(t, e); };
    m_pTouchListener->onTouchEnded = [this](pm::Touch* t, pm::Event* e) { onTouchEnded(t, e); };
    m_pTouchListener->onTouchCancelled = [this](pm::Touch* t, pm::Event* e) { onTouchCancelled(t, e); };
    auto* dispatcher = pm::Director::getInstance()->getEventDispatcher();
    // Zero selects scene graph order, where the listener's turn follows the drawing order of this
    // layer.
    if (m_fixedPriority != 0) {
        dispatcher->addEventListenerWithFixedPriority(m_pTouchListener, m_fixedPriority);
    } else {
        dispatcher->addEventListenerWithSceneGraphPriority(m_pTouchListener, this);
    }
}

void ScreenLayer::onExit() {
    pm::Layer::onExit();
    if (m_pTouchListener) {
        pm::Director::getInstance()->getEventDispatcher()->removeEventListener(m_pTouchListener);
        m_pTouchListener = nullptr;
    }
    // A touch left here would make onTouchBegan() refuse every new one after the layer enters
    // again.
    m_pTouch = nullptr;
    // Entering again builds a fresh scroll node, so the items must be free to move into it.
    if (m_pScrollNode) {
        for (pm::Node* item : m_items) {
            if (item->getParent() == m_pScrollNode) {
                // No cleanup, so the items keep their running actions while they are detached;
                // m_items still holds them for the next onEnter().
                m_pScrollNode->removeChild(item, false);
            }
        }
        removeChild(m_pScrollNode, true);
        m_pScrollNode = nullptr;
    }
}

float ScreenLayer::axisPosition() const {
    return m_bVertical ? m_pScrollNode->getPositionY() : m_pScrollNode->getPositionX();
}

bool ScreenLayer::onTouchBegan(pm::Touch* touch, pm::Event*) {
    if (m_pTouch || !m_pScrollNode) {
        return false;
    }
    // A hidden ancestor hides this layer without changing its own flag, so the whole parent chain
    // is checked.
    for (const pm::Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    m_bMoved = false;
    if (!m_viewRect.containsPoint(touch->getLocation())) {
        return false;
    }
    m_pTouch = touch;
    return true;
}

void ScreenLayer::onTouchMoved(pm::Touch* touch, pm::Event*) {
    if (touch != m_pTouch || !m_pScrollNode) {
        return;
    }
    pm::Vec2 d = touch->getLocation() - touch->getPreviousLocation();
    // A trembling finger neither drags nor stops a snap on its way to a page.
    if (d.lengthSquared() <= kJitterSquared) {
        return;
    }
    // This also drops the snap's pending moveEnd(), so an interrupted move makes no callback.
    m_pScrollNode->stopAllActions();
    m_bMoved = true;
    pm::Vec2 pos = m_pScrollNode->getPosition();
    if (m_bVertical) {
        pos.y += d.y;
    } else {
        float dx = d.x;
        const float count = static_cast<float>(m_items.size());
        // With 10 items, one per page and a view 320 wide, this is -9 * 320 = -2880. Below that or
        // above 0, a 20 point drag moves the node by 10.
        const float lowest = -(count - m_itemsPerPage) * (m_viewRect.size.width / m_itemsPerPage);
        if (pos.x > 0 || pos.x < lowest) {
            dx *= 0.5f;  // rubber band outside the first pass of the items
        }
        pos.x += dx;
    }
    m_pScrollNode->setPosition(pos);
    if (m_bLoop) {
        loopRearrange();
    }
}

void ScreenLayer::onTouchEnded(pm::Touch* touch, pm::Event*) {
    if (touch != m_pTouch) {
        return;
    }
    m_pTouch = nullptr;
    // A tap changes no page and lets a snap already under way finish.
    if (!m_bMoved || !m_pScrollNode) {
        return;
    }
    const float P = m_pageSize;
    const int c = m_curPage;
    const float s = axisPosition();
    const float t = -s;
    float target = 0;
    int page = c;
    // Without looping, a drag beyond either end returns to the first or last page. This also keeps
    // the steps of one or two pages below inside the valid range.
    if (!m_bLoop && s > 0) {
        page = 0;
        target = 0;
    } else if (!m_bLoop && s < (1 - m_pageCount) * P) {
        page = m_pageCount - 1;
        target = (1 - m_pageCount) * P;
    } else {
        // A tenth of a page is enough to turn one page, and 1.6 pages turn two. From page 1 with a
        // page size of 320, t above 352 gives page 2 and t above 832 gives page 3; the branch
        // below mirrors this backwards.
        if (t > c * P + 0.1f * P) {
            page = c + 1;
            if (t > (c + 2) * P - 0.4f * P) {
                page = c + 2;
            }
        } else if (t < c * P - 0.1f * P) {
            page = c - 1;
            if (t < (c - 2) * P + 0.4f * P) {
                page = c - 2;
            }
        }
        target = -page * P;
    }
    m_curPage = static_cast<int16_t>(page);
    snapTo(target);
}

void ScreenLayer::onTouchCancelled(pm::Touch* touch, pm::Event*) {
    if (touch != m_pTouch) {
        return;
    }
    m_pTouch = nullptr;
    // A drag cut short goes back to the page it left, so the carousel always rests on a page.
    if (m_bMoved && m_pScrollNode) {
        snapTo(-m_curPage * m_pageSize);
    }
}

// Callers set m_curPage first, because moveEnd() places the neighbours around the page stored by
// then. The other axis goes to 0.
void ScreenLayer::snapTo(float target) {
    pm::Vec2 dest = m_bVertical ? pm::Vec2(0, target) : pm::Vec2(target, 0);
    auto* move = pm::EaseIn::create(pm::MoveTo::create(kSnapDuration, dest), kSnapEaseRate);
    auto* settle = pm::CallFunc::create([this] { moveEnd(); });
    m_pScrollNode->runAction(pm::Sequence::create(move, settle, nullptr));
}

void ScreenLayer::moveEnd() {
    // The target is held as a plain pointer, so it must outlive the moves. It is called before the
    // neighbours are rearranged.
    if (m_pMoveEndTarget && m_moveEndCallback) {
        (m_pMoveEndTarget->*m_moveEndCallback)();
    }
    if (m_bLoop) {
        loopRearrange();
    }
}

void ScreenLayer::gotoNextPage() {
    if (!m_pScrollNode) {
        return;
    }
    // The number is not wrapped here: with looping the offset must keep growing in the same
    // direction, and getCurIndex() finds the item.
    ++m_curPage;
    snapTo(-m_curPage * m_pageSize);
}

void ScreenLayer::gotoPreviousPage() {
    if (!m_pScrollNode) {
        return;
    }
    --m_curPage;
    snapTo(-m_curPage * m_pageSize);
}

void ScreenLayer::setPage(int page) {
    if (!m_pScrollNode) {
        return;
    }
    m_curPage = static_cast<int16_t>(page >= m_pageCount ? m_pageCount - 1 : page);
    const float offset = -m_curPage * m_pageSize;
    m_pScrollNode->setPosition(m_bVertical ? pm::Vec2(0, offset) : pm::Vec2(offset, 0));
    auto logPositions = [this] {
        for (pm::Node* item : m_items) {
            pm::log(pm::LogLevel::Debug, "carousel", "%f, %f", item->getPositionX(), item->getPositionY());
        }
    };
    if (m_bLoop && m_itemsPerPage == 1) {
        // Earlier loops may have moved the current item off its page; bring it back under the view
        // before its neighbours are placed around it.
        pm::Vec2 pos = m_slots[0];
        // Subtracting the offset cancels the scroll. For page 2 with a page size of 320 the offset
        // is -640, so a slot at 160 becomes 800 and shows at 160 again.
        if (m_bVertical) {
            pos.y -= offset;
        } else {
            pos.x -= offset;
        }
        m_items.at(getCurIndex())->setPosition(pos);
    }
    logPositions();
    pm::log(pm::LogLevel::Debug, "carousel", "Separator");
    if (m_bLoop) {
        loopRearrange();
    }
    logPositions();
}

void ScreenLayer::loopRearrange() {
    const int count = static_cast<int>(m_items.size());
    if (count == 0) {
        return;
    }
    const int k = getCurIndex();
    // Neighbours are placed from the current item's own position, so they follow it however many
    // times the pages have looped.
    const float x = m_items.at(k)->getPositionX();
    auto place = [&](int offset) {
        // With 8 items and k at 0, offset -3 gives index 5, placed three page sizes before the
        // current item. From seven items up, the six offsets name six different items.
        int index = ((k + offset) % count + count) % count;
        if (index == k) {
            return;  // the current item never moves
        }
        pm::Node* item = m_items.at(index);
        item->setPositionX(x + offset * m_pageSize);
    };
    for (int i = 1; i <= kLoopNeighbours; ++i) {
        place(i);
    }
    for (int i = 1; i <= kLoopNeighbours; ++i) {
        place(-i);
    }
}
