/*
 * Draws small hand-built queues through the OpenGL backend into an offscreen frame and compares
 * the pixels read back, along with the draw call, quad and texture byte counts. One GL context
 * serves the whole suite, while each test gets a new backend on it, so textures and counts start
 * afresh. A test fills a queue, hands it to draw(), which runs one frame and reads it back, and
 * then looks at single pixels. Design coordinates start at the bottom left but pixels are counted
 * from the top row, so the two y values run in opposite directions.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/gl/GLContext.h"
#include "engine/gl/GLRenderBackend.h"
#include "engine/renderer/NullRenderBackend.h"
#include "engine/renderer/Texture2D.h"

namespace {

using pm::BlendFunc;
using pm::Color4B;
using pm::Color4F;
using pm::QueueEntry;
using pm::Rect;
using pm::V3F_C4B_T2F_Quad;

// Serves as the context's size, the backend's design size and the range of the projection. The
// three have to agree, or a design point would no longer be one pixel.
constexpr int kSize = 64;

V3F_C4B_T2F_Quad makeQuad(const Rect& r, Color4B color, float u0 = 0, float v0 = 0, float u1 = 1,
                          float v1 = 1) {
    // The top corners take v0 and the bottom ones v1, so the first row of the texture's data shows
    // at the top of the rectangle although y grows upwards.
    V3F_C4B_T2F_Quad q;
    q.tl = {r.getMinX(), r.getMaxY(), 0, color, {u0, v0}};
    q.bl = {r.getMinX(), r.getMinY(), 0, color, {u0, v1}};
    q.tr = {r.getMaxX(), r.getMaxY(), 0, color, {u1, v0}};
    q.br = {r.getMaxX(), r.getMinY(), 0, color, {u1, v1}};
    return q;
}

// A hand-built queue in design points, one design point to a pixel.
struct Queue {
    Queue() { queue.projection = pm::Mat4::ortho(0, kSize, 0, kSize); }
    Queue& quad(const Rect& r, Color4B color, uint32_t texture = 0,
                BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED, bool linear = true) {
        // Stored in the holder first, because the command is given a pointer to the quad and not
        // to the caller's temporary.
        quads.push_back(makeQuad(r, color));
        return quads_(texture, blend, linear, &quads.back(), 1);
    }
    // Takes any number of quads as one command. The array belongs to the caller, who keeps it
    // alive until the queue is drawn.
    Queue& quads_(uint32_t texture, BlendFunc blend, bool linear, const V3F_C4B_T2F_Quad* q, size_t n) {
        commands.emplace_back();
        commands.back().init(0, texture, linear, false, blend, q, n);
        queue.add(QueueEntry::Kind::QUAD, &commands.back());
        return *this;
    }
    Queue& custom(std::function<void()> f) {
        customs.emplace_back();
        customs.back().func = std::move(f);
        queue.add(QueueEntry::Kind::CUSTOM, &customs.back());
        return *this;
    }
    // The box matters just when switching on; switching off ignores it.
    Queue& scissor(bool on, const Rect& box = Rect()) {
        if (on) {
            queue.addScissor(box);
        } else {
            queue.add(QueueEntry::Kind::SCISSOR_OFF);
        }
        return *this;
    }
    // The queue holds pointers to these elements. A deque leaves its elements where they are when
    // it grows at the end, whereas a vector would move them and leave the earlier pointers
    // dangling. For the same reason the whole holder has to outlive the draw.
    std::deque<V3F_C4B_T2F_Quad> quads;
    std::deque<pm::QuadCommand> commands;
    std::deque<pm::CustomCommand> customs;
    pm::RenderQueue queue;
};

struct Pixels {
    std::vector<uint8_t> data;
    int width = 0, height = 0;
    // (x, y) with y counted from the top row.
    Color4B at(int x, int y) const {
        // Four bytes a pixel with no padding between rows: at (10, 50) in a frame 64 wide the
        // offset is (50 * 64 + 10) * 4 = 12840.
        const uint8_t* p = &data[(static_cast<size_t>(y) * width + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    }
};

::testing::AssertionResult near(Color4B actual, Color4B expected, int tolerance = 2) {
    // Each channel may be off by the tolerance, since blending and the conversion to 8 bits can
    // round either way. Returning an AssertionResult lets a failure print both colours.
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
        off(actual.a, expected.a)) {
        return ::testing::AssertionFailure()
               << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ","
               << int(actual.a) << "), expected (" << int(expected.r) << "," << int(expected.g) << ","
               << int(expected.b) << "," << int(expected.a) << ")";
    }
    return ::testing::AssertionSuccess();
}

const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255), kBlack(0, 0, 0, 255);

class GLRenderBackendTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The final 0 keeps a video driver that is already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        pm::GLContext::Options options;
        options.width = kSize;
        options.height = kSize;
        std::string error;
        // Held as a plain static pointer, so it is deleted by hand when the suite ends. Each
        // test's backend goes with its fixture before that, while the context it draws with still
        // exists.
        context = pm::GLContext::create(options, &error).release();
        ASSERT_NE(context, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete context;
        context = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(context, nullptr);
        std::string error;
        backend = pm::GLRenderBackend::create(pm::Size(kSize, kSize), &error);
        ASSERT_NE(backend, nullptr) << error;
    }

    // Clears to blue unless told otherwise, so a pixel nothing was drawn on stands apart from red,
    // white and black. The read comes after endFrame(), and target 0 means the frame itself.
    Pixels draw(Queue& q, Color4F clear = Color4F(0, 0, 1, 1)) {
        backend->beginFrame(clear);
        backend->drawQueue(q.queue);
        backend->endFrame();
        Pixels p;
        p.data = backend->readPixels(0, p.width, p.height);
        return p;
    }

    // The vector has to hold w * h * 4 bytes, as no size is passed on with the pointer.
    uint32_t texture(int w, int h, std::vector<uint8_t> rgba, bool linear = true) {
        return backend->createTexture(w, h, pm::PixelFormat::RGBA8888, rgba.data(), linear);
    }

    static pm::GLContext* context;
    std::unique_ptr<pm::GLRenderBackend> backend;
};

pm::GLContext* GLRenderBackendTest::context = nullptr;

TEST_F(GLRenderBackendTest, QuadsLandWhereTheProjectionPutsThemAndReadBackTopRowFirst) {
    Queue q;
    q.quad(Rect(0, 0, 32, 32), kRed);  // bottom-left quarter
    Pixels p = draw(q);
    ASSERT_EQ(p.width, kSize);
    ASSERT_EQ(p.height, kSize);
    // The quad covers y 0 to 32 from the bottom, which is rows 32 to 63 from the top. Row 50 is
    // therefore inside it and row 10 above it, where the clear colour shows.
    EXPECT_TRUE(near(p.at(10, 50), kRed));
    EXPECT_TRUE(near(p.at(10, 10), kBlue));
    EXPECT_TRUE(near(p.at(50, 50), kBlue));
}

TEST_F(GLRenderBackendTest, ConsecutiveQuadsSharingTextureBlendAndFilterAreOneDrawCall) {
    // Two textures with the same pixel but different ids, so a batch has to break on the id and
    // not on what the texture looks like.
    uint32_t a = texture(1, 1, {255, 255, 255, 255});
    uint32_t b = texture(1, 1, {255, 255, 255, 255});
    const BlendFunc alpha = BlendFunc::ALPHA_NON_PREMULTIPLIED, add = BlendFunc::ADDITIVE;
    struct Step {
        uint32_t texture;
        BlendFunc blend;
        bool linear;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        size_t drawCalls;
    };
    // The order of drawing has to be kept, so a, a, b, a makes three calls: the last quad cannot
    // join the first two across the one between them.
    const Case cases[] = {
        {"same everything", {{a, alpha, true}, {a, alpha, true}, {a, alpha, true}}, 1},
        {"texture changes", {{a, alpha, true}, {a, alpha, true}, {b, alpha, true}, {a, alpha, true}}, 3},
        {"blend changes", {{a, alpha, true}, {a, add, true}}, 2},
        {"filter changes", {{a, alpha, true}, {a, alpha, false}}, 2},
        {"untextured", {{0, alpha, true}, {0, alpha, true}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Queue q;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            q.quad(Rect(static_cast<float>(i), 0, 1, 1), kWhite, c.steps[i].texture, c.steps[i].blend,
                   c.steps[i].linear);
        }
        draw(q);
        EXPECT_EQ(backend->getLastFrameStats().drawCalls, c.drawCalls);
        EXPECT_EQ(backend->getLastFrameStats().quads, c.steps.size());
    }
}

TEST_F(GLRenderBackendTest, CustomCommandsRunInQueueOrderBetweenBatches) {
    Queue q;
    std::vector<std::string> order;
    q.quad(Rect(0, 0, 64, 64), kRed);
    q.custom([&] { order.push_back("custom"); });
    q.quad(Rect(0, 0, 32, 64), kWhite);  // same state, but the custom command splits the batch
    Pixels p = draw(q);
    EXPECT_EQ(order, std::vector<std::string>{"custom"});
    // Two quads with equal state would be one call. The callback may change GL state or draw for
    // itself, so what was gathered before it has to be sent first.
    EXPECT_EQ(backend->getLastFrameStats().drawCalls, 2u);
    EXPECT_TRUE(near(p.at(10, 10), kWhite));  // drawn after, so on top
    EXPECT_TRUE(near(p.at(50, 10), kRed));
}

TEST_F(GLRenderBackendTest, ScissorClipsUntilSwitchedOff) {
    Queue q;
    // The box spans 16 to 32 on both axes from the bottom left. The pixel at design height 20 is
    // row 64 - 20 = 44 and inside it, while those at 8 and 40 are outside, on either side.
    q.scissor(true, Rect(16, 16, 16, 16));
    q.quad(Rect(0, 0, 64, 64), kWhite);
    q.scissor(false);
    q.quad(Rect(48, 48, 16, 16), kRed);  // top right, unclipped
    Pixels p = draw(q);
    EXPECT_TRUE(near(p.at(20, 64 - 20), kWhite));  // inside the box
    EXPECT_TRUE(near(p.at(8, 64 - 8), kBlue));     // outside it
    EXPECT_TRUE(near(p.at(40, 64 - 40), kBlue));
    EXPECT_TRUE(near(p.at(56, 8), kRed));
    // The next frame starts unclipped.
    Queue full;
    full.quad(Rect(0, 0, 64, 64), kWhite);
    Pixels next = draw(full);
    EXPECT_TRUE(near(next.at(2, 2), kWhite));
}

TEST_F(GLRenderBackendTest, FilteringIsPerTexture) {
    // Black then white, stretched over the whole frame.
    const std::vector<uint8_t> pixels = {0, 0, 0, 255, 255, 255, 255, 255};
    struct Case {
        bool linear;
        bool expectGreys;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.linear ? "linear" : "nearest");
        uint32_t t = texture(2, 1, pixels, c.linear);
        Queue q;
        q.quad(Rect(0, 0, 64, 64), kWhite, t, BlendFunc::ALPHA_NON_PREMULTIPLIED, c.linear);
        Pixels p = draw(q);
        bool greys = false;
        for (int x = 0; x < kSize; ++x) {
            // Values within 10 of black or white do not count, so rounding is not taken for a
            // grey.
            int r = p.at(x, 32).r;
            if (r > 10 && r < 245) greys = true;
        }
        EXPECT_EQ(greys, c.expectGreys);
        // Each of the two texels is 32 pixels wide, with centres near x = 16 and x = 48, and
        // linear filtering mixes them between those. Outside the centres the edge colour must
        // hold, which needs clamping: a texture that wrapped round would mix white into x = 2.
        EXPECT_TRUE(near(p.at(2, 32), kBlack));
        EXPECT_TRUE(near(p.at(61, 32), kWhite));
    }
}

TEST_F(GLRenderBackendTest, Rgba4444TexturesKeepTheirColours) {
    const uint16_t pixel = 0xF84F;  // r 15, g 8, b 4, a 15
    uint32_t t = backend->createTexture(1, 1, pm::PixelFormat::RGBA4444, &pixel, false);
    Queue q;
    q.quad(Rect(0, 0, 64, 64), kWhite, t, BlendFunc::ALPHA_NON_PREMULTIPLIED, false);
    Pixels p = draw(q);
    // Each 4-bit value is widened by 17, so 15 becomes 255, 8 becomes 136 and 4 becomes 68.
    EXPECT_TRUE(near(p.at(32, 32), Color4B(255, 136, 68, 255)));
    // Updated in place with new pixels.
    const uint16_t green = 0x0F0F;
    // The same queue is drawn again below, so the update has to keep the texture's id valid.
    backend->updateTexture(t, 1, 1, pm::PixelFormat::RGBA4444, &green);
    Pixels after = draw(q);
    EXPECT_TRUE(near(after.at(32, 32), Color4B(0, 255, 0, 255)));
}

TEST_F(GLRenderBackendTest, BlendingKeepsTheFrameOpaque) {
    Queue q;
    q.quad(Rect(0, 0, 32, 64), Color4B(255, 255, 255, 128));  // half-transparent white over black
    q.quad(Rect(32, 0, 32, 64), Color4B(100, 0, 0, 255), 0, BlendFunc::ADDITIVE);
    q.quad(Rect(32, 0, 32, 64), Color4B(100, 0, 0, 255), 0, BlendFunc::ADDITIVE);
    Pixels p = draw(q, Color4F(0, 0, 0, 1));
    // White at alpha 128 over black gives 255 * 128 / 255 = 128. Blending alpha with the same
    // factors as the colour would leave about 191 here, so the expected 255 shows that alpha is
    // treated apart from it.
    EXPECT_TRUE(near(p.at(10, 10), Color4B(128, 128, 128, 255)));
    // Two additive quads add up to 100 + 100 = 200, again without disturbing the alpha.
    EXPECT_TRUE(near(p.at(50, 10), Color4B(200, 0, 0, 255)));
}

TEST_F(GLRenderBackendTest, RenderTargetsDrawOffScreenAndKeepCoverage) {
    uint32_t target = backend->createRenderTarget(32, 16);
    ASSERT_NE(target, 0u);
    Queue frame;
    frame.quad(Rect(0, 0, 64, 64), kWhite);
    backend->beginFrame(Color4F(0, 0, 1, 1));
    backend->drawQueue(frame.queue);

    Queue inner;
    // The target needs a projection of its own size; with the frame's 64 by 64 one the quad would
    // cover just part of it.
    inner.queue.projection = pm::Mat4::ortho(0, 32, 0, 16);
    inner.quad(Rect(0, 8, 32, 8), Color4B(255, 0, 0, 128));  // top half, half covered
    // Begun in the middle of a frame, after the frame has drawn, so the backend has to set the
    // frame aside and come back to it.
    backend->beginRenderTarget(target, true, Color4F(0, 0, 0, 0));
    backend->drawQueue(inner.queue);
    backend->endRenderTarget();
    backend->endFrame();

    Pixels rt;
    rt.data = backend->readPixels(target, rt.width, rt.height);
    ASSERT_EQ(rt.width, 32);
    ASSERT_EQ(rt.height, 16);
    // Rows 0 to 7 are the top half. Red becomes 255 * 128 / 255 = 128 and alpha stays at 128, the
    // real coverage, where multiplying alpha by itself would give about 64.
    EXPECT_TRUE(near(rt.at(5, 2), Color4B(128, 0, 0, 128), 3));  // straight red at half alpha, as blended
    EXPECT_TRUE(near(rt.at(5, 13), Color4B(0, 0, 0, 0)));
    // The frame is untouched by the target and drawing went back to it.
    Pixels p;
    p.data = backend->readPixels(0, p.width, p.height);
    EXPECT_TRUE(near(p.at(40, 40), kWhite));
}

TEST_F(GLRenderBackendTest, BatchesLargerThanOneIndexBufferStillDrawEverything) {
    // 20000 quads need 80000 vertices, more than 16-bit indices can number. A full call of 16383
    // quads uses 65532 of them.
    const size_t count = 20000;
    std::vector<V3F_C4B_T2F_Quad> many(count, makeQuad(Rect(0, 0, 1, 1), kWhite));
    // Falls in the second call, so it would be missing if the rest after the first full call were
    // dropped.
    many.back() = makeQuad(Rect(60, 60, 4, 4), kRed);  // the last quad lands top right
    Queue q;
    q.quads_(0, BlendFunc::ALPHA_NON_PREMULTIPLIED, true, many.data(), many.size());
    q.quad(Rect(0, 60, 4, 4), kRed);  // and a command after the big one keeps working
    Pixels p = draw(q);
    EXPECT_EQ(backend->getLastFrameStats().quads, count + 1);
    // The first call takes 16383 quads and leaves 3617. The single quad of the next command has
    // the same state and joins them, so 20001 quads still make two calls.
    EXPECT_EQ(backend->getLastFrameStats().drawCalls, 2u);  // 16383 quads per call at most
    EXPECT_TRUE(near(p.at(62, 1), kRed));
    EXPECT_TRUE(near(p.at(2, 1), kRed));
}

TEST_F(GLRenderBackendTest, ADestroyedTextureDrawsNothing) {
    uint32_t t = texture(1, 1, {255, 0, 0, 255});
    backend->destroyTexture(t);
    backend->destroyTexture(t);  // twice is harmless
    Queue q;
    q.quad(Rect(0, 0, 64, 64), kWhite, t);
    Pixels p = draw(q);
    // The quad is left out altogether. Drawing it as if untextured would have turned the frame
    // white.
    EXPECT_TRUE(near(p.at(32, 32), kBlue));
    EXPECT_EQ(backend->getLastFrameStats().drawCalls, 0u);
}

// Both backends count the texture bytes alive the same way, by each texture's upload format.
TEST_F(GLRenderBackendTest, TextureBytesFollowCreateUpdateAndDestroy) {
    pm::NullRenderBackend null;
    for (pm::RenderBackend* b :
         {static_cast<pm::RenderBackend*>(backend.get()), static_cast<pm::RenderBackend*>(&null)}) {
        SCOPED_TRACE(b == &null ? "null" : "gl");
        const std::vector<uint8_t> pixels(4 * 4 * 4, 255);
        const uint32_t big = b->createTexture(4, 4, pm::PixelFormat::RGBA8888, pixels.data(), true);
        const uint32_t small = b->createTexture(2, 2, pm::PixelFormat::RGBA4444, pixels.data(), true);
        const uint32_t target = b->createRenderTarget(8, 8);
        // Four bytes a pixel for RGBA8888 and the target, two for RGBA4444: 4 * 4 * 4 = 64, 2 * 2
        // * 2 = 8 and 8 * 8 * 4 = 256.
        EXPECT_EQ(b->renderStats().textureBytes, 64u + 8u + 256u);
        // An update may change the size: 2 * 2 * 4 = 16 bytes take the place of the old 64 and are
        // not added to them.
        b->updateTexture(big, 2, 2, pm::PixelFormat::RGBA8888, pixels.data());
        EXPECT_EQ(b->renderStats().textureBytes, 16u + 8u + 256u);
        b->destroyTexture(small);
        // The second call must take nothing off, or the 8 bytes would be subtracted twice.
        b->destroyTexture(small);
        b->destroyTexture(target);
        EXPECT_EQ(b->renderStats().textureBytes, 16u);
        b->destroyTexture(big);
        EXPECT_EQ(b->renderStats().textureBytes, 0u);
    }
}

// A texture made empty and filled in bands of rows draws as the same texture made whole.
TEST_F(GLRenderBackendTest, ATextureFilledInBandsOfRowsDrawsAsOneMadeWhole) {
    const std::vector<uint8_t> rgba = {255, 0,   0,   255, 0,   255, 0,   255, 0,   0,   255,
                                       255, 255, 255, 0,   255, 0,   255, 255, 255, 255, 0,
                                       255, 255, 90,  90,  90,  255, 10,  200, 30,  255};
    const std::vector<uint8_t> rgba4444 = pm::toRGBA4444(rgba.data(), 8);
    for (pm::PixelFormat format : {pm::PixelFormat::RGBA8888, pm::PixelFormat::RGBA4444}) {
        SCOPED_TRACE(format == pm::PixelFormat::RGBA8888 ? "8888" : "4444");
        const uint8_t* pixels = format == pm::PixelFormat::RGBA8888 ? rgba.data() : rgba4444.data();
        // Bytes in one row of two pixels. The second band starts at row 1, so its data starts this
        // far into the same array.
        const size_t row = format == pm::PixelFormat::RGBA8888 ? 8 : 4;
        const uint32_t made = backend->createTexture(2, 4, format, pixels, false);
        // With no pixels given, the texture gets its size and format now and its contents from the
        // row uploads.
        const uint32_t banded = backend->createTexture(2, 4, format, nullptr, false);
        backend->uploadTextureRows(banded, 0, 1, pixels);
        backend->uploadTextureRows(banded, 1, 3, pixels + row);
        Queue whole, bands;
        whole.quad(Rect(0, 0, kSize, kSize), kWhite, made, BlendFunc::ALPHA_NON_PREMULTIPLIED, false);
        bands.quad(Rect(0, 0, kSize, kSize), kWhite, banded, BlendFunc::ALPHA_NON_PREMULTIPLIED, false);
        const Pixels expected = draw(whole);
        // Compared byte for byte with no tolerance, since both textures should hold the same
        // texels and are drawn the same way.
        EXPECT_EQ(draw(bands).data, expected.data);
        // Guards the test itself: the left texels of the first and last rows are red and grey, so
        // a band put in the wrong row would change the picture.
        EXPECT_FALSE(near(expected.at(10, 10), expected.at(10, 50))) << "the rows differ";
    }
}

// The warm-up's textures, blends and draws are gone before the next frame.
TEST_F(GLRenderBackendTest, AWarmUpLeavesNoTraceInTheFramesAfter) {
    backend->warmUp();
    // Both counts are read before any frame is drawn, so whatever the warm-up made has to be freed
    // and its draws left out of the numbers.
    EXPECT_EQ(backend->renderStats().textureBytes, 0u);
    EXPECT_EQ(backend->renderStats().drawCalls, 0u);
    Queue q;
    q.quad(Rect(0, 0, 32, 32), kWhite, texture(1, 1, {255, 0, 0, 255}, false));
    Pixels p = draw(q);
    EXPECT_TRUE(near(p.at(10, 50), kRed));
    EXPECT_TRUE(near(p.at(50, 50), kBlue));
    EXPECT_EQ(backend->getLastFrameStats().drawCalls, 1u);
}

TEST_F(GLRenderBackendTest, StatsReportTheLastFinishedFrame) {
    uint32_t t = texture(1, 1, {255, 255, 255, 255});
    Queue q;
    q.quad(Rect(0, 0, 8, 8), kWhite, t);
    q.quad(Rect(8, 0, 8, 8), kWhite, t);
    draw(q);
    // Both quads share a texture and lie in one batch, so two quads make a single call.
    EXPECT_EQ(backend->renderStats().drawCalls, 1u);
    EXPECT_EQ(backend->renderStats().quads, 2u);
    backend->beginFrame(Color4F(0, 0, 0, 1));
    EXPECT_EQ(backend->renderStats().quads, 2u) << "a frame in progress is not reported";
    backend->endFrame();
    // The numbers change over when the frame ends. This one drew nothing, so the count falls from
    // 2 to 0.
    EXPECT_EQ(backend->renderStats().quads, 0u);
}

TEST_F(GLRenderBackendTest, TheSameShadersRunOnADesktopContext) {
    pm::GLContext::Options options;
    options.width = kSize;
    options.height = kSize;
    // Turns off the attempt at an OpenGL ES context, so that the shaders have to compile for
    // desktop GL; isES() below confirms which kind it is.
    options.tryES = false;
    std::string error;
    {
        std::unique_ptr<pm::GLContext> desktop = pm::GLContext::create(options, &error);
        ASSERT_NE(desktop, nullptr) << error;
        // Declared after its context, so it is destroyed first, while the context its GL objects
        // belong to still exists.
        std::unique_ptr<pm::GLRenderBackend> gl = pm::GLRenderBackend::create(pm::Size(kSize, kSize), &error);
        ASSERT_NE(gl, nullptr) << error;
        EXPECT_FALSE(gl->isES());
        Queue q;
        q.quad(Rect(0, 0, 32, 32), kRed);
        gl->beginFrame(Color4F(0, 0, 1, 1));
        gl->drawQueue(q.queue);
        gl->endFrame();
        Pixels p;
        p.data = gl->readPixels(0, p.width, p.height);
        EXPECT_TRUE(near(p.at(10, 50), kRed));
        EXPECT_TRUE(near(p.at(50, 10), kBlue));
    }
    // The desktop context took over as the current one. The fixture's backend still has to be
    // destroyed after this, and later tests draw in the suite's context, so that one has to be
    // made current again.
    context->makeCurrent();
}

}  // namespace
