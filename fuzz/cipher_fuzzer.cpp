// The block cipher: any key and sizes key it or are refused, and what it encrypts decrypts back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/CRijndael.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 34) return 0;
    const int sizes[] = {16, 24, 32, 15, 0};
    const int keyLength = sizes[data[0] % 5];
    const int blockSize = sizes[data[1] % 5];
    char key[32] = {}, chain[32] = {};
    std::memcpy(key, data + 2, 32);
    CRijndael cipher;
    const bool keyed = cipher.MakeKey(key, chain, keyLength, blockSize);
    std::vector<char> plain(data + 34, data + size), work = plain;
    const int mode = data[0] / 5 % 3;
    const bool encrypted = cipher.Encrypt(work.data(), work.data(), work.size(), mode);
    if (encrypted != keyed) std::abort();
    if (!keyed) return 0;
    cipher.MakeKey(key, chain, keyLength, blockSize);  // the chain starts over
    cipher.Decrypt(work.data(), work.data(), work.size(), mode);
    const size_t whole = work.size() / size_t(blockSize) * size_t(blockSize);
    if (whole && std::memcmp(work.data(), plain.data(), whole) != 0) std::abort();
    return 0;
}
