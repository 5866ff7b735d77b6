// A small, fully specified pseudo-random generator, so that one seed gives the
// same demo plant on every machine and library version (the standard
// distributions are free to differ between implementations).
#pragma once

#include <cstdint>
#include <vector>

namespace plantdb::demo {

// xoshiro256** seeded through splitmix64.
class Random {
public:
    explicit Random(std::uint64_t seed);

    std::uint64_t next();
    // Uniform in [lo, hi], both included; lo <= hi.
    std::int64_t between(std::int64_t lo, std::int64_t hi);

    template <typename T> const T &pick(const std::vector<T> &items)
    {
        return items[static_cast<std::size_t>(between(0, static_cast<std::int64_t>(items.size()) - 1))];
    }

private:
    std::uint64_t s_[4];
};

}  // namespace plantdb::demo
