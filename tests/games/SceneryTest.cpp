// The scenery kit on bare nodes: twin strips that wrap on either axis, recycled rows and rows of
// pipe pairs.

#include <gtest/gtest.h>

#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/Sprite.h"
#include "games/Scenery.h"

using namespace pm;

namespace {

// Nodes at the given positions, owned by the test.
struct Nodes {
    // Each position gets its own node, and list order is the order of the positions given, so
    // index i in a table row and n[i] mean the same node.
    explicit Nodes(const std::vector<Vec2>& at) {
        for (const Vec2& p : at) {
            Node* node = Node::create();
            node->setPosition(p);
            list.pushBack(node);
        }
    }
    // No frame runs here to drain the pool.
    ~Nodes() { AutoreleasePool::getInstance()->clear(); }
    Node* operator[](size_t i) const { return list.at(i); }
    Vector<Node*> list;
};

// A piece wraps once its centre is more than half a span below zero on the scroll axis, and it
// lands one period (span less overlap) beyond the other piece. In the first wrapping row -318 - 4
// = -322 is below -320, so the piece goes to 317 + 639 = 956. At exactly -320 it stays.
TEST(TwinStripTest, ThePieceThatFallsBehindJumpsBeyondTheOther) {
    struct Case {
        const char* name;
        ScrollAxis axis;
        float span, overlap;
        Vec2 first, second;
        float distance;
        Vec2 firstAfter, secondAfter;
    };
    // For the long steps the piece ahead returns by the fewest whole periods that bring it back to
    // the limit. 959 - 21600 = -20641, plus 32 periods of 639, gives -193, and the other piece
    // sits 639 further on at 446.
    const Case cases[] = {
        {"x: both move", ScrollAxis::X, 640, 1, {320, 5}, {959, 5}, 4.5f, {315.5f, 5}, {954.5f, 5}},
        {"x: the first wraps", ScrollAxis::X, 640, 1, {-318, 5}, {321, 5}, 4, {956, 5}, {317, 5}},
        {"x: the second wraps", ScrollAxis::X, 640, 1, {321, 5}, {-318, 5}, 4, {317, 5}, {956, 5}},
        {"x: exactly half a span behind stays",
         ScrollAxis::X,
         640,
         1,
         {-316, 5},
         {323, 5},
         4,
         {-320, 5},
         {319, 5}},
        {"x: no overlap", ScrollAxis::X, 640, 0, {-318, 5}, {322, 5}, 4, {958, 5}, {318, 5}},
        {"y: the first wraps", ScrollAxis::Y, 1136, 1, {7, -566}, {7, 569}, 4, {7, 1700}, {7, 565}},
        {"y: x is left alone", ScrollAxis::Y, 1136, 1, {7, 568}, {9, 1703}, 20, {7, 548}, {9, 1683}},
        // Both behind: the one ahead comes back by whole periods, the other beyond it.
        {"both behind", ScrollAxis::X, 640, 1, {-400, 5}, {-330, 5}, 0, {309 + 639, 5}, {309, 5}},
        // Three minutes of the prepare screen's ground at 120 points a second, in one step.
        {"a step of minutes", ScrollAxis::X, 640, 1, {320, 5}, {959, 5}, 21600, {446, 5}, {-193, 5}},
        {"y: a step of minutes", ScrollAxis::Y, 1136, 1, {7, 568}, {7, 1703}, 1e6f, {7, 1638}, {7, 503}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh nodes for each row, since scroll moves them in place and a row must not start from
        // the last one's result.
        Nodes n({c.first, c.second});
        TwinStrip(c.axis, c.span, c.overlap).scroll(n[0], n[1], c.distance);
        EXPECT_EQ(n[0]->getPosition(), c.firstAfter);
        EXPECT_EQ(n[1]->getPosition(), c.secondAfter);
    }
}

// No overlap is passed here, so the expected places also pin the default of 1: 320 + 639 = 959 and
// 568 + 1135 = 1703. The second piece takes the first one's other coordinate, 245 or 320, in place
// of its own 0.
TEST(TwinStripTest, TheSecondPieceIsLaidOneSpanBeyondLevelWithTheFirst) {
    Nodes n({{320, 245}, {0, 0}, {320, 568}, {0, 0}});
    TwinStrip(ScrollAxis::X, 640).lay(n[0], n[1]);
    EXPECT_EQ(n[1]->getPosition(), Vec2(959, 245));
    TwinStrip(ScrollAxis::Y, 1136).lay(n[2], n[3]);
    EXPECT_EQ(n[3]->getPosition(), Vec2(320, 1703));
}

// The limit is -45 and the spacing 337. Items move first and are compared afterwards: -40 - 10 =
// -50 has passed, and the farthest, by then at 624, sends it to 624 + 337 = 961. One call brings
// back at most one item, so in the row with two passed the item at -50 stays where it is.
TEST(RecyclerTest, TheLastPassedGoesOneSpacingBeyondTheFarthest) {
    struct Case {
        const char* name;
        std::vector<Vec2> at;
        float distance;
        int recycled;  // index, or -1
        // Index of the item the recycled one was placed behind, or -1 when nothing was recycled.
        int farthest;
        std::vector<Vec2> after;
    };
    const Case cases[] = {
        {"nothing passed", {{100, 1}, {437, 2}, {774, 3}}, 4, -1, -1, {{96, 1}, {433, 2}, {770, 3}}},
        {"the first passes", {{-40, 1}, {297, 2}, {634, 3}}, 10, 0, 2, {{961, 1}, {287, 2}, {624, 3}}},
        {"two passed: the last in the list goes",
         {{-50, 1}, {-60, 2}, {600, 3}},
         0,
         1,
         2,
         {{-50, 1}, {937, 2}, {600, 3}}},
        {"a tie for farthest: the earlier wins",
         {{500, 1}, {-50, 2}, {500, 3}},
         0,
         1,
         0,
         {{500, 1}, {837, 2}, {500, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Nodes n(c.at);
        const Recycler::tRecycled r = Recycler(ScrollAxis::X, -45, 337).scroll(n.list, c.distance);
        // The sign is tested before indexing because operator[] takes a size_t, and -1 would turn
        // into a huge index.
        EXPECT_EQ(r.node, c.recycled < 0 ? nullptr : n[c.recycled]);
        EXPECT_EQ(r.farthest, c.farthest < 0 ? nullptr : n[c.farthest]);
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(n[i]->getPosition(), c.after[i]) << "item " << i;
    }
}

// Calls recycle on its own, with no movement before it: -81 is already below -80, so the row goes
// to 600 + 300 = 900 and keeps its x of 20.
TEST(RecyclerTest, RowsFallingDownComeBackOnTop) {
    Nodes n({{10, 300}, {20, -81}, {30, 600}});
    const Recycler::tRecycled r = Recycler(ScrollAxis::Y, -80, 300).recycle(n.list);
    EXPECT_EQ(r.node, n[1]);
    EXPECT_EQ(n[1]->getPosition(), Vec2(20, 900));
}

// Along the travel axis the pairs start at the row's first place and follow at its spacing: 1350,
// 1687, 2024. The other coordinate comes from the callback.
TEST(PipeRowTest, PairsFollowEachOtherAlongTheirTravelWithTheGapDrawnAcross) {
    struct Case {
        const char* name;
        tPipeRow row;
        std::vector<Vec2> pairs;  // the pairs' places, in order
        // Relative to the pair's own place. The anchors put the facing ends of the two pipes at
        // -100 and +100, so the opening is 200 wide and centred on the pair.
        Vec2 nearAnchor, nearAt, farAnchor, farAt;
        bool flippedX, flippedY;
    };
    const Case cases[] = {
        {"sideways, the upper pipe turned over",
         {"pipe.png", ScrollAxis::X, 3, 1350, 337, 100, true},
         {{1350, 500}, {1687, 510}, {2024, 520}},
         {0.5f, 1},
         {0, -100},
         {0.5f, 0},
         {0, 100},
         false,
         true},
        {"falling, the right pipe as drawn",
         {"pipe.png", ScrollAxis::Y, 2, 1336, 396, 56.6f, false},
         {{500, 1336}, {510, 1732}},
         {1, 0.5f},
         {-56.6f, 0},
         {0, 0.5f},
         {56.6f, 0},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        Vector<Node*> pipes;
        float gap = 490;
        // The lambda adds before it returns and keeps its count by reference, giving 500, 510,
        // 520. A callback run twice for one pair, or out of order, would shift the places expected
        // below.
        Scenery::genPipeRow(c.row, parent, 1, pipes, [&gap] { return gap += 10; });
        ASSERT_EQ(pipes.size(), c.pairs.size());
        for (size_t i = 0; i < pipes.size(); ++i) {
            Node* pair = pipes.at(i);
            EXPECT_EQ(pair->getPosition(), c.pairs[i]) << "pair " << i;
            EXPECT_EQ(pair->getParent(), parent);
            EXPECT_EQ(pair->getLocalZOrder(), 1);
            // Stops the test before at(1) could reach past the children. Their order matters too:
            // the near pipe is added first, the far one second.
            ASSERT_EQ(pair->getChildren().size(), 2u);
            auto* nearSide = static_cast<Sprite*>(pair->getChildren().at(0));
            auto* farSide = static_cast<Sprite*>(pair->getChildren().at(1));
            EXPECT_EQ(nearSide->getAnchorPoint(), c.nearAnchor);
            EXPECT_EQ(nearSide->getPosition(), c.nearAt);
            EXPECT_FALSE(nearSide->isFlippedX() || nearSide->isFlippedY());
            EXPECT_EQ(farSide->getAnchorPoint(), c.farAnchor);
            EXPECT_EQ(farSide->getPosition(), c.farAt);
            EXPECT_EQ(farSide->isFlippedX(), c.flippedX);
            EXPECT_EQ(farSide->isFlippedY(), c.flippedY);
        }
    }
    // The parents made in the loop are left to the pool, and no frame drains it here.
    AutoreleasePool::getInstance()->clear();
}

// The comparison is strict: 209 is below 210 and scores, 210 is not and stays fresh. With a lag of
// 179 and a line of 192, 13 + 179 = 192 does not count yet, while 12.5 + 179 = 191.5 does.
TEST(PassCounterTest, AFreshItemScoresOnceWhenItsPlacePlusTheLagIsBelowTheLine) {
    struct Case {
        const char* name;
        ScrollAxis axis;
        float lag, line;
        std::vector<Vec2> at;
        std::vector<int> tags;
        int passed;
        std::vector<int> tagsAfter;
    };
    constexpr int F = PassCounter::kFresh, S = PassCounter::kScored;
    const Case cases[] = {
        {"sideways: one short of the line, one on it",
         ScrollAxis::X,
         0,
         210,
         {{209, 0}, {210, 0}},
         {F, F},
         1,
         {S, F}},
        {"both gone by in one step", ScrollAxis::X, 0, 210, {{100, 0}, {200, 0}}, {F, F}, 2, {S, S}},
        {"scored already: not again", ScrollAxis::X, 0, 210, {{100, 0}}, {S}, 0, {S}},
        {"the lag holds the count back", ScrollAxis::X, 179, 192, {{13, 0}, {12.5f, 0}}, {F, F}, 1, {F, S}},
        {"falling", ScrollAxis::Y, 0, 318, {{320, 317}, {320, 319}}, {F, F}, 1, {S, F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Nodes n(c.at);
        for (size_t i = 0; i < c.tags.size(); ++i)
            n[i]->setTag(c.tags[i]);
        EXPECT_EQ(PassCounter(c.axis, c.lag).count(n.list, c.line), c.passed);
        for (size_t i = 0; i < c.tagsAfter.size(); ++i)
            EXPECT_EQ(n[i]->getTag(), c.tagsAfter[i]) << "item " << i;
        // Nothing has moved since the first count, so only the scored tags keep the passed items
        // from being counted again.
        EXPECT_EQ(PassCounter(c.axis, c.lag).count(n.list, c.line), 0) << "counted twice";
    }
}

}  // namespace
