/*
 * Inflates zlib or gzip data in memory, decodes base64 text, and holds four key parts that can be
 * set and read back by index. Both decoders clear the output vector first and then append to it as
 * they go. The key parts are global to the process and take no part in either decoder.
 */
#include "engine/base/ZipUtils.h"

#include <zlib.h>

namespace pm {

namespace {
uint32_t g_keyParts[4] = {0, 0, 0, 0};
}

void ZipUtils::setPvrEncryptionKeyPart(int index, uint32_t value) {
    if (index >= 0 && index < 4) g_keyParts[index] = value;
}

uint32_t ZipUtils::getPvrEncryptionKeyPart(int index) {
    return index >= 0 && index < 4 ? g_keyParts[index] : 0;
}

bool ZipUtils::inflateMemory(const uint8_t* in, size_t size, std::vector<uint8_t>& out) {
    out.clear();
    if (!in || size == 0) return false;
    z_stream s{};
    // 15 + 32: accept both zlib and gzip headers.
    if (inflateInit2(&s, 15 + 32) != Z_OK) return false;
    s.next_in = const_cast<Bytef*>(in);
    s.avail_in = uInt(size);
    uint8_t buf[16384];
    int ret;
    // Each round drains up to 16 KB. A full buffer may mean that more output is waiting inside
    // zlib, so the loop goes on even after the input is used up.
    do {
        s.next_out = buf;
        s.avail_out = sizeof buf;
        ret = inflate(&s, Z_NO_FLUSH);
        if (ret != Z_OK && ret != Z_STREAM_END) {
            inflateEnd(&s);
            out.clear();
            return false;
        }
        out.insert(out.end(), buf, buf + (sizeof buf - s.avail_out));
        // Cap what a damaged or hostile stream can make us allocate.
        if (out.size() > (size_t(256) << 20)) {
            inflateEnd(&s);
            out.clear();
            return false;
        }
    } while (ret != Z_STREAM_END && (s.avail_in > 0 || s.avail_out == 0));
    inflateEnd(&s);
    // Input that ends before the stream's end marker is truncated, so the partial output is
    // dropped.
    if (ret != Z_STREAM_END) {
        out.clear();
        return false;
    }
    return true;
}

// On a bad character the bytes decoded before it stay in the output, so go by the return value and
// not by the size.
bool base64Decode(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    uint32_t acc = 0;
    int bits = 0;
    for (char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z')
            v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z')
            v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9')
            v = ch - '0' + 52;
        else if (ch == '+')
            v = 62;
        else if (ch == '/')
            v = 63;
        else if (ch == '=')
            break;
        else if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t')
            continue;
        else
            return false;
        // Six bits enter per character and a byte leaves once eight are held. For "TW", 19 and 22
        // make 1238 with 12 bits; shifting right by 4 gives 77, and 4 bits wait for the next
        // character.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t((acc >> bits) & 0xff));
        }
    }
    // Fewer than eight leftover bits are dropped, so padding is optional: "TQ" and "TQ==" both
    // give the single byte 77.
    return true;
}

}  // namespace pm
