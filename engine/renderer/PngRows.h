#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pm {

struct PngRows {
    int width = 0, height = 0;
    bool hasAlpha = false;
    bool packed4444 = false;      // pixels in the RGBA4444 layout, else RGBA8
    std::vector<uint8_t> pixels;  // top row first
};

// Decodes a PNG in the layout the game's art is written in (8-bit RGBA or RGB, not interlaced, no
// palette or transparency chunk) one row at a time, straight into RGBA8 or, with `to4444` and
// alpha, RGBA4444: neither the inflated stream nor the whole picture in 8 bits is ever held.
// False for any other file, damaged or not, which is the general decoder's to judge.
bool decodePngRows(const uint8_t* data, size_t size, bool to4444, int maxSide, PngRows& out);

}  // namespace pm
