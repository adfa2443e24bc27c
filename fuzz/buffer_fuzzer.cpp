// The byte buffer: every read over any bytes stays inside them, whatever the counts claim.
#include <cstddef>
#include <cstdint>

#include "core/BufferQuarn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    BufferQuarn buf;
    buf.SetData(data, static_cast<int>(size));
    // The first byte picks the order of the reads, so every kind meets every position.
    const uint8_t order = size ? data[0] : 0;
    for (int i = 0; i < 64 && buf.GetReadPos() <= static_cast<int>(size); ++i) {
        switch ((order + i) % 9) {
            case 0:
                buf.ReadByte();
                break;
            case 1:
                buf.ReadShort();
                break;
            case 2:
                buf.ReadLong();
                break;
            case 3:
                buf.ReadString();
                break;
            case 4:
                buf.ReadIntVector();
                break;
            case 5:
                buf.ReadShortVector();
                break;
            case 6:
                buf.ReadBoolVector();
                break;
            case 7:
                buf.ReadStringVector();
                break;
            default: {
                char block[40];
                buf.ReadData(block, sizeof block);
            }
        }
    }
    return 0;
}
