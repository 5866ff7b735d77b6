/*
 * Supplies deterministic pseudo-random numbers for the demo from a 64-bit seed. The constructor
 * spreads the seed over the state words by repeated mixing, next() advances that state by shifts,
 * xors and rotations, and between() maps next() onto an inclusive range without favouring any
 * value.
 */
#include "plantdb/demo/random.h"

namespace plantdb::demo {
namespace {

// Adds a fixed step to x and scrambles the result, so calls with the same x variable give a new
// word each time.
std::uint64_t splitmix64(std::uint64_t &x)
{
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

}  // namespace

Random::Random(std::uint64_t seed)
{
    // The seed is advanced in place, so each state word gets a different value even for seed 0.
    for (auto &word : s_)
        word = splitmix64(seed);
}

std::uint64_t Random::next()
{
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

std::int64_t Random::between(std::int64_t lo, std::int64_t hi)
{
    const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
    // Only lo = INT64_MIN and hi = INT64_MAX wrap the span to 0.
    if (span == 0)  // the whole 64-bit range
        return static_cast<std::int64_t>(next());
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do {
        r = next();
    } while (r >= limit);
    return lo + static_cast<std::int64_t>(r % span);
}

}  // namespace plantdb::demo
