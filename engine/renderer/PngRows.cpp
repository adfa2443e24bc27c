/*
 * Turns PNG bytes in memory into top-row-first pixels while holding just two scanlines besides the
 * finished picture. decodePngRows checks the signature and header, then walks the chunks and feeds
 * every IDAT body to one zlib stream that runs on across chunk borders. Each time the row buffer
 * fills, unfilter restores it against the row above, and the row is stored in its final layout
 * before the buffer is used again. The output struct is written only after the last check, so a
 * false return leaves it untouched.
 */
#include "engine/renderer/PngRows.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace pm {

namespace {

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Picks whichever of left (a), above (b) and upper left (c) lies nearest to a + b - c. Ties go to
// a, then b, and must, since the encoder predicted in that order. With a = 10, b = 20, c = 15 the
// target is 15, so c wins.
uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

// Undoes one row's filter in place; `prior` is the row above, zeros for the first.
bool unfilter(uint8_t type, uint8_t* row, const uint8_t* prior, size_t stride, size_t bpp) {
    switch (type) {
        case 0:
            return true;
        case 1:
            // The first pixel has no left neighbour and stays as it is. The loop must run upwards,
            // because each byte adds one already restored.
            for (size_t i = bpp; i < stride; ++i)
                row[i] = uint8_t(row[i] + row[i - bpp]);
            return true;
        case 2:
            for (size_t i = 0; i < stride; ++i)
                row[i] = uint8_t(row[i] + prior[i]);
            return true;
        case 3:
            for (size_t i = 0; i < stride; ++i) {
                // Kept as int so the sum does not wrap before halving: 200 and 101 give 150.
                const int left = i >= bpp ? row[i - bpp] : 0;
                row[i] = uint8_t(row[i] + ((left + prior[i]) >> 1));
            }
            return true;
        case 4:
            for (size_t i = 0; i < stride; ++i) {
                const int left = i >= bpp ? row[i - bpp] : 0;
                const int upLeft = i >= bpp ? prior[i - bpp] : 0;
                row[i] = uint8_t(row[i] + paeth(left, prior[i], upLeft));
            }
            return true;
        default:
            return false;
    }
}

// Frees zlib's state on every return path; `open` is set only once inflateInit has succeeded.
struct Inflater {
    z_stream stream{};
    bool open = false;
    ~Inflater() {
        if (open) inflateEnd(&stream);
    }
};

}  // namespace

bool decodePngRows(const uint8_t* data, size_t size, bool to4444, int maxSide, PngRows& out) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 25 bytes are the whole IHDR chunk: length, type, 13 bytes of body and checksum. Having them
    // all keeps the fixed offsets below inside the buffer.
    if (!data || size < 8 + 25 || std::memcmp(data, kSignature, 8) != 0) return false;
    // The header first, in the one layout taken here.
    const uint8_t* ihdr = data + 8;
    if (bigEndian32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0) return false;
    const uint32_t width = bigEndian32(ihdr + 8), height = bigEndian32(ihdr + 12);
    const uint8_t depth = ihdr[16], colour = ihdr[17];
    if (width == 0 || height == 0 || width > uint32_t(maxSide) || height > uint32_t(maxSide)) return false;
    if (depth != 8 || (colour != 6 && colour != 2) || ihdr[18] != 0 || ihdr[19] != 0 || ihdr[20] != 0)
        return false;
    const bool alpha = colour == 6;
    const size_t bpp = alpha ? 4 : 3;
    const size_t stride = size_t(width) * bpp;
    const bool packed = to4444 && alpha;
    const size_t pixels = size_t(width) * size_t(height);

    Inflater z;
    if (inflateInit(&z.stream) != Z_OK) return false;
    z.open = true;
    // One byte more than the pixels, for the filter type that leads each scanline.
    std::vector<uint8_t> row(stride + 1), prior(stride, 0);
    std::vector<uint8_t> image(pixels * (packed ? 2 : 4));
    size_t filled = 0;  // bytes of `row` inflated
    uint32_t rows = 0;
    bool ended = false, sawEnd = false;
    for (size_t at = 8 + 25; at < size && !sawEnd;) {
        if (size - at < 12) return false;
        const uint32_t length = bigEndian32(data + at);
        // Compared by subtraction, so a huge length cannot wrap; the check before it keeps the
        // right side from going below zero.
        if (length > size - at - 12) return false;
        const uint8_t* type = data + at + 4;
        const uint8_t* body = data + at + 8;
        at += 12 + size_t(length);
        if (std::memcmp(type, "IEND", 4) == 0) {
            sawEnd = true;
            continue;
        }
        // Bit 0x20 set means a lower-case first letter, PNG's mark for a chunk that may be
        // ignored: tEXt is skipped, PLTE is refused.
        if (std::memcmp(type, "IDAT", 4) != 0) {
            // What carries pixels or changes them (a palette, transparency, a second header, Apple's
            // variant) is left to the general decoder; other extras are skipped, as it does.
            if ((type[0] & 0x20) == 0 || std::memcmp(type, "tRNS", 4) == 0) return false;
            continue;
        }
        if (length == 0) continue;
        if (ended) return false;  // data after the stream's end
        z.stream.next_in = const_cast<Bytef*>(body);
        z.stream.avail_in = length;
        while (z.stream.avail_in > 0 && !ended) {
            z.stream.next_out = row.data() + filled;
            z.stream.avail_out = uInt(row.size() - filled);
            const int status = inflate(&z.stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END) return false;
            filled = row.size() - z.stream.avail_out;
            ended = status == Z_STREAM_END;
            // A row may straddle two IDAT chunks: its bytes stay in the buffer and `filled` tells
            // the next inflate where to go on.
            if (filled < row.size()) {
                if (status == Z_OK && z.stream.avail_in > 0 && z.stream.avail_out > 0) return false;
                continue;
            }
            if (rows == height) return false;  // more than the picture holds
            uint8_t* line = row.data() + 1;
            if (!unfilter(row[0], line, prior.data(), stride, bpp)) return false;
            const size_t first = size_t(rows) * width;
            if (packed) {
                // The top four bits of each channel are kept, red highest: 12 34 56 FF in hex
                // becomes 0x135F.
                auto* dst = reinterpret_cast<uint16_t*>(image.data()) + first;
                for (size_t x = 0; x < width; ++x) {
                    const uint8_t* p = line + x * 4;
                    dst[x] =
                        uint16_t(((p[0] >> 4) << 12) | ((p[1] >> 4) << 8) | ((p[2] >> 4) << 4) | (p[3] >> 4));
                }
            } else if (alpha) {
                std::memcpy(image.data() + first * 4, line, stride);
            } else {
                uint8_t* dst = image.data() + first * 4;
                for (size_t x = 0; x < width; ++x) {
                    std::memcpy(dst + x * 4, line + x * 3, 3);
                    dst[x * 4 + 3] = 255;
                }
            }
            // The next row's filter refers to restored bytes, so this copy comes after unfilter
            // and before the buffer is refilled.
            std::memcpy(prior.data(), line, stride);
            filled = 0;
            ++rows;
        }
    }
    // A non-zero `filled` here is a row cut short.
    if (!sawEnd || !ended || rows != height || filled != 0) return false;
    out.width = int(width);
    out.height = int(height);
    out.hasAlpha = alpha;
    out.packed4444 = packed;
    out.pixels = std::move(image);
    return true;
}

}  // namespace pm
