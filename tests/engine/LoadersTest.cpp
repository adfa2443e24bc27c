/*
 * Feeds small atlas, picture, animation, particle and font files to the engine's loaders and
 * checks the parsed results as exact numbers. Atlas data lands in the shared SpriteFrameCache, and
 * sprites made from a frame name show whether size, trim and rotation survived the trip into
 * vertices and texture coordinates. The failure tests read the inherited logs and expect one line
 * per bad file. Particle checks depend on simulated time, which step advances by 1/60 s a frame,
 * so their order matters.
 */
#include "EngineTest.h"

using namespace pm;

class LoadersTest : public EngineTest {
protected:
    SpriteFrameCache* frames() { return SpriteFrameCache::getInstance(); }
};

// The numbers assume a 64 x 32 atlas. A damaged entry is skipped and counted in one summary line
// while its neighbours still load.
TEST_F(LoadersTest, Format2AtlasWithARotatedTrimmedFrame) {
    frames()->addSpriteFramesWithFile("atlas2.plist");
    SpriteFrame* plain = frames()->getSpriteFrameByName("plain.png");
    SpriteFrame* turned = frames()->getSpriteFrameByName("turned.png");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(frames()->getSpriteFrameByName("broken.png"), nullptr);
    EXPECT_EQ(logsContaining("1 damaged frames"), 1u);
    EXPECT_TRUE(turned->isRotated());
    EXPECT_EQ(turned->getRect(), Rect(32, 0, 10, 20));
    EXPECT_EQ(turned->getOffset(), Vec2(1, -2));
    EXPECT_EQ(turned->getOriginalSize(), Size(14, 26));

    Sprite* s = Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(14, 26));
    // Vertices are centred in the untrimmed size and then shifted: left (14 - 10) / 2 + 1 = 3,
    // bottom (26 - 20) / 2 - 2 = 1; adding 10 and 20 gives the right and top edges.
    const auto& q = s->getQuad();
    // The trimmed 10 x 20 rect sits inside 14 x 26, moved by the offset (1, -2).
    EXPECT_FLOAT_EQ(q.bl.x, 3);
    EXPECT_FLOAT_EQ(q.bl.y, 1);
    EXPECT_FLOAT_EQ(q.tr.x, 13);
    EXPECT_FLOAT_EQ(q.tr.y, 21);
    // Stored turned clockwise: the frame's bottom-left corner is the region's top-left.
    EXPECT_FLOAT_EQ(q.bl.texCoords.u, 32 / 64.0f);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, 0);
    // The frame's height runs along u in the texture, 32 + 20 = 52, and its width runs along v, so
    // going from bottom to top changes u alone.
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, 52 / 64.0f);
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, 0);
    EXPECT_FLOAT_EQ(q.br.texCoords.u, 32 / 64.0f);
    EXPECT_FLOAT_EQ(q.br.texCoords.v, 10 / 32.0f);

    // Mirroring swaps the side margins, so the left one becomes 2 - 1 = 1. The left and right
    // texture coordinates swap too; on a turned frame those differ in v, so bottom-left takes the
    // 10 / 32 that bottom-right had.
    s->setFlippedX(true);
    EXPECT_FLOAT_EQ(s->getQuad().bl.x, 1) << "the offset mirrors with the flip";
    EXPECT_FLOAT_EQ(s->getQuad().bl.texCoords.v, 10 / 32.0f);
}

TEST_F(LoadersTest, Format3AtlasWithAliasesAndRemovalByFile) {
    frames()->addSpriteFramesWithFile("atlas3.plist");
    SpriteFrame* f = frames()->getSpriteFrameByName("three.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(frames()->getSpriteFrameByName("three_alias.png"), f);
    EXPECT_EQ(f->getRect(), Rect(16, 16, 8, 6));
    EXPECT_EQ(f->getOffset(), Vec2(0, 1));
    EXPECT_EQ(f->getOriginalSize(), Size(8, 8));
    frames()->removeSpriteFramesFromFile("atlas3.plist");
    EXPECT_EQ(frames()->getSpriteFrameByName("three.png"), nullptr);
    EXPECT_EQ(frames()->getSpriteFrameByName("three_alias.png"), nullptr);
    EXPECT_FALSE(frames()->isSpriteFramesWithFileLoaded("atlas3.plist"));
}

TEST_F(LoadersTest, PremultipliedAtlasesBlendAsPremultipliedAndFadeTheColour) {
    frames()->addSpriteFramesWithFile("atlas2.plist");
    frames()->addSpriteFramesWithFile("atlas_premultiplied.plist");
    Sprite* straight = Sprite::createWithSpriteFrameName("plain.png");
    Sprite* pre = Sprite::createWithSpriteFrameName("dot.png");
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(straight->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_EQ(pre->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    straight->setOpacity(128);
    pre->setOpacity(128);
    // Straight alpha carries the fade in the alpha byte alone. Premultiplied colour has to be
    // scaled with it, 255 * 128 / 255 = 128, or the faded sprite would add too much light.
    EXPECT_EQ(straight->getQuad().bl.colors, Color4B(255, 255, 255, 128));
    EXPECT_EQ(pre->getQuad().bl.colors, Color4B(128, 128, 128, 128));
}

TEST_F(LoadersTest, BadFilesLoadAsNothingWithOneLogLine) {
    struct Case {
        const char* what;
        std::function<bool()> loadsSomething;
    };
    std::vector<Case> cases = {
        {"missing atlas",
         [&] {
             frames()->addSpriteFramesWithFile("nope.plist");
             return frames()->isSpriteFramesWithFileLoaded("nope.plist");
         }},
        {"malformed atlas",
         [&] {
             frames()->addSpriteFramesWithFile("malformed.plist");
             return frames()->isSpriteFramesWithFileLoaded("malformed.plist");
         }},
        {"missing image", [] { return Sprite::create("nope.png") != nullptr; }},
        {"damaged image", [] { return Sprite::create("damaged.png") != nullptr; }},
        {"missing animation file",
         [] {
             // The lambda looks nothing up afterwards, so its constant false leaves the log count
             // as the only check for this case.
             AnimationCache::getInstance()->addAnimationsWithFile("nope_anim.plist");
             return false;
         }},
        {"malformed particle file", [] { return ParticleSystemQuad::create("malformed.plist") != nullptr; }},
        {"missing particle file",
         [] { return ParticleSystemQuad::create("nope_particle.plist") != nullptr; }},
        {"missing digit atlas", [] { return LabelAtlas::create("12", "nope.png", 4, 6, '.') != nullptr; }},
        {"missing font",
         [] {
             LabelTTF* l = LabelTTF::create("hi", "fonts/nope.ttf", 20);
             // A label is expected even without its font, but with neither font nor texture. Null
             // counts as a failure here, whereas for the other create calls it is the wanted
             // result.
             return l == nullptr || l->hasFont() || l->getTexture() != nullptr;
         }},
    };
    for (const auto& c : cases) {
        logs.clear();
        EXPECT_FALSE(c.loadsSomething()) << c.what;
        EXPECT_EQ(logs.size(), 1u) << c.what << ": " << (logs.empty() ? "" : logs.back());
    }
}

TEST_F(LoadersTest, ParticleNumbersOutOfRangeAreRefusedOrKeepTheirDefault) {
    // A minimal valid dictionary; the loop copies it and sets one key, so a result can be blamed
    // on that key alone.
    ValueMap base;
    base["maxParticles"] = Value(10);
    base["duration"] = Value(-1.0);
    struct Case {
        const char* key;
        double value;
        bool loads;
    };
    // 1e20 does not fit an int, and converting it directly would be undefined behaviour. A bad
    // particle total refuses the whole dictionary, while a bad blend factor or emitter type is
    // ignored and the default stays.
    const Case cases[] = {
        {"maxParticles", 1e20, false},      {"maxParticles", -1e20, false}, {"blendFuncSource", 1e20, true},
        {"blendFuncDestination", -1, true}, {"emitterType", 1e20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        ValueMap d = base;
        d[c.key] = Value(c.value);
        ParticleSystemQuad* p = ParticleSystemQuad::createWithTotalParticles(1);
        EXPECT_EQ(p->initWithDictionary(d, ""), c.loads);
        if (!c.loads) continue;
        EXPECT_EQ(p->getBlendFunc().src, BlendFunc::ALPHA_NON_PREMULTIPLIED.src);
        EXPECT_EQ(p->getBlendFunc().dst, BlendFunc::ALPHA_NON_PREMULTIPLIED.dst);
        EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    }
}

TEST_F(LoadersTest, PicturesTheDecoderMishandlesAreCheckedFirst) {
    const Data file = FileUtils::getInstance()->getDataFromFile("spark.png");
    ASSERT_FALSE(file.isNull());
    const std::string png(reinterpret_cast<const char*>(file.getBytes()), file.getSize());
    Image good;
    ASSERT_TRUE(good.initWithImageData(file.getBytes(), file.getSize()));

    // Chunks start after the 8-byte signature; IHDR is 25 bytes, so the next chunk is at 33.
    const std::string emptyData("\0\0\0\0IDAT\x35\xaf\x06\x1e", 12);
    // Declares 0x7ffffff0 bytes but supplies 64, so a reader that believed the length would run
    // far past the buffer.
    const std::string hugeData = std::string("\x7f\xff\xff\xf0IDAT", 8) + std::string(64, '\0');
    struct Case {
        const char* name;
        std::string bytes;
        bool decodes;
    };
    // Offset 33 is the end of signature plus IHDR, 8 + 25. Width and height occupy bytes 16 to 23,
    // after the signature and the chunk's 4-byte length and 4-byte type; both become 00 01 00 00,
    // which is 65536 in big-endian order. Trailing junk is tolerated, a truncated file is not.
    const Case cases[] = {
        {"an empty data chunk first", png.substr(0, 33) + emptyData + png.substr(33), true},
        {"a chunk longer than the file", png.substr(0, 33) + hugeData, false},
        {"junk after the end", png + std::string(100, 'x'), true},
        {"cut short", png.substr(0, png.size() - 5), false},
        {"a JPEG", std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11) + std::string(200, '\0'), false},
        {"a header claiming 65536 x 65536",
         png.substr(0, 16) + std::string("\0\1\0\0\0\1\0\0", 8) + png.substr(24), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        EXPECT_EQ(image.initWithImageData(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()),
                  c.decodes);
        if (c.decodes) {
            EXPECT_EQ(image.getWidth(), good.getWidth());
            EXPECT_EQ(image.getDataLen(), good.getDataLen());
        }
    }
}

TEST_F(LoadersTest, AnimationPlistsOfBothFormats) {
    auto* cache = AnimationCache::getInstance();
    cache->addAnimationsWithFile("anim.plist");
    Animation* walk = cache->getAnimation("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_TRUE(frames()->isSpriteFramesWithFileLoaded("atlas2.plist")) << "its spritesheets are loaded";
    EXPECT_EQ(walk->getFrames().size(), 2u) << "the missing frame is left out";
    EXPECT_FLOAT_EQ(walk->getDelayPerUnit(), 0.1f);
    // Delay units, not the number of frames, set the length: 3 units * 0.1 s is one pass, and the
    // 2 loops double it to the 0.6 s that Animate reports.
    EXPECT_FLOAT_EQ(walk->getTotalDelayUnits(), 3);
    EXPECT_EQ(walk->getLoops(), 2u);
    EXPECT_FLOAT_EQ(Animate::create(walk)->getDuration(), 0.6f);

    cache->addAnimationsWithFile("anim1.plist");
    Animation* fly = cache->getAnimation("fly");
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(fly->getDelayPerUnit(), 0.05f);
    cache->removeAnimation("fly");
    EXPECT_EQ(cache->getAnimation("fly"), nullptr);
}

TEST_F(LoadersTest, ParticlesEmitAtTheRateStopAfterTheDurationAndRemoveThemselves) {
    Scene* scene = runScene();
    ParticleSystemQuad* p = ParticleSystemQuad::create("particle.plist");
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getBlendFunc(), BlendFunc::ADDITIVE);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 20);
    EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p);
    // At 60 steps a second this is 0.1 s, and 20 particles a second gives at most 2.
    step(6);
    EXPECT_GT(p->getParticleCount(), 0);
    EXPECT_LE(p->getParticleCount(), 2);
    // Auto-removal takes the emitter out of the scene, which may hold the last reference; this one
    // keeps p valid for the checks that follow.
    RefPtr<ParticleSystemQuad> keep(p);
    step(15);
    EXPECT_FALSE(p->isActive()) << "duration 0.2 s is over";
    step(40);
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(LoadersTest, ParticleTextureFromEmbeddedData) {
    ParticleSystemQuad* p = ParticleSystemQuad::create("particle_embedded.plist");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 2);
    EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    EXPECT_EQ(p->getDuration(), ParticleSystem::DURATION_INFINITY);
}

TEST_F(LoadersTest, DigitLabelCellsFromTheFirstCharacter) {
    LabelAtlas* l = LabelAtlas::create("0.9", "digits.png", 4, 6, '.');
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getContentSize(), Size(12, 6));
    ASSERT_EQ(l->getQuads().size(), 3u);
    // '0' is cell 2 of a strip 12 cells wide; '.' cell 0; '9' cell 11.
    EXPECT_FLOAT_EQ(l->getQuads()[0].bl.texCoords.u, 2 / 12.0f);
    EXPECT_FLOAT_EQ(l->getQuads()[1].bl.texCoords.u, 0);
    // '9' - '.' is 57 - 46 = 11, the last cell, so its right edge lands exactly on u = 1.
    EXPECT_FLOAT_EQ(l->getQuads()[2].tr.texCoords.u, 1);
    l->setString("12345");
    EXPECT_EQ(l->getContentSize(), Size(20, 6));
    l->setString("a1");  // 'a' is outside the strip: its place stays empty
    // Quads are packed without the empty place, so a quad's index no longer equals its character's
    // position. The width still counts both characters, 2 * 4 = 8.
    EXPECT_EQ(l->getQuads().size(), 1u);
    EXPECT_EQ(l->getContentSize(), Size(8, 6));
}

TEST_F(LoadersTest, TextLabelRendersWithAShadow) {
    FileUtils::getInstance()->addSearchPath(PELLOMAR_ASSET_DIR);
    LabelTTF* plain = LabelTTF::create("00:12:34", "fonts/FZCuYuan-M03S.ttf", 26);
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(plain->hasFont());
    ASSERT_NE(plain->getTexture(), nullptr);
    Size base = plain->getContentSize();
    EXPECT_GT(base.width, 26);
    EXPECT_GT(base.height, 20);
    LabelTTF* shadowed = LabelTTF::create("00:12:34", "fonts/FZCuYuan-M03S.ttf", 26);
    // The offset (1, -1) enlarges the label by its absolute distance on both axes, so a negative
    // offset adds to the height instead of reducing it.
    shadowed->enableShadow(Size(1, -1), 1, 0);
    EXPECT_TRUE(shadowed->isShadowEnabled());
    EXPECT_EQ(shadowed->getContentSize(), Size(base.width + 1, base.height + 1));
    shadowed->setString("");
    EXPECT_EQ(shadowed->getTexture(), nullptr);
}
