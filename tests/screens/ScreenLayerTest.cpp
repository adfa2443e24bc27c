/*
 * Checks a carousel of pages moved by dragging: where a release settles, what happens at the ends
 * with and without looping, which touches it takes, and how it lays out and clips its items. Tests
 * build it with makeCarousel() or by hand, send touches through the fixture, and let frames pass
 * so that the snap can finish. The main measure is the scroll node's x, which rests at minus the
 * page number times the page width. The counter shows whether the move-end callback ran.
 */
#include <gtest/gtest.h>

#include "ScreenTestSupport.h"
#include "engine/2d/Layer.h"
#include "engine/base/Director.h"
#include "widgets/ScreenLayer.h"
#include "widgets/ScrollNode.h"

namespace {

constexpr float kW = 640;
constexpr float kH = 1136;

// A Ref, because callfunc_selector callbacks are called on a Ref target.
class SettleCounter : public pm::Ref {
public:
    void settled() { ++count; }
    int count = 0;
};

class ScreenLayerTest : public screentest::DirectorTest {
protected:
    // A carousel of `count` empty pages over the window, optionally looping, in a running scene.
    ScreenLayer* makeCarousel(int count, bool loop) {
        freshStage();
        pm::Vector<pm::Node*> items;
        for (int i = 0; i < count; ++i) {
            auto* page = pm::Node::create();
            page->setTag(i);
            items.pushBack(page);
        }
        auto* layer = ScreenLayer::create(items, pm::Rect(0, 0, kW, kH));
        // Page size, items per page and looping are set before the layer enters the running scene,
        // since entering is when the scroll node is built.
        layer->setPageSize(kW);
        layer->setItemsPerPage(1);
        layer->setLoop(loop);
        layer->setMoveEndCallback(&m_counter, callfunc_selector(SettleCounter::settled));
        auto* scene = pm::Scene::create();
        scene->addChild(layer);
        runScene(scene);
        return layer;
    }

    // Drags leftwards by `pages` page widths in 16-point moves and lets the snap finish.
    void swipePages(float pages) {
        const float distance = pages * kW;
        // Moves of 16 points are large enough to scroll, unlike the 3-point moves tested below.
        // Half a page is 320 points, or 20 moves; a very short drag still gets one.
        const int steps = std::max(1, static_cast<int>(std::abs(distance) / 16));
        // Start near the edge the finger moves away from, inside the view.
        const float startX = distance > 0 ? kW - 20 : 20;
        drag(pm::Vec2(startX, kH / 2), pm::Vec2(startX - distance, kH / 2), steps);
        advance(0.3f);
    }

    float scrollX(ScreenLayer* layer) { return layer->getScrollNode()->getPositionX(); }

    SettleCounter m_counter;
};

TEST_F(ScreenLayerTest, CreateWithoutItemsFails) {
    EXPECT_EQ(ScreenLayer::create(pm::Vector<pm::Node*>(), pm::Rect(0, 0, kW, kH)), nullptr);
}

TEST_F(ScreenLayerTest, ReleaseSnapsByTheTenthAndOnePointSixRules) {
    struct Case {
        float pages;
        int expectedPage;
    };
    // From page 1: pages dragged and the page the release settles on.
    const Case cases[] = {{0.05f, 1}, {0.15f, 2},  {0.95f, 2}, {1.55f, 2},
                          {1.7f, 3},  {-0.05f, 1}, {-0.15f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        ScreenLayer* layer = makeCarousel(8, false);
        layer->setPage(1);  // room on both sides
        // The counter belongs to the fixture and would otherwise carry over from the previous
        // case.
        m_counter.count = 0;
        swipePages(c.pages);
        EXPECT_EQ(layer->getCurPage(), c.expectedPage);
        EXPECT_FLOAT_EQ(scrollX(layer), -c.expectedPage * kW);
        // One call per release, even when the carousel springs back to the page it came from.
        EXPECT_EQ(m_counter.count, 1);
    }
}

TEST_F(ScreenLayerTest, AtMostTwoPagesPerRelease) {
    ScreenLayer* layer = makeCarousel(8, false);
    swipePages(3.5f);
    // The finger covers three and a half pages, but a release from page 0 goes no further than
    // page 2.
    EXPECT_EQ(layer->getCurPage(), 2);
}

TEST_F(ScreenLayerTest, SlowDragOfSmallStepsDoesNotScroll) {
    ScreenLayer* layer = makeCarousel(8, false);
    down(pm::Vec2(500, 500));
    // The finger travels 300 points in all, nearly half a page, but each move is only 3 points.
    // Small moves are not added up, so nothing scrolls and no snap follows.
    for (int i = 1; i <= 100; ++i) {
        move(pm::Vec2(500 - 3.0f * i, 500));
    }
    up(pm::Vec2(200, 500));
    advance(0.3f);
    EXPECT_FLOAT_EQ(scrollX(layer), 0);
    EXPECT_EQ(layer->getCurPage(), 0);
    EXPECT_EQ(m_counter.count, 0);
}

TEST_F(ScreenLayerTest, EveryTouchLeavesTheCarouselOnAPage) {
    struct Case {
        const char* name;
        bool cancel;  // the second touch is cancelled instead of lifted
        float step;   // its moves, in points
    };
    // A trembling finger during the snap, and a drag cut short by a cancel.
    const Case cases[] = {
        {"jitter then lift", false, 3}, {"jitter then cancel", true, 4}, {"drag then cancel", true, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenLayer* layer = makeCarousel(8, false);
        drag(pm::Vec2(kW - 20, kH / 2), pm::Vec2(kW - 20 - 0.5f * kW, kH / 2), 10);
        // A single frame, so that the second touch lands while the snap is still moving the pages.
        advance(1.0f / 60);  // the snap has begun
        down(pm::Vec2(300, 300), 2);
        for (int i = 1; i <= 6; ++i) {
            // Odd moves go right by the step and even ones return to 300, so after six moves the
            // finger is back where it started.
            move(pm::Vec2(300 + (i % 2 ? c.step : 0), 300), 2);
            advance(1.0f / 60);
        }
        if (c.cancel) {
            cancel(pm::Vec2(300, 300), 2);
        } else {
            up(pm::Vec2(300, 300), 2);
        }
        advance(0.5f);
        // Which page it ends on is left open; the rule is only that it does not rest between two.
        EXPECT_FLOAT_EQ(scrollX(layer), -layer->getCurPage() * kW);
    }
}

TEST_F(ScreenLayerTest, TapChangesNothingAndCallsNoCallback) {
    ScreenLayer* layer = makeCarousel(8, false);
    tap(pm::Vec2(300, 300));
    advance(0.3f);
    EXPECT_EQ(layer->getCurPage(), 0);
    EXPECT_FLOAT_EQ(scrollX(layer), 0);
    // Unlike a short drag that springs back, a touch that never moves makes no callback.
    EXPECT_EQ(m_counter.count, 0);
}

TEST_F(ScreenLayerTest, WithoutLoopingTheEndsHoldAndPullBack) {
    ScreenLayer* layer = makeCarousel(3, false);
    // Half a page is well over the tenth that would change the page, so only the end of the row
    // holds it at page 0.
    swipePages(-0.5f);  // past the first page
    EXPECT_EQ(layer->getCurPage(), 0);
    EXPECT_FLOAT_EQ(scrollX(layer), 0);
    layer->setPage(2);
    swipePages(0.6f);  // past the last page
    EXPECT_EQ(layer->getCurPage(), 2);
    EXPECT_FLOAT_EQ(scrollX(layer), -2 * kW);
}

TEST_F(ScreenLayerTest, DragPastTheFirstPageIsHalved) {
    ScreenLayer* layer = makeCarousel(3, false);
    down(pm::Vec2(100, 500));
    move(pm::Vec2(120, 500));  // from x 0: full step
    move(pm::Vec2(140, 500));  // from x 20 (> 0): half step
    // 20 from the first move and half of 20 from the second.
    EXPECT_FLOAT_EQ(scrollX(layer), 30);
    up(pm::Vec2(140, 500));
}

TEST_F(ScreenLayerTest, SetPagePastTheEndMeansTheLastPage) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        ScreenLayer* layer = makeCarousel(8, loop);
        layer->setPage(20);
        // Page 20 is held to the last of eight, not wrapped to 20 % 8 = 4, even when looping.
        EXPECT_EQ(layer->getCurPage(), 7);
        EXPECT_FLOAT_EQ(scrollX(layer), -7 * kW);
        EXPECT_EQ(m_counter.count, 0);  // setPage never calls back
    }
}

TEST_F(ScreenLayerTest, LoopingPreviousStepsWrapTheIndex) {
    ScreenLayer* layer = makeCarousel(8, true);
    for (int i = 0; i < 3; ++i) {
        layer->gotoPreviousPage();
        advance(0.2f);
    }
    // When looping, the page number runs on without wrapping and only the index wraps: three steps
    // back from 0 give page -3 and index -3 + 8 = 5.
    EXPECT_EQ(layer->getCurPage(), -3);
    EXPECT_EQ(layer->getCurIndex(), 5);
    EXPECT_EQ(layer->getPage(), 5);
    EXPECT_EQ(m_counter.count, 3);
}

// The current item stays under the view and its neighbours stand one, two and three pages away.
void expectNeighbours(ScreenLayer* layer) {
    const auto& items = layer->getItems();
    const int n = static_cast<int>(items.size());
    const int k = layer->getCurIndex();
    const float x = items.at(k)->getPositionX();
    // An item's x is relative to the scroll node, so adding the node's x gives its place in the
    // window, which must be the centre, 320.
    EXPECT_FLOAT_EQ(x + layer->getScrollNode()->getPositionX(), kW / 2);
    // Three items on each side and the current one make seven, so this needs at least seven items;
    // with fewer, one item would be expected in two places.
    for (int d = 1; d <= 3; ++d) {
        EXPECT_FLOAT_EQ(items.at((k + d) % n)->getPositionX(), x + d * kW) << "item +" << d;
        // In C++ the remainder of a negative number is negative, hence the added n: for k = 1, d =
        // 3, n = 8, -2 becomes 6.
        EXPECT_FLOAT_EQ(items.at(((k - d) % n + n) % n)->getPositionX(), x - d * kW) << "item -" << d;
    }
}

TEST_F(ScreenLayerTest, LoopingSwipePastTheLastItemReachesTheFirst) {
    ScreenLayer* layer = makeCarousel(8, true);
    layer->setPage(7);
    expectNeighbours(layer);
    swipePages(0.5f);
    // The page goes on to 8 instead of jumping back to 0, and 8 % 8 gives item 0. The next swipe
    // makes it page 9, item 1.
    EXPECT_EQ(layer->getCurPage(), 8);
    EXPECT_EQ(layer->getCurIndex(), 0);
    expectNeighbours(layer);
    swipePages(0.5f);
    EXPECT_EQ(layer->getCurIndex(), 1);
    expectNeighbours(layer);
    // And back the other way past the first.
    for (int i = 0; i < 3; ++i) {
        swipePages(-0.5f);
    }
    // Three pages back from page 9 is page 6, passing item 0 on the way.
    EXPECT_EQ(layer->getCurIndex(), 6);
    expectNeighbours(layer);
}

TEST_F(ScreenLayerTest, SetPageAfterLoopingShowsTheItemAgain) {
    ScreenLayer* layer = makeCarousel(8, true);
    layer->setPage(7);
    swipePages(0.5f);
    swipePages(0.5f);  // page 9: item 1 far to the right of its first place
    // Item 1 now stands under page 9, at 9 * 640 + 320 = 6080. Jumping to page 1 must bring the
    // item, its neighbours and the scroll node together again.
    layer->setPage(1);
    expectNeighbours(layer);
}

TEST_F(ScreenLayerTest, SecondFingerIsIgnoredWhileOneIsTracked) {
    ScreenLayer* layer = makeCarousel(8, false);
    down(pm::Vec2(600, 500), 1);
    down(pm::Vec2(300, 500), 2);
    move(pm::Vec2(250, 500), 2);
    EXPECT_FLOAT_EQ(scrollX(layer), 0);
    move(pm::Vec2(560, 500), 1);
    // Only the first finger's 600 to 560 counts; the second finger's 50 points add nothing.
    EXPECT_FLOAT_EQ(scrollX(layer), -40);
    up(pm::Vec2(250, 500), 2);
    up(pm::Vec2(560, 500), 1);
}

TEST_F(ScreenLayerTest, TouchesOutsideTheViewAreNotTaken) {
    pm::Vector<pm::Node*> items{pm::Node::create(), pm::Node::create()};
    auto* layer = ScreenLayer::create(items, pm::Rect(0, 300, kW, 400));
    auto* scene = pm::Scene::create();
    scene->addChild(layer);
    runScene(scene);
    // The view covers y from 300 to 700, so this drag at y 100 runs below it. Its 25-point moves
    // would be large enough to scroll inside the view.
    drag(pm::Vec2(600, 100), pm::Vec2(100, 100), 20);
    EXPECT_FLOAT_EQ(layer->getScrollNode()->getPositionX(), 0);
}

TEST_F(ScreenLayerTest, SlotsOfAMultiItemPage) {
    pm::Vector<pm::Node*> items;
    for (int i = 0; i < 10; ++i) {
        items.pushBack(pm::Node::create());
    }
    auto* layer = ScreenLayer::create(items, pm::Rect(0, 0, 800, 400));
    layer->setItemsPerPage(4);
    layer->setPageSize(800);
    auto* scene = pm::Scene::create();
    scene->addChild(layer);
    runScene(scene);
    // Ten items at four a page fill two pages and leave two items for a third.
    EXPECT_EQ(layer->getPageCount(), 3);
    const auto& slots = layer->getSlots();
    ASSERT_EQ(slots.size(), 4u);
    // Four slots split the 800 by 400 page into cells of 400 by 200, with each slot at a cell's
    // centre. They run left to right from the top row, which has the larger y.
    EXPECT_EQ(slots[0], pm::Vec2(200, 300));
    EXPECT_EQ(slots[1], pm::Vec2(600, 300));
    EXPECT_EQ(slots[2], pm::Vec2(200, 100));
    EXPECT_EQ(slots[3], pm::Vec2(600, 100));
    // 5 / 4 is page 1 and 5 % 4 is slot 1, so x is 800 + 600.
    EXPECT_EQ(items.at(5)->getPosition(), pm::Vec2(1400, 300));  // page 1, slot 1
}

TEST_F(ScreenLayerTest, ScissorBoxFollowsTheFrameScale) {
    setFrameSize(960, 1704);  // 1.5 x the design
    pm::Vector<pm::Node*> items{pm::Node::create()};
    auto* layer = ScreenLayer::create(items, pm::Rect(10, 21, 300, 401));
    auto* scene = pm::Scene::create();
    scene->addChild(layer);
    runScene(scene);
    // The scissor box is recorded while a frame is drawn, so one frame has to run first.
    step();
    const auto& stats = m_backend->getLastFrameStats();
    ASSERT_EQ(stats.scissorBoxes.size(), 1u);
    const pm::Rect box = stats.scissorBoxes[0];
    // The box is in frame pixels, the view rectangle times 1.5: 10 becomes 15 and 300 becomes 450.
    // The odd 21 and 401 give halves, which tell truncating from rounding up.
    EXPECT_FLOAT_EQ(box.origin.x, 15);
    EXPECT_FLOAT_EQ(box.origin.y, 31);  // 31.5 truncated
    EXPECT_FLOAT_EQ(box.size.width, 450);
    EXPECT_FLOAT_EQ(box.size.height, 601);  // 601.5 truncated
}

TEST_F(ScreenLayerTest, ReenteringRebuildsTheScrollNode) {
    ScreenLayer* layer = makeCarousel(4, false);
    // Leaving the parent drops the scene's reference, so the test holds its own until the scene
    // owns the layer again.
    layer->retain();
    layer->removeFromParentAndCleanup(false);
    EXPECT_EQ(layer->getScrollNode(), nullptr);
    pm::Director::getInstance()->getRunningScene()->addChild(layer);
    layer->release();
    ASSERT_NE(layer->getScrollNode(), nullptr);
    // The pages outlive the old scroll node and are all attached to the new one; the swipe then
    // shows that touches work again too.
    EXPECT_EQ(layer->getScrollNode()->getChildrenCount(), 4u);
    swipePages(0.5f);
    EXPECT_EQ(layer->getCurPage(), 1);
}

}  // namespace
