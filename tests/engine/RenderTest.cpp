/*
 * Exercises the renderer, the labels and sprites that feed it, and the texture cache, and judges
 * them by counters and call logs from a null backend instead of by pixels. The fixture runs a
 * scene with the atlas frames loaded; a test adds nodes, runs a frame and reads back draw calls,
 * quads, custom commands and scissor boxes. Child order in the scene is draw order, so the
 * expected number of calls follows from which neighbours can share a batch. The later tests follow
 * an image from prefetch through the cache to its upload, and use a recording backend to see how
 * its rows arrive. Those tests depend on call order, since asking a texture for its name uploads
 * it and a frame step lets go of autoreleased objects.
 */
#include <fstream>
#include <map>

#include "EngineTest.h"

using namespace pm;

namespace {
// A node that queues a scissor box around its children, as a clipping node does.
class Clipper : public Node {
public:
    // The node is returned autoreleased, so it lives past the next frame only if a parent has
    // taken it by then.
    static Clipper* create(const Rect& box) {
        auto* c = new Clipper();
        c->_box = box;
        c->autorelease();
        return c;
    }
    // Brackets the children's commands between two custom commands. The scissor is not touched
    // here: both callbacks are queued and run when the renderer reaches them, so the children must
    // be visited between the two addCommand calls. The matrix push and pop must stay paired, or
    // nodes visited later would start from this node's transform.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override {
        uint32_t flags = processParentFlags(parentTransform, parentFlags);
        Director::getInstance()->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        Director::getInstance()->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);
        // Both commands take the node's own global z order, so that they sort together with each
        // other. A child given another global z could land outside the pair.
        _before.init(_globalZOrder);
        _before.func = [this, renderer] { renderer->enableScissor(_box); };
        renderer->addCommand(&_before);
        for (Node* c : _children)
            c->visit(renderer, _modelViewTransform, flags);
        _after.init(_globalZOrder);
        _after.func = [renderer] { renderer->disableScissor(); };
        renderer->addCommand(&_after);
        Director::getInstance()->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    }

private:
    Rect _box;
    // The renderer is handed the addresses of these, so they are members and not locals of visit,
    // which returns before the queue is run.
    CustomCommand _before, _after;
};
}  // namespace

class RenderTest : public EngineTest {
protected:
    // The base set-up comes first because the scene and the frame cache need a running engine. The
    // plist supplies the frames the tests ask for by name, such as plain.png and turned.png.
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas2.plist");
    }
    // Appends a sprite to the scene, so the order of calls to this is the order of the quads. The
    // scene holds the sprite; the returned pointer is only borrowed.
    Sprite* frame(const char* name) {
        Sprite* s = Sprite::createWithSpriteFrameName(name);
        scene->addChild(s);
        return s;
    }
    // Runs one whole frame and returns the backend's counters for it by reference. Each call draws
    // again, so a test that wants two figures of the same frame reads the second one from the
    // backend or from a saved reference.
    const NullRenderBackend::FrameStats& draw() {
        step(1);
        return backend.getLastFrameStats();
    }
    Scene* scene = nullptr;
};

TEST_F(RenderTest, ConsecutiveQuadsSharingTextureBlendAndFilterBatch) {
    for (int i = 0; i < 3; ++i)
        frame("plain.png");
    EXPECT_EQ(draw().quads, 3u);
    EXPECT_EQ(backend.getLastFrameStats().drawCalls, 1u);

    // The scene is now three atlas sprites, one from digits.png and one more from the atlas. The
    // last cannot join the first three across the other texture, which gives 3 calls.
    Sprite* other = Sprite::create("digits.png");  // another texture breaks the run
    scene->addChild(other);
    frame("turned.png");
    EXPECT_EQ(draw().drawCalls, 3u);

    // This sprite shares the atlas with turned.png just before it, so only the blend function
    // separates them: 3 calls become 4.
    Sprite* additive = frame("plain.png");
    additive->setBlendFunc(BlendFunc::ADDITIVE);
    EXPECT_EQ(draw().drawCalls, 4u);

    // With the digits sprite hidden, turned.png follows the three plain sprites directly and the
    // four become one call. The additive sprite is the second.
    other->setVisible(false);
    EXPECT_EQ(draw().drawCalls, 2u) << "atlas, atlas (additive)";
}

TEST_F(RenderTest, FilterIsPerTextureAndBreaksBatches) {
    Sprite* a = Sprite::create("digits.png");
    Sprite* b = Sprite::create("atlas.png");
    Sprite* c = Sprite::create("digits.png");
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(c);
    // The filter belongs to the texture, not the sprite: a and c share the cached digits.png and
    // stay linear. Texture changes alone already make three calls here, so the filter's own effect
    // on batching is tested with bare commands below.
    b->getTexture()->setAliasTexParameters();
    EXPECT_TRUE(a->getTexture()->isLinearFilter());
    EXPECT_FALSE(b->getTexture()->isLinearFilter());
    EXPECT_EQ(draw().drawCalls, 3u);

    QuadCommand x, y;
    V3F_C4B_T2F_Quad q;
    // Both commands have the same z, texture 7 and blend function. With only the third argument
    // different they must not batch; once it matches they do, although the fourth now differs.
    x.init(0, 7, true, false, BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
    y.init(0, 7, false, false, BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
    EXPECT_FALSE(canBatch(x, y));
    y.init(0, 7, true, true, BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
    EXPECT_TRUE(canBatch(x, y));
}

// A label drawn from a strip inside an atlas reads its cells there and joins the run of that atlas's
// sprites around it, where a strip of its own breaks the run twice; a strip it cannot read whole (turned,
// trimmed, narrower than a cell) is refused.
TEST_F(RenderTest, ALabelFromAStripOfAnAtlasBatchesWithItsSprites) {
    auto* frames = SpriteFrameCache::getInstance();
    Texture2D* atlas = frames->getSpriteFrameByName("plain.png")->getTexture();
    // The texture coordinates expected below are divided by 64 and 32, so they mean nothing if the
    // atlas has another size.
    ASSERT_EQ(atlas->getPixelsWide(), 64);
    ASSERT_EQ(atlas->getPixelsHigh(), 32);
    // ten cells of 4 x 10 from '0', at (8, 16)
    SpriteFrame* strip = SpriteFrame::createWithTexture(atlas, Rect(8, 16, 40, 10));
    strip->retain();  // a frame of its own, not the cache's: the frames drawn below would free it
    frame("plain.png");
    LabelAtlas* label = LabelAtlas::create("09", strip, 4, 10, '0');
    ASSERT_NE(label, nullptr);
    scene->addChild(label);
    frame("plain.png");
    const auto& stats = draw();
    EXPECT_EQ(stats.drawCalls, 1u);
    // Two sprites with one quad each and two characters with one quad each make four.
    EXPECT_EQ(stats.quads, 4u);
    ASSERT_EQ(label->getQuads().size(), 2u);
    const V3F_C4B_T2F_Quad& zero = label->getQuads()[0];
    const V3F_C4B_T2F_Quad& nine = label->getQuads()[1];
    // '0' is cell 0 of the strip, from x = 8 to 12 and y = 16 to 26 in the atlas. '9' is cell 9
    // and starts at 8 + 9 * 4 = 44, ending at 48, the strip's right edge. Dropping the strip's own
    // offset would put '0' at u = 0.
    EXPECT_FLOAT_EQ(zero.tl.texCoords.u, 8.0f / 64);
    EXPECT_FLOAT_EQ(zero.tl.texCoords.v, 16.0f / 32);
    EXPECT_FLOAT_EQ(zero.br.texCoords.u, 12.0f / 64);
    EXPECT_FLOAT_EQ(zero.br.texCoords.v, 26.0f / 32);
    EXPECT_FLOAT_EQ(nine.tl.texCoords.u, 44.0f / 64);
    EXPECT_FLOAT_EQ(nine.br.texCoords.u, 48.0f / 64);
    EXPECT_EQ(label->getContentSize().width, 8);

    // The replacement label is added after both plain sprites, and one more sprite follows it:
    // atlas, digits, atlas, so 3 calls. The references zero and nine point into the removed label
    // and must not be read from here on.
    label->removeFromParent();
    scene->addChild(LabelAtlas::create("09", "digits.png", 4, 6, '0'));
    frame("plain.png");
    EXPECT_EQ(draw().drawCalls, 3u);

    EXPECT_EQ(LabelAtlas::create("0", frames->getSpriteFrameByName("turned.png"), 4, 10, '0'), nullptr);
    // The rectangle is 40 wide but the untrimmed size is 42 with an offset of 1, which marks the
    // frame as trimmed. Counting cells from its left edge would not match the picture as it was
    // laid out.
    SpriteFrame* trimmed =
        SpriteFrame::createWithTexture(atlas, Rect(8, 16, 40, 10), false, Vec2(1, 0), Size(42, 10));
    EXPECT_EQ(LabelAtlas::create("0", trimmed, 4, 10, '0'), nullptr);
    // One cell of 48 is wider than the strip's 40, so not even the first character could be read.
    EXPECT_EQ(LabelAtlas::create("0", strip, 48, 10, '0'), nullptr);
    // The cast chooses the overload that takes a frame; a bare nullptr would also fit a file name.
    EXPECT_EQ(LabelAtlas::create("0", static_cast<SpriteFrame*>(nullptr), 4, 10, '0'), nullptr);
    strip->release();
}

// A colour rectangle filled from a white frame of an atlas reads only its middle, keeps its colour
// and joins the run of that atlas's sprites; without the frame it is a call of its own again.
TEST_F(RenderTest, AColourRectangleFromAWhiteFrameBatchesWithItsAtlas) {
    Texture2D* atlas = SpriteFrameCache::getInstance()->getSpriteFrameByName("plain.png")->getTexture();
    // A 4 x 4 frame at (48, 16) has its middle at (50, 18), the point the corners are checked
    // against below.
    SpriteFrame* white = SpriteFrame::createWithTexture(atlas, Rect(48, 16, 4, 4));
    white->retain();  // held past the frames drawn below, which empty the autorelease pool
    LayerColor* bar = LayerColor::create(Color4B(10, 20, 30, 120), 100, 20);
    scene->addChild(bar);
    frame("plain.png");
    EXPECT_EQ(draw().drawCalls, 2u);
    bar->setWhiteFrame(white);
    EXPECT_EQ(draw().drawCalls, 1u);
    const V3F_C4B_T2F_Quad& q = bar->getQuad();
    // All four corners share one texture coordinate, so the rectangle samples a single point
    // whatever its size, and linear filtering cannot pull in the frame's neighbours. The colour
    // comes through the vertices, with red still 10 and not scaled by the alpha of 120.
    for (const V3F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        EXPECT_FLOAT_EQ(v->texCoords.u, 50.0f / 64);
        EXPECT_FLOAT_EQ(v->texCoords.v, 18.0f / 32);
        EXPECT_EQ(v->colors.r, 10);
        EXPECT_EQ(v->colors.a, 120);
    }
    bar->setWhiteFrame(nullptr);
    EXPECT_EQ(draw().drawCalls, 2u);
    white->release();
}

TEST_F(RenderTest, CustomCommandsRunInQueueOrderWithScissorBoxes) {
    // The queue becomes scissor on, inner sprite, scissor off, outer sprite. The two sprites use
    // the same frame and would be one call without the custom commands between them.
    Clipper* clip = Clipper::create(Rect(0, 100, 960, 300));
    scene->addChild(clip);
    Sprite* inside = Sprite::createWithSpriteFrameName("plain.png");
    clip->addChild(inside);
    frame("plain.png");
    const auto& stats = draw();
    EXPECT_EQ(stats.customCommands, 2u);
    ASSERT_EQ(stats.scissorBoxes.size(), 1u);
    EXPECT_EQ(stats.scissorBoxes[0], Rect(0, 100, 960, 300));
    EXPECT_EQ(stats.drawCalls, 2u) << "the scissor splits the run of equal quads";
}

TEST_F(RenderTest, InvisibleAndTransparentThingsDrawNothing) {
    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 120));
    scene->addChild(dim);
    EXPECT_EQ(draw().quads, 1u);
    dim->setOpacity(0);
    EXPECT_EQ(draw().quads, 0u);
    // The layer stays in the scene at opacity 0, so the count is already zero here. The sprite
    // under the hidden node is itself visible; it must be skipped because its parent is.
    Node* hidden = Node::create();
    hidden->setVisible(false);
    scene->addChild(hidden);
    hidden->addChild(Sprite::createWithSpriteFrameName("plain.png"));
    EXPECT_EQ(draw().quads, 0u);
}

TEST_F(RenderTest, SpriteQuadFollowsTheNodeTransform) {
    Sprite* s = frame("plain.png");  // 16 x 8
    s->setPosition(100, 50);
    s->setScale(2);
    step(1);
    // Centre anchor: corners at 100 +- 16 and 50 +- 8.
    Mat4 world = s->getNodeToWorldTransform();
    // The quad's corners are in the node's own space, so the world transform is applied here. The
    // sprite is 32 x 16 after scaling, which puts its lower left corner at 100 - 16 = 84 and 50 -
    // 8 = 42.
    Vec2 bl = world.transformPoint(Vec2(s->getQuad().bl.x, s->getQuad().bl.y));
    EXPECT_FLOAT_EQ(bl.x, 84);
    EXPECT_FLOAT_EQ(bl.y, 42);
}

TEST_F(RenderTest, DefaultAlphaFormatRGBA4444IsHonouredOnLoad) {
    // The default is read when a texture is loaded, so it must be set before addImage.
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage("spark.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelFormat(), PixelFormat::RGBA4444);
    EXPECT_TRUE(t->hasPixelsInMemory());
    // Asking for the name is what uploads the texture, so the check that the pixels are in memory
    // has to come before this line and the check that they are gone after it.
    EXPECT_NE(t->getName(), 0u);
    EXPECT_FALSE(t->hasPixelsInMemory()) << "decoded pixels are dropped once uploaded";
    Texture2D* opaque = Director::getInstance()->getTextureCache()->addImage("opaque.png");
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(opaque->getPixelFormat(), PixelFormat::RGBA8888) << "no alpha: full colour kept";

    uint8_t px[4] = {0xff, 0x80, 0x10, 0x7f};
    Texture2D raw;
    // Raw data goes through the same default: four bytes of RGBA in, a 4444 texture out.
    raw.initWithData(px, 1, 1);
    EXPECT_EQ(raw.getPixelFormat(), PixelFormat::RGBA4444);
}

TEST_F(RenderTest, UnusedTexturesAreRemovedOnRequest) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Sprite* kept = Sprite::create("digits.png");
    scene->addChild(kept);
    Sprite* gone = Sprite::create("spark.png");
    scene->addChild(gone);
    step(1);
    gone->removeFromParent();
    step(1);  // the spark sprite is gone, its texture stays cached
    EXPECT_NE(cache->getTextureForKey("spark.png"), nullptr);
    size_t before = backend.getTextureCount();
    // The cached frames hold atlas.png, so they have to go first for the texture to count as
    // unused. The sprite in the scene still holds digits.png, which therefore survives the sweep.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("spark.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("atlas.png"), nullptr);
    EXPECT_NE(cache->getTextureForKey("digits.png"), nullptr);
    EXPECT_LT(backend.getTextureCount(), before);
}

TEST_F(RenderTest, RenderTextureSavesAPngInTheWritableDirectory) {
    Layer* game = Layer::create();
    scene->addChild(game);
    game->addChild(Sprite::createWithSpriteFrameName("plain.png"));
    RenderTexture* rt = RenderTexture::create(64, 48);
    ASSERT_NE(rt, nullptr);
    // Between begin and end the visit draws into the texture at once, without a frame step. That
    // is why the next check reads the current statistics and not those of the last frame.
    rt->begin();
    game->visit();
    rt->end();
    EXPECT_EQ(backend.getCurrentStats().quads, 1u);
    ASSERT_TRUE(rt->saveToFile("camera.png", true));
    Image img;
    ASSERT_TRUE(img.initWithImageFile(writable + "/camera.png"));
    EXPECT_EQ(img.getWidth(), 64);
    EXPECT_EQ(img.getHeight(), 48);
    // The visit into the texture does not disturb the frame queue.
    EXPECT_EQ(draw().quads, 1u);
}

TEST_F(RenderTest, PrefetchedImagesGiveTheSameTexturesAndFailuresAsDirectLoads) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    struct Case {
        const char* file;
        bool keep;
        int width;  // 0: no texture
        const char* log;
    };
    // The cases cross a plain guess and a kept image with a good, a damaged and a missing file.
    const Case cases[] = {
        {"atlas.png", false, 64, nullptr},
        {"digits.png", true, 0, nullptr},
        {"damaged.png", false, 0, "damaged"},
        {"nowhere.png", true, 0, "not found"},
    };
    // Everything is prefetched before anything is asked for, so the loads below meet images at
    // whatever stage the prefetcher has reached. The outcome must not depend on that.
    for (const Case& c : cases)
        cache->prefetch({c.file}, c.keep);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared for each case, so the single message expected below belongs to this file's load
        // and not to an earlier one.
        logs.clear();
        Texture2D* t = cache->addImage(c.file);
        if (c.log) {
            EXPECT_EQ(t, nullptr);
            ASSERT_EQ(logs.size(), 1u);
            EXPECT_NE(logs[0].find(c.log), std::string::npos) << logs[0];
            EXPECT_EQ(Sprite::create(c.file), nullptr) << "callers fall back to an empty sprite";
        } else {
            ASSERT_NE(t, nullptr);
            // digits.png gives no width in the table; its width is compared below between two
            // loads.
            if (c.width) {
                EXPECT_EQ(t->getPixelsWide(), c.width);
            }
            EXPECT_TRUE(logs.empty());
        }
    }
    // Only the kept image stays decoded, and a later visit uses it.
    const size_t held = cache->getPrefetchedBytes();
    EXPECT_GT(held, 0u);
    // The width is copied before the cache is emptied, because the texture may not outlive
    // removeAllTextures.
    const int digitsWidth = cache->addImage("digits.png")->getPixelsWide();
    cache->removeAllTextures();
    Texture2D* again = cache->addImage("digits.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getPixelsWide(), digitsWidth);
    EXPECT_EQ(cache->getPrefetchedBytes(), held);
}

TEST_F(RenderTest, AKeptImageIsHeldOnceWhileItsTextureIsUpAndDecodedAgainWhenItGoes) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    cache->prefetch({"spark.png"}, true);
    Sprite* shown = Sprite::create("spark.png");
    scene->addChild(shown);
    EXPECT_GT(cache->getPrefetchedBytes(), 0u) << "taken, not yet uploaded";
    step(1);
    EXPECT_EQ(cache->getPrefetchedBytes(), 0u) << "uploaded: the decoded copy goes";
    // The sprite has to go and a frame has to pass before the sweep, or the texture would still be
    // in use.
    shown->removeFromParent();
    step(1);
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("spark.png"), nullptr);
    // The request to keep the image outlasts its decoded copy: no second prefetch is made, yet
    // this load leaves bytes held again.
    Texture2D* again = cache->addImage("spark.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getPixelsWide(), 2);
    EXPECT_GT(cache->getPrefetchedBytes(), 0u) << "decoded again and kept for the next visit";
}

TEST_F(RenderTest, QuittingWhileImagesAreBeingDecodedIsClean) {
    // Big enough that the worker is still busy when the engine goes away.
    std::vector<uint8_t> noise(size_t(512) * 512 * 4);
    // The product is shifted first and then cut to its low byte: for i = 1, 2654435761 >> 13 is
    // 324027, which leaves 187.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 2654435761u >> 13);
    Image big;
    ASSERT_TRUE(big.initWithRawData(noise.data(), 512, 512));
    std::vector<std::string> files;
    for (int i = 0; i < 2; ++i) {
        files.push_back(writable + "/big" + std::to_string(i) + ".png");
        ASSERT_TRUE(big.saveToFile(files.back()));
    }
    Director::getInstance()->getTextureCache()->prefetch(files, true);
    // Nothing is checked after this line; a crash or a hang during the teardown is what would fail
    // the test.
    Director::destroyInstance();
}

TEST_F(RenderTest, GuessesPushedOutOfThePrefetcherStillLoad) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // atlas.png is asked for a second time at the end, so a repeated guess is covered as well.
    const std::vector<std::string> files = {"atlas.png", "digits.png", "spark.png", "opaque.png",
                                            "atlas.png"};
    for (const std::string& f : files)
        cache->prefetch({f});
    for (const char* f : {"atlas.png", "digits.png", "spark.png", "opaque.png"}) {
        SCOPED_TRACE(f);
        // A direct decode of the same file serves as the reference, so the sizes need not be
        // written into the test.
        Image direct;
        ASSERT_TRUE(direct.initWithImageFile(f));
        Texture2D* t = cache->addImage(f);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getPixelsWide(), direct.getWidth());
        EXPECT_EQ(t->getPixelsHigh(), direct.getHeight());
    }
    EXPECT_EQ(cache->getPrefetchedBytes(), 0u) << "taken guesses hold nothing";
}

TEST_F(RenderTest, ForgottenGuessesStillLoadAndTheKeptOneStays) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    cache->prefetch({"atlas.png", "digits.png"});
    cache->prefetch({"spark.png"}, true);
    // The list names spark.png too, although it was prefetched to be kept; forgetting applies to
    // guesses only.
    cache->forgetPrefetch({"atlas.png", "digits.png", "spark.png"});
    // A file in the worker's hands at the time goes with the next guesses; the kept one stays.
    cache->prefetch({"opaque.png"});
    cache->addImage("opaque.png");
    ASSERT_NE(cache->addImage("spark.png"), nullptr);
    const size_t kept = cache->getPrefetchedBytes();
    EXPECT_GT(kept, 0u);
    for (const char* f : {"atlas.png", "digits.png"}) {
        SCOPED_TRACE(f);
        Image direct;
        ASSERT_TRUE(direct.initWithImageFile(f));
        Texture2D* t = cache->addImage(f);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getPixelsWide(), direct.getWidth());
    }
    // The kept image may still account for bytes here, so the check is that loading the two
    // forgotten files adds nothing to them.
    EXPECT_LE(cache->getPrefetchedBytes(), kept);
}

namespace {
// Records how textures reach it, and uploads ahead within a budget a frame.
class UploadRecorder : public NullRenderBackend {
public:
    uint32_t createTexture(int width, int height, PixelFormat format, const void* pixels,
                           bool linear) override {
        calls.push_back(std::string(pixels ? "whole " : "empty ") + std::to_string(height));
        const uint32_t id = NullRenderBackend::createTexture(width, height, format, pixels, linear);
        // The row size is stored under the id the base class gave out, because uploadTextureRows
        // is told only the id and a row count and needs the size to know how many bytes to copy.
        rowBytes[id] = textureByteSize(width, 1, format);
        return id;
    }
    void uploadTextureRows(uint32_t id, int firstRow, int rows, const void* pixels) override {
        calls.push_back("rows " + std::to_string(firstRow) + "+" + std::to_string(rows));
        const auto* bytes = static_cast<const uint8_t*>(pixels);
        received.insert(received.end(), bytes, bytes + size_t(rows) * rowBytes.at(id));
    }
    size_t aheadUploadBytesPerFrame() const override { return budget; }

    // Zero means no uploading ahead, so textures go up whole.
    size_t budget = 0;
    std::map<uint32_t, size_t> rowBytes;  // each texture's, as it was made
    std::vector<std::string> calls;
    std::vector<uint8_t> received;  // the rows' bytes, in the order they came
};
}  // namespace

// A picture added from a file and not yet drawn goes up ahead: the texture made empty in one frame,
// then as many whole rows a frame as the backend's budget holds; its first draw uploads the rest,
// and every row arrives once, in order. Without a budget (the null backend) it goes up whole at
// its first draw, as before.
TEST_F(EngineTest, PicturesNotYetDrawnUploadInRowsAheadOfTheirFirstDraw) {
    Image decoded;
    ASSERT_TRUE(decoded.initWithImageFile("atlas.png"));  // 64 x 32
    const std::vector<uint8_t> whole(decoded.getData(), decoded.getData() + decoded.getDataLen());
    struct Case {
        size_t budgetRows;
        std::vector<std::string> calls;
    };
    // With three rows a frame, step(3) makes the empty texture and sends rows 0 to 2 and 3 to 5;
    // getName then sends the remaining 26. With 40 rows the whole height of 32 fits in the second
    // frame, and getName has nothing left to send.
    for (const Case& c : {Case{0, {"whole 32"}}, Case{3, {"empty 32", "rows 0+3", "rows 3+3", "rows 6+26"}},
                          Case{40, {"empty 32", "rows 0+32"}}}) {
        SCOPED_TRACE(c.budgetRows);
        resetEngine();
        FileUtils::getInstance()->addSearchPath(std::string(PELLOMAR_TEST_FIXTURES) + "/engine");
        UploadRecorder recorder;
        const size_t rowBytes = 64 * 4;
        // The extra byte makes the budget 769 for three rows of 256, so a part of a row must be
        // rounded down. Zero is kept exact, as it switches uploading ahead off.
        recorder.budget = c.budgetRows > 0 ? c.budgetRows * rowBytes + 1 : 0;
        Director::getInstance()->setOpenGLView(GLView::create("test"));
        Director::getInstance()->setRenderBackend(&recorder);
        Texture2D* t = Director::getInstance()->getTextureCache()->addImage("atlas.png");
        ASSERT_NE(t, nullptr);
        step(3);
        // Asking for the name stands in for the first draw and uploads whatever is still missing.
        EXPECT_NE(t->getName(), 0u);
        step(2);  // nothing more to do
        EXPECT_EQ(recorder.calls, c.calls);
        EXPECT_FALSE(t->hasPixelsInMemory());
        if (c.budgetRows > 0) {
            EXPECT_EQ(recorder.received, whole);
        }
        // The director was given the address of a local recorder, so the engine is reset while the
        // recorder still exists.
        resetEngine();
    }
}

// The oldest picture goes first; one dropped from the cache part way is forgotten.
TEST_F(EngineTest, UploadsAheadGoOldestFirstAndForgetDroppedTextures) {
    UploadRecorder recorder;
    recorder.budget = 64 * 4 * 40;
    Director::getInstance()->setRenderBackend(&recorder);
    TextureCache* cache = Director::getInstance()->getTextureCache();
    ASSERT_NE(cache->addImage("atlas.png"), nullptr);
    ASSERT_NE(cache->addImage("digits.png"), nullptr);  // 48 x 6
    // One frame only makes the atlas texture, empty; its rows and digits.png are still waiting
    // when the cache drops both. The three frames after that must add no calls.
    step(1);
    cache->removeUnusedTextures();  // neither is held by a node
    step(3);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"empty 32"});
    ASSERT_NE(cache->addImage("digits.png"), nullptr);
    ASSERT_NE(cache->addImage("atlas.png"), nullptr);
    // This time digits.png was added first. Each texture takes one frame to be made and one for
    // its rows, which the budget covers in full, so four frames finish both.
    step(4);
    const std::vector<std::string> expected = {"empty 32", "empty 6", "rows 0+6", "empty 32", "rows 0+32"};
    EXPECT_EQ(recorder.calls, expected);
    // The recorder is about to go out of scope, so the director gets the fixture's backend back
    // first.
    Director::getInstance()->setRenderBackend(&backend);
}
