/*
 * Seeds the C library's 48-bit generator and keeps the seed for later queries; systemRandomSeed
 * only draws a number, which takes effect once it is passed to seedRandom.
 */
#include "engine/base/RandomSeed.h"

#include <cstdint>
#include <cstdlib>
#include <random>

#include "engine/base/Log.h"

namespace pm {

namespace {
constexpr uint64_t kStateMask = (uint64_t(1) << 48) - 1;
long long g_seed = 0;
}  // namespace

void seedRandom(long long seed) {
    g_seed = seed;
    const uint64_t state = static_cast<uint64_t>(seed) & kStateMask;
    // seed48 wants the lowest 16 bits first: state 0x123456789ABC becomes 0x9ABC, 0x5678, 0x1234.
    unsigned short words[3] = {static_cast<unsigned short>(state), static_cast<unsigned short>(state >> 16),
                               static_cast<unsigned short>(state >> 32)};
    seed48(words);
    log(LogLevel::Info, "random", "seed %lld", seed);
}

long long randomSeed() {
    return g_seed;
}

long long systemRandomSeed() {
    std::random_device device;
    const uint64_t high = device(), low = device();
    return static_cast<long long>(((high << 32) | low) & kStateMask);
}

}  // namespace pm
