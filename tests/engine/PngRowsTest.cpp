// The row-at-a-time PNG decoder against stb_image, the general decoder it stands in for: the same
// pixels, or the same refusal, for the layouts it takes and for those it hands on.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

using pm::Image;
using pm::PixelFormat;

namespace {

using Bytes = std::string;

void put32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((v >> shift) & 0xff);
}

Bytes chunk(const char* type, const Bytes& body) {
    Bytes out;
    put32(out, uint32_t(body.size()));
    out += type;
    out += body;
    put32(out, 0);  // neither decoder checks the CRC
    return out;
}

// A zlib stream of stored blocks (no compression), so the test needs no encoder.
Bytes storedZlib(const Bytes& raw) {
    Bytes out("\x78\x01", 2);
    size_t at = 0;
    do {
        const size_t n = std::min<size_t>(raw.size() - at, 1000);
        const bool last = at + n == raw.size();
        out += char(last ? 1 : 0);
        out += char(n & 0xff);
        out += char(n >> 8);
        out += char(~n & 0xff);
        out += char((~n >> 8) & 0xff);
        out += raw.substr(at, n);
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, b << 16 | a);
    return out;
}

struct Png {
    uint32_t width = 5, height = 5;
    uint8_t depth = 8, colour = 6, interlace = 0;
    Bytes raw;                     // filtered rows, each with its filter byte
    Bytes beforeData;              // chunks between the header and the data
    size_t splitEvery = 0;         // data chunks of this many bytes, else one
    bool emptyDataSecond = false;  // after the first (stb_image copies from null for an empty first)

    Bytes bytes() const {
        Bytes header;
        put32(header, width);
        put32(header, height);
        header += char(depth);
        header += char(colour);
        header += Bytes("\0\0", 2);
        header += char(interlace);
        Bytes out("\x89PNG\r\n\x1a\n", 8);
        out += chunk("IHDR", header) + beforeData;
        const Bytes z = storedZlib(raw);
        const size_t step = splitEvery ? splitEvery : z.size();
        for (size_t at = 0; at < z.size(); at += step) {
            out += chunk("IDAT", z.substr(at, step));
            if (at == 0 && emptyDataSecond) out += chunk("IDAT", "");
        }
        return out + chunk("IEND", "");
    }
};

// Rows of varied bytes, row r filtered with filter r % 5 (none, sub, up, average, Paeth).
Bytes rows(uint32_t width, uint32_t height, size_t bpp, int badFilterRow = -1) {
    Bytes out;
    uint32_t seed = 12345;
    for (uint32_t r = 0; r < height; ++r) {
        out += char(int(r) == badFilterRow ? 5 : r % 5);
        for (size_t i = 0; i < width * bpp; ++i) {
            seed = seed * 1103515245u + 12345u;
            out += char(seed >> 16);
        }
    }
    return out;
}

struct Reference {
    bool decodes = false;
    int width = 0, height = 0, comp = 0;
    std::vector<uint8_t> rgba;
};

Reference stbDecode(const Bytes& bytes) {
    Reference ref;
    stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()),
                                        &ref.width, &ref.height, &ref.comp, 4);
    if (!px) return ref;
    ref.decodes = true;
    ref.rgba.assign(px, px + size_t(ref.width) * size_t(ref.height) * 4);
    stbi_image_free(px);
    return ref;
}

// Both layouts of Image against stb_image's pixels.
void expectSameAsStb(const Bytes& bytes) {
    const Reference ref = stbDecode(bytes);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    Image full;
    ASSERT_EQ(full.initWithImageData(data, bytes.size()), ref.decodes);
    Image packed;
    ASSERT_EQ(packed.initWithImageData(data, bytes.size(), PixelFormat::RGBA4444), ref.decodes);
    if (!ref.decodes) return;
    EXPECT_EQ(full.getWidth(), ref.width);
    EXPECT_EQ(full.getHeight(), ref.height);
    const bool alpha = ref.comp == 2 || ref.comp == 4;
    EXPECT_EQ(full.hasAlpha(), alpha);
    EXPECT_TRUE(std::vector<uint8_t>(full.getData(), full.getData() + full.getDataLen()) == ref.rgba);
    if (alpha) {
        EXPECT_EQ(packed.getDataLen(), 0u);
        EXPECT_TRUE(packed.getRGBA4444() == pm::toRGBA4444(ref.rgba.data(), ref.rgba.size() / 4));
    } else {
        EXPECT_TRUE(std::vector<uint8_t>(packed.getData(), packed.getData() + packed.getDataLen()) ==
                    ref.rgba);
    }
}

}  // namespace

TEST(PngRowsTest, DecodesAsTheGeneralDecoderDoes) {
    Png rgba;
    rgba.raw = rows(rgba.width, rgba.height, 4);
    Png rgb = rgba;
    rgb.colour = 2;
    rgb.raw = rows(rgb.width, rgb.height, 3);
    Png split = rgba;
    split.width = 300;  // rows longer than the stored blocks, data cut inside rows and blocks
    split.height = 7;
    split.raw = rows(split.width, split.height, 4);
    split.splitEvery = 777;
    split.emptyDataSecond = true;
    split.beforeData = chunk("tEXt", Bytes("Comment\0x", 9));
    Png keyed = rgb;  // a transparent colour: handed on to stb_image, which applies it
    keyed.beforeData = chunk("tRNS", Bytes("\0\0\0\0\0\0", 6));
    Png interlaced = rgba;
    interlaced.interlace = 1;
    interlaced.raw = Bytes(200, '\0');
    Png wide = rgba;  // 16 bits a channel: handed on
    wide.depth = 16;
    wide.raw = rows(wide.width, wide.height, 8);
    Png badFilter = rgba;
    badFilter.raw = rows(rgba.width, rgba.height, 4, 3);
    Png shortData = rgba;
    shortData.raw = rgba.raw.substr(0, rgba.raw.size() - 7);
    Png longData = rgba;  // more rows than the header says: stb_image takes the first ones
    longData.raw = rgba.raw + rows(rgba.width, 2, 4);
    Png unknownCritical = rgba;
    unknownCritical.beforeData = chunk("ZZZZ", "x");

    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"RGBA, every filter", rgba.bytes()},
        {"RGB, every filter", rgb.bytes()},
        {"data in many chunks, one empty, after an extra", split.bytes()},
        {"RGB with a transparent colour", keyed.bytes()},
        {"interlaced", interlaced.bytes()},
        {"16 bits a channel", wide.bytes()},
        {"an unknown filter", badFilter.bytes()},
        {"too few rows", shortData.bytes()},
        {"too many rows", longData.bytes()},
        {"an unknown critical chunk", unknownCritical.bytes()},
        {"no end chunk", rgba.bytes().substr(0, rgba.bytes().size() - 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameAsStb(c.bytes);
    }
}

TEST(PngRowsTest, TheGamesPicturesDecodeAsTheGeneralDecoderHasThem) {
    for (const char* name : {"Splash.png", "intro1.png", "store.png", "fonts/digital_big.png"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(PELLOMAR_ASSET_DIR) + "/" + name, std::ios::binary);
        ASSERT_TRUE(in) << "the generated art is missing";
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        expectSameAsStb(bytes);
    }
}
