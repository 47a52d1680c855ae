// The random numbers of the generated tests and long runs: SplitMix64, small and
// fully specified, so a seed gives the same sequence on every compiler and C
// library (the cross-build check compares the texts it generates across builds).
#pragma once

#include <cstdint>

class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // 0 … bound - 1 (bound > 0); the slight bias of the remainder does not matter here.
    int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }
    // lo … hi, both included.
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    // True with a chance of percent in 100.
    bool Percent(int percent) { return Below(100) < percent; }

private:
    std::uint64_t state_;
};
