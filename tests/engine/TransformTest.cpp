// Node transforms multiply flat 2D matrices without the 4 x 4 product, and world transforms are
// kept between changes; what they give must be the product's result bit for bit, or dumps and
// pictures would drift. And the render queue keeps its rare scissor boxes and loaded matrices
// beside the entries, in queue order.
#include <cmath>
#include <cstring>
#include <functional>

#include "EngineTest.h"

using namespace pm;

namespace {

// The plain product, term by term, as the engine computed it before the flat case existed.
Mat4 fullProduct(const Mat4& a, const Mat4& b) {
    // Entry (row, col) sits at m[col * 4 + row], so the matrices are column-major and b is applied
    // first. For example the x translation, m[12], is row 0 of column 3.
    Mat4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            // Starting from +0 decides the sign of zero results: +0 plus a term of -0 is +0. A
            // shorter product that skips terms must still arrive at the same sign.
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.m[k * 4 + row] * b.m[col * 4 + k];
            r.m[col * 4 + row] = s;
        }
    return r;
}

::testing::AssertionResult sameBits(const Mat4& got, const Mat4& want) {
    for (int i = 0; i < 16; ++i) {
        // Compared as bytes because == takes 0 and -0 as equal, and would call two identical NaNs
        // different.
        if (std::memcmp(&got.m[i], &want.m[i], sizeof(float)) != 0)
            return ::testing::AssertionFailure()
                   << "entry " << i << ": " << got.m[i] << " (signbit " << std::signbit(got.m[i])
                   << ") against " << want.m[i] << " (signbit " << std::signbit(want.m[i]) << ")";
    }
    return ::testing::AssertionSuccess();
}

struct Pose {
    float x, y, rotation, scaleX, scaleY, anchorX, anchorY;
    bool ignoreAnchor;
};

// Whole and fractional places, turns that give exact and inexact sines, mirrors, zero and
// negative-zero scales (whose products are -0), and anchors off the corner.
const Pose kPoses[] = {
    {0, 0, 0, 1, 1, 0, 0, false},
    {320, 568, 0, 1, 1, 0.5f, 0.5f, false},
    {-3.0000002f, 1e-7f, 0, 1, 1, 0.5f, 0.5f, false},
    {12.25f, -700.5f, 90, 1, 1, 0.5f, 0.5f, false},
    {0.1f, 0.2f, 45, 2, 0.5f, 0.3f, 0.7f, false},
    {-64, 32, -30, -1, 1, 0.5f, 0, false},
    {1e4f, -1e4f, 180, 1, -1, 1, 1, false},
    {5, 5, 0, 0, 1, 0.5f, 0.5f, false},
    {5, -5, 0, -0.0f, -0.0f, 0.5f, 0.5f, false},
    {-0.0f, -0.0f, 0, -1, -1, 0, 0, false},
    {33.3f, 66.6f, 359.9f, 1.7f, 1.7f, 0.5f, 0.5f, true},
    {70, -35, 12.5f, 0.999f, 1.001f, 0.25f, 0.75f, true},
};

Node* posed(const Pose& p) {
    Node* n = Node::create();
    // The size must not be zero, or the anchor would have no distance to shift by: an anchor of
    // 0.5, 0.5 lies 25, 12 into this box.
    n->setContentSize(Size(50, 24));
    n->setAnchorPoint(Vec2(p.anchorX, p.anchorY));
    n->setIgnoreAnchorPointForPosition(p.ignoreAnchor);
    n->setPosition(Vec2(p.x, p.y));
    n->setRotation(p.rotation);
    n->setScaleX(p.scaleX);
    n->setScaleY(p.scaleY);
    return n;
}

}  // namespace

class TransformTest : public EngineTest {};

TEST_F(TransformTest, FlatProductsAreTheFullProductBitForBit) {
    // Both loops run over the whole table, so each pair is multiplied in both orders, and each
    // pose also with itself.
    for (const Pose& outer : kPoses) {
        for (const Pose& inner : kPoses) {
            const Mat4 a = posed(outer)->getNodeToParentTransform();
            const Mat4 b = posed(inner)->getNodeToParentTransform();
            // Checked first, since a matrix not seen as flat would make the comparison below say
            // nothing about the flat case.
            ASSERT_TRUE(a.isFlat2D() && b.isFlat2D());
            SCOPED_TRACE(::testing::Message()
                         << "outer at " << outer.x << "," << outer.y << " turned " << outer.rotation
                         << "; inner at " << inner.x << "," << inner.y << " turned " << inner.rotation);
            const Mat4 got = a * b;
            EXPECT_TRUE(sameBits(got, fullProduct(a, b)));
            // The product has to be flat too, so that a chain of nodes can go on using the short
            // form at each level.
            EXPECT_TRUE(got.isFlat2D());
        }
    }
}

TEST_F(TransformTest, WorldTransformsAndVisitsOfNestedNodesMatchTheFullProducts) {
    // Four deep, as a block in a grid in a layer in a scene; every combination of three poses.
    const size_t n = std::size(kPoses);
    // The offsets wrap round the table, giving one chain per pose: i = 0 takes poses 0, 3, 7, 5
    // and i = 10 takes 10, 1, 5, 3.
    for (size_t i = 0; i < n; ++i) {
        Node* root = posed(kPoses[i]);
        Node* middle = posed(kPoses[(i + 3) % n]);
        Node* grid = posed(kPoses[(i + 7) % n]);
        Node* block = posed(kPoses[(i + 5) % n]);
        root->addChild(middle);
        middle->addChild(grid);
        grid->addChild(block);
        // Built from the block outwards, as root * (middle * (grid * block)). Float products are
        // not associative in their rounding, so grouping them from the root down could differ in
        // the last bits.
        Mat4 want = block->getNodeToParentTransform();
        for (Node* p : {grid, middle, root})
            want = fullProduct(p->getNodeToParentTransform(), want);
        SCOPED_TRACE(::testing::Message()
                     << "poses " << i << ", " << (i + 3) % n << ", " << (i + 7) % n << ", " << (i + 5) % n);
        EXPECT_TRUE(sameBits(block->getNodeToWorldTransform(), want));
        const Vec2 touch(123.5f, -45.25f);
        const Vec2 local = block->convertToNodeSpace(touch);
        // Chains holding a pose with a zero scale have no true inverse. The test therefore asks
        // only for the same bits as this reference gives, not for a meaningful point.
        const Vec2 wantLocal = want.getInversed().transformPoint(touch);
        EXPECT_EQ(std::memcmp(&local, &wantLocal, sizeof local), 0);
    }
}

TEST_F(TransformTest, MatricesThatAreNotFlatTakeTheFullProduct) {
    Mat4 flat = posed(kPoses[4])->getNodeToParentTransform();
    Mat4 deep = flat;
    deep.m[14] = 3;  // a depth offset
    Mat4 perspective = flat;
    // Entry 11 is row 3 of column 2, so w now depends on z. The depth offset spoils a different
    // entry, so each matrix breaks flatness in its own way.
    perspective.m[11] = -0.5f;
    Mat4 ortho = Mat4::ortho(0, 640, 0, 1136);
    for (const Mat4* a : {&deep, &perspective, &ortho, &flat}) {
        // The flat matrix is missing from this inner list, so at least one factor is never flat.
        // Multiplying both ways round puts that factor on the left and on the right.
        for (const Mat4* b : {&deep, &perspective, &ortho}) {
            EXPECT_TRUE(sameBits(*a * *b, fullProduct(*a, *b)));
            EXPECT_TRUE(sameBits(*b * *a, fullProduct(*b, *a)));
        }
    }
}

TEST_F(TransformTest, ScissorBoxesAndLoadedMatricesComeBackInQueueOrder) {
    // A backend that notes what the queue hands it.
    struct Recorder : NullRenderBackend {
        std::vector<Rect> boxes;
        std::vector<float> loadedX;
        void setScissor(bool enabled, const Rect& box) override {
            // Switching off is noted as a box that no entry below uses, so one list shows the
            // order of both kinds of call.
            boxes.push_back(enabled ? box : Rect(-1, -1, 0, 0));
        }
        void loadMatrix(const Mat4& m) override { loadedX.push_back(m.m[12]); }
    } recorder;
    RenderQueue queue;
    Mat4 first, second;
    first.m[12] = 10;
    second.m[12] = 20;
    // Entries without a box or matrix are mixed in on purpose. The second box belongs to the fifth
    // entry but is only the second box, so looking it up by entry position would fail.
    queue.addScissor(Rect(0, 0, 5, 5));
    queue.add(QueueEntry::Kind::PUSH_MATRIX);
    queue.addMatrix(first);
    queue.add(QueueEntry::Kind::SCISSOR_OFF);
    queue.addScissor(Rect(1, 2, 3, 4));
    queue.addMatrix(second);
    queue.add(QueueEntry::Kind::POP_MATRIX);
    executeQueue(queue, recorder);
    EXPECT_EQ(recorder.boxes, (std::vector<Rect>{Rect(0, 0, 5, 5), Rect(-1, -1, 0, 0), Rect(1, 2, 3, 4)}));
    EXPECT_EQ(recorder.loadedX, (std::vector<float>{10, 20}));

    // A cleared queue starts its side tables afresh.
    queue.clear();
    // Unlike both earlier boxes, so a leftover from before the clear would show up as 0, 0, 5, 5.
    queue.addScissor(Rect(7, 7, 7, 7));
    // The recorder adds to its list on each run, so the first run's boxes must go before
    // comparing.
    recorder.boxes.clear();
    executeQueue(queue, recorder);
    EXPECT_EQ(recorder.boxes, (std::vector<Rect>{Rect(7, 7, 7, 7)}));
}

TEST_F(TransformTest, KeptWorldTransformsFollowEveryChangeAboveThem) {
    // Each change is made after the world transforms were read, then they are read again.
    struct Change {
        const char* what;
        std::function<void(Node* root, Node* middle, Node* leaf, Node* other)> apply;
    };
    const Change changes[] = {
        {"the root moves", [](Node* r, Node*, Node*, Node*) { r->setPosition(Vec2(7, -9)); }},
        {"the middle turns", [](Node*, Node* m, Node*, Node*) { m->setRotation(33); }},
        {"the middle scales", [](Node*, Node* m, Node*, Node*) { m->setScale(0.5f, 2); }},
        {"the middle's anchor moves", [](Node*, Node* m, Node*, Node*) { m->setAnchorPoint(Vec2(1, 1)); }},
        {"the middle grows around its anchor",
         [](Node*, Node* m, Node*, Node*) { m->setContentSize(Size(80, 8)); }},
        {"the middle ignores its anchor",
         [](Node*, Node* m, Node*, Node*) { m->setIgnoreAnchorPointForPosition(true); }},
        {"the leaf moves to another parent",
         [](Node*, Node*, Node* l, Node* o) {
             // Held across the move, because leaving the old parent may drop the last reference
             // before the new parent takes its own.
             l->retain();
             l->removeFromParent();
             o->addChild(l);
             l->release();
         }},
        {"the middle leaves the root", [](Node*, Node* m, Node*, Node*) { m->removeFromParent(); }},
        {"the root loses every child", [](Node* r, Node*, Node*, Node*) { r->removeAllChildren(); }},
    };
    // The tree is built anew for each change, so one change cannot hide or cause the effect of
    // another.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        Node* root = posed(kPoses[1]);
        Node* middle = posed(kPoses[4]);
        Node* leaf = posed(kPoses[3]);
        Node* other = posed(kPoses[6]);
        root->addChild(middle);
        middle->addChild(leaf);
        middle->retain();  // kept alive when taken off the root
        const Mat4 before = leaf->getNodeToWorldTransform();
        const Vec2 touch(40, 50);
        // The result is dropped: the call is there so that the conversion has already been used
        // once before the change.
        leaf->convertToNodeSpace(touch);
        change.apply(root, middle, leaf, other);
        Mat4 want = leaf->getNodeToParentTransform();
        // Follows the parents as they stand after the change. When the middle has left the root,
        // the walk ends at the middle and the root's transform is not in the product.
        for (Node* p = leaf->getParent(); p; p = p->getParent())
            want = fullProduct(p->getNodeToParentTransform(), want);
        // Without a real difference, a stale kept matrix would pass the next check unnoticed.
        EXPECT_FALSE(sameBits(want, before)) << "the change must move the leaf";
        EXPECT_TRUE(sameBits(leaf->getNodeToWorldTransform(), want));
        const Vec2 local = leaf->convertToNodeSpace(touch);
        const Vec2 wantLocal = want.getInversed().transformPoint(touch);
        EXPECT_EQ(std::memcmp(&local, &wantLocal, sizeof local), 0);
        // Balances the retain above, once the leaf and its parents are no longer read.
        middle->release();
    }
}
