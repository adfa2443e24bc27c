// A small scene through the whole engine onto the GL backend, compared with a reference picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/GLView.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLRenderBackend.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/Renderer.h"

namespace {

using pm::Vec2;

// Ends in a slash so that file names can be appended directly.
const std::string kFixtures = std::string(PELLOMAR_TEST_FIXTURES) + "/backend/";
constexpr int kFrameWidth = 320;  // half the design: every design point is half a pixel
constexpr int kFrameHeight = 568;

// Clips its children to a rectangle in design points with the scissor test, switched on and off by
// custom commands around them.
class ClipNode : public pm::Node {
public:
    // The node is auto-released, so it has to be added to a parent to stay alive.
    static ClipNode* create(const pm::Rect& clip) {
        auto* node = new ClipNode();
        node->_clip = clip;
        node->init();
        node->autorelease();
        return node;
    }
    // Nothing is clipped during the visit itself: the two functions run later, when the renderer
    // works through its queue. The children's commands are queued between them, and both carry
    // this node's own global order, so a child with another global order could be drawn outside
    // the clipped stretch.
    void visit(pm::Renderer* renderer, const pm::Mat4& parentTransform, uint32_t parentFlags) override {
        _before.init(_globalZOrder);
        // Captures this, so the node must still exist when the queue is executed.
        _before.func = [this, renderer] {
            pm::Director* d = pm::Director::getInstance();
            // Pixels per design point. With a 320 x 568 frame for a 640 x 1136 design both are
            // 0.5, so the rectangle (40, 360, 240, 140) becomes (20, 180, 120, 70). The casts cut
            // fractions off to give whole pixels.
            float rx = d->getWinSizeInPixels().width / d->getWinSize().width;
            float ry = d->getWinSizeInPixels().height / d->getWinSize().height;
            renderer->enableScissor(pm::Rect(float(int(_clip.origin.x * rx)), float(int(_clip.origin.y * ry)),
                                             float(int(_clip.size.width * rx)),
                                             float(int(_clip.size.height * ry))));
        };
        renderer->addCommand(&_before);
        Node::visit(renderer, parentTransform, parentFlags);
        _after.init(_globalZOrder);
        _after.func = [renderer] { renderer->disableScissor(); };
        renderer->addCommand(&_after);
    }

private:
    pm::Rect _clip;
    // Members rather than locals because the renderer is handed their addresses and uses them
    // after visit() has returned.
    pm::CustomCommand _before, _after;
};

// A missing frame is recorded as a failure and gives null, so the rest of the scene is still
// built. Callers that go on using the sprite must check for null.
pm::Sprite* addSprite(pm::Node* parent, const std::string& frame, Vec2 at, float scale) {
    pm::Sprite* sprite = pm::Sprite::createWithSpriteFrameName(frame);
    EXPECT_NE(sprite, nullptr) << frame;
    if (!sprite) return nullptr;
    sprite->setPosition(at);
    sprite->setScale(scale);
    parent->addChild(sprite);
    return sprite;
}

// Builds the scene of the reference picture. The order in which children are added matters twice:
// it decides what covers what, and it keeps sprites of one atlas together so that they share a
// draw call. The plist names are found through the search path set in SetUp().
pm::Scene* buildScene() {
    auto* cache = pm::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("atlas_a.plist");
    cache->addSpriteFramesWithFile("atlas_b.plist");

    pm::Scene* scene = pm::Scene::create();
    scene->addChild(pm::LayerColor::create(pm::Color4B(40, 40, 60, 255)));
    pm::LayerColor* panel = pm::LayerColor::create(pm::Color4B(230, 200, 0, 128), 240, 120);
    panel->setPosition(Vec2(360, 880));
    scene->addChild(panel);

    // Atlas A: a plain frame, a frame stored rotated, a trimmed frame, and a turned, mirrored copy.
    addSprite(scene, "square.png", Vec2(100, 1000), 3);
    addSprite(scene, "bar.png", Vec2(230, 1000), 3);
    addSprite(scene, "dot.png", Vec2(340, 1000), 3);
    pm::Sprite* turned = addSprite(scene, "square.png", Vec2(150, 760), 3);
    if (turned) {
        turned->setRotation(30);
        turned->setFlippedX(true);
    }
    // Atlas B.
    addSprite(scene, "glow.png", Vec2(460, 760), 5);

    // A child much larger than its clip rectangle.
    ClipNode* clip = ClipNode::create(pm::Rect(40, 360, 240, 140));
    scene->addChild(clip);
    // The square measures 32 points at scale 1, so scale 12 makes it 384 points wide, centred in a
    // clip of 240 x 140. It sticks out on all four sides.
    addSprite(clip, "square.png", Vec2(160, 430), 12);

    pm::LabelAtlas* number = pm::LabelAtlas::create("0123456789", kFixtures + "digits.png", 10, 14, '.');
    EXPECT_NE(number, nullptr);
    if (number) {
        number->setAnchorPoint(Vec2(0.5f, 0.5f));
        number->setPosition(Vec2(460, 430));
        number->setScale(3);
        scene->addChild(number);
    }
    pm::LabelTTF* text = pm::LabelTTF::create("Pellomar 42", kFixtures + "text.ttf", 56);
    EXPECT_NE(text, nullptr);
    if (text) {
        // Reports a font that did not load by name, instead of leaving it to show up as differing
        // pixels.
        EXPECT_TRUE(text->hasFont());
        text->setPosition(Vec2(320, 200));
        text->setFontFillColor(pm::Color3B(255, 230, 200));
        scene->addChild(text);
    }
    return scene;
}

class RenderSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument keeps a driver that is already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        pm::GLContext::Options options;
        options.width = kFrameWidth;
        options.height = kFrameHeight;
        std::string error;
        context = pm::GLContext::create(options, &error);
        // A fatal failure in SetUp() skips the test body, but TearDown() still runs and then finds
        // null pointers here.
        ASSERT_NE(context, nullptr) << error;
        backend = pm::GLRenderBackend::create(pm::Size(kFrameWidth, kFrameHeight), &error);
        ASSERT_NE(backend, nullptr) << error;

        pm::FileUtils::getInstance()->setSearchPaths({kFixtures});
        pm::Director* director = pm::Director::getInstance();
        // The Director gets a plain pointer; the fixture remains the owner.
        director->setRenderBackend(backend.get());
        pm::GLView* view = pm::GLView::create("render test");
        view->setFrameSize(kFrameWidth, kFrameHeight);
        // Both axes scale by 0.5, so the policy has nothing to crop and design points map evenly
        // to pixels.
        view->setDesignResolutionSize(640, 1136, pm::ResolutionPolicy::NO_BORDER);
        director->setOpenGLView(view);
    }
    // Takes things down in the reverse order of SetUp(): the Director uses the backend, and the
    // backend needs the GL context to release what it holds.
    void TearDown() override {
        pm::Director::destroyInstance();
        pm::FileUtils::destroyInstance();
        backend.reset();
        context.reset();
    }

    // Declared before the backend, so that even without TearDown() it would be destroyed after it.
    std::unique_ptr<pm::GLContext> context;
    std::unique_ptr<pm::GLRenderBackend> backend;
};

TEST_F(RenderSceneTest, MatchesTheReferencePictureInSixDrawCalls) {
    pm::Director* director = pm::Director::getInstance();
    director->runWithScene(buildScene());
    director->mainLoop(1.0f / 60);
    director->mainLoop(1.0f / 60);

    // Background and panel; atlas A's four sprites; atlas B; the clipped sprite between the two
    // scissor commands; the digits; the text.
    EXPECT_EQ(backend->getLastFrameStats().drawCalls, 6u);

    int width = 0, height = 0;
    // Width and height are filled in by the call. The data has four bytes per pixel.
    std::vector<uint8_t> pixels = backend->readPixels(0, width, height);
    ASSERT_EQ(width, kFrameWidth);
    ASSERT_EQ(height, kFrameHeight);
    pm::Image actual;
    ASSERT_TRUE(actual.initWithRawData(pixels.data(), width, height));
    const std::string actualPath = ::testing::TempDir() + "render_scene.actual.png";
    // Written before any comparison, so that the picture is there to look at when the test fails.
    actual.saveToFile(actualPath);

    const std::string referencePath = kFixtures + "render_scene.png";
    // With this variable set the test replaces the reference and skips, so such a run compares
    // nothing. Unset it again to test.
    if (std::getenv("PELLOMAR_UPDATE_REFERENCE")) {
        ASSERT_TRUE(actual.saveToFile(referencePath));
        GTEST_SKIP() << "reference picture written to " << referencePath;
    }
    pm::Image reference;
    ASSERT_TRUE(reference.initWithImageFile(referencePath)) << "missing " << referencePath;
    ASSERT_EQ(reference.getWidth(), width);
    ASSERT_EQ(reference.getHeight(), height);

    // Rasterisers differ a little at edges and in text: a small per-channel tolerance, and a few pixels
    // beyond it.
    const uint8_t* a = actual.getData();
    const uint8_t* r = reference.getData();
    size_t off = 0;
    // Goes through the data pixel by pixel. The break counts a pixel once, however many of its
    // channels differ, so the total can be held against a number of pixels.
    for (size_t i = 0; i < actual.getDataLen(); i += 4) {
        for (int c = 0; c < 4; ++c) {
            if (std::abs(int(a[i + c]) - int(r[i + c])) > 12) {
                ++off;
                break;
            }
        }
    }
    // 320 * 568 / 200 gives 908 pixels.
    const size_t allowed = size_t(width) * height / 200;  // 0.5 %
    EXPECT_LE(off, allowed) << "see " << actualPath;
}

TEST_F(RenderSceneTest, TheScissorBoxFollowsTheFrameScale) {
    // Only the clipped sprite, white on the black clear: its visible part is exactly the clip box.
    pm::Scene* scene = pm::Scene::create();
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas_a.plist");
    ClipNode* clip = ClipNode::create(pm::Rect(40, 360, 240, 140));
    scene->addChild(clip);
    // At scale 40 the square is 1280 points wide and covers the whole clip box, so any dark pixel
    // inside the box is the scissor's doing.
    pm::Sprite* big = addSprite(clip, "square.png", Vec2(160, 430), 40);
    ASSERT_NE(big, nullptr);
    big->setColor(pm::Color3B(255, 255, 255));
    pm::Director* director = pm::Director::getInstance();
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);
    director->mainLoop(1.0f / 60);

    int width = 0, height = 0;
    std::vector<uint8_t> pixels = backend->readPixels(0, width, height);
    auto lit = [&](int x, int yFromBottom) {
        // Rows are stored from the top, while the box is given from the bottom: yFromBottom 180 is
        // row 568 - 1 - 180 = 387.
        int y = height - 1 - yFromBottom;
        // Looks at the red channel only. The square is red with a white corner, so it is well
        // above 100 everywhere it is checked, and the clear colour is 0.
        return pixels[(size_t(y) * width + x) * 4] > 100;
    };
    // The box in frame pixels is (20, 180, 120, 70).
    EXPECT_TRUE(lit(20, 180));
    // The last pixel inside: 20 + 120 - 1 = 139 and 180 + 70 - 1 = 249. The four dark points below
    // each lie one pixel beyond a different side, so a box that is off by one fails.
    EXPECT_TRUE(lit(139, 249));
    EXPECT_FALSE(lit(19, 200));
    EXPECT_FALSE(lit(140, 200));
    EXPECT_FALSE(lit(60, 179));
    EXPECT_FALSE(lit(60, 250));
}

TEST_F(RenderSceneTest, RenderTexturesSaveUprightPicturesWithAlpha) {
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas_a.plist");
    pm::Scene* scene = pm::Scene::create();
    pm::Director* director = pm::Director::getInstance();
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);

    // The square (white corner at its top left) in the bottom-left quarter of a transparent target.
    pm::Sprite* square = pm::Sprite::createWithSpriteFrameName("square.png");
    ASSERT_NE(square, nullptr);
    // Sprites are placed by their centre, so the 32-point square covers 0 to 32 on both axes of
    // the 64 x 64 target.
    square->setPosition(Vec2(16, 16));
    scene->addChild(square);
    pm::RenderTexture* target = pm::RenderTexture::create(64, 64);
    ASSERT_NE(target, nullptr);
    // Clears with alpha 0, so that what the square does not cover stays transparent in the file.
    target->beginWithClear(0, 0, 0, 0);
    // Draws the square by hand into the target. No frame runs after it was added to the scene, so
    // this is its only drawing.
    square->visit();
    target->end();
    const std::string path = ::testing::TempDir() + "render_texture.png";
    ASSERT_TRUE(target->saveToFile(path));

    pm::Image saved;
    ASSERT_TRUE(saved.initWithImageFile(path));
    ASSERT_EQ(saved.getWidth(), 64);
    ASSERT_EQ(saved.getHeight(), 64);
    // Reads the file with y counted from the top, where the square should fill rows 32 to 63. In
    // an upside-down picture it would fill rows 0 to 31, and the checks at rows 36, 50 and 10
    // would fail.
    auto at = [&](int x, int yFromTop) {
        const uint8_t* p = saved.getData() + (size_t(yFromTop) * 64 + x) * 4;
        return pm::Color4B(p[0], p[1], p[2], p[3]);
    };
    EXPECT_EQ(at(4, 36), pm::Color4B(255, 255, 255, 255));  // the white corner, top left of the square
    EXPECT_EQ(at(20, 50), pm::Color4B(220, 40, 40, 255));
    EXPECT_EQ(at(20, 10).a, 0);  // nothing drawn above it
    EXPECT_EQ(at(50, 50).a, 0);
}

}  // namespace

namespace {

TEST_F(RenderSceneTest, NothingIsDrawnOnTheBars) {
    // A 640 x 960 design that must show whole on the 320 x 568 frame: half scale, bars 44 pixels high
    // above and below it.
    pm::Director* director = pm::Director::getInstance();
    pm::GLView* view = director->getOpenGLView();
    view->setMinimumVisibleSize(640, 960);
    view->setDesignResolutionSize(640, 960, pm::ResolutionPolicy::SHOW_AT_LEAST);
    ASSERT_TRUE(view->hasBars());

    // A white square far larger than the frame, and one drawn under a scissor box that covers the
    // whole frame: the bars cut both.
    pm::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas_a.plist");
    pm::Scene* scene = pm::Scene::create();
    pm::Sprite* loose = addSprite(scene, "square.png", Vec2(100, -40), 40);
    ClipNode* clip = ClipNode::create(pm::Rect(0, 0, 640, 960));
    scene->addChild(clip);
    pm::Sprite* clipped = addSprite(clip, "square.png", Vec2(500, 1000), 40);
    ASSERT_NE(loose, nullptr);
    ASSERT_NE(clipped, nullptr);
    loose->setColor(pm::Color3B(255, 255, 255));
    clipped->setColor(pm::Color3B(255, 255, 255));
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);
    director->mainLoop(1.0f / 60);

    int width = 0, height = 0;
    std::vector<uint8_t> pixels = backend->readPixels(0, width, height);
    ASSERT_EQ(height, kFrameHeight);
    auto lit = [&](int x, int yFromBottom) {
        int y = height - 1 - yFromBottom;
        return pixels[(size_t(y) * width + x) * 4] > 100;
    };
    for (int x : {0, 100, 250, 319}) {
        SCOPED_TRACE(x);
        EXPECT_FALSE(lit(x, 0));
        EXPECT_FALSE(lit(x, 43));
        EXPECT_TRUE(lit(x, 44));
        EXPECT_TRUE(lit(x, 523));
        EXPECT_FALSE(lit(x, 524));
        EXPECT_FALSE(lit(x, 567));
    }

    // Off-screen targets are not the frame: the bars do not cut them.
    pm::RenderTexture* target = pm::RenderTexture::create(64, 64);
    ASSERT_NE(target, nullptr);
    pm::Sprite* square = pm::Sprite::createWithSpriteFrameName("square.png");
    ASSERT_NE(square, nullptr);
    square->setScale(20);
    target->beginWithClear(0, 0, 0, 0);
    square->visit();
    target->end();
    int tw = 0, th = 0;
    std::vector<uint8_t> inside = target->readPixels(tw, th);
    ASSERT_EQ(tw, 64);
    EXPECT_GT(inside[3], 0) << "the target's top row";
    EXPECT_GT(inside[(size_t(63) * 64) * 4 + 3], 0) << "the target's bottom row";
}

}  // namespace
