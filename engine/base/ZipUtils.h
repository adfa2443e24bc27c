#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pm {

// Compression helpers and the texture-archive key the game sets at start.
class ZipUtils {
public:
    // Stores one of the four 32-bit parts of the texture-archive key (index 0..3; others ignored).
    static void setPvrEncryptionKeyPart(int index, uint32_t value);
    static uint32_t getPvrEncryptionKeyPart(int index);
    // Inflates gzip or zlib data; false (output cleared) when damaged.
    static bool inflateMemory(const uint8_t* in, size_t size, std::vector<uint8_t>& out);
    // True when the data starts with the gzip magic.
    static bool isGZipBuffer(const uint8_t* in, size_t size) {
        return size >= 2 && in[0] == 0x1f && in[1] == 0x8b;
    }
};

// Decodes base64 (whitespace skipped); false on a bad character.
bool base64Decode(const std::string& text, std::vector<uint8_t>& out);

}  // namespace pm
