// The seed of the C library's 48-bit sequence (lrand48), which the game draws from. A seed's 48 low
// bits become the generator's state, so seeds that differ only above them replay the same sequence,
// and seed 0 is the fixed sequence of a headless run.
#pragma once

namespace pm {

// Starts the sequence from `seed` and logs it at info ("random: seed N").
void seedRandom(long long seed);
// The seed given last to seedRandom (0 before any).
long long randomSeed();
// A seed from the system's entropy source, below 2^48 so that it replays exactly as logged.
long long systemRandomSeed();

}  // namespace pm
