// Random positive doubles for the roots' tests and their hard-case search:
// over every exponent, or over the thrust law's range, the values whose roots
// it takes for model propellers: 2^-20 up to 2^42 (1 to 10^6 rpm squared in
// thousands, diameters of 1 mm to 10 m cubed, and what the other entries do to
// them).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// The thrust law's range, [2^THRUST_LAW_LOW_EXPONENT, 2^THRUST_LAW_HIGH_EXPONENT).
constexpr int THRUST_LAW_LOW_EXPONENT = -20;
constexpr int THRUST_LAW_HIGH_EXPONENT = 42;

inline double DoubleOfBits(std::uint64_t bits) {
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// Any positive finite double, subnormals included, each equally likely.
template <typename Random>
double AnyPositiveDouble(Random& random) {
    return DoubleOfBits(random() % 0x7FF0000000000000u + 1);
}

// A double of the thrust law's range: random fraction bits in a random binade.
template <typename Random>
double ThrustLawDouble(Random& random) {
    constexpr std::uint64_t FRACTION_BITS = (std::uint64_t{1} << 52) - 1;
    const std::uint64_t fraction = random() & FRACTION_BITS;
    const auto binade = static_cast<std::int64_t>(
        random() % (THRUST_LAW_HIGH_EXPONENT - THRUST_LAW_LOW_EXPONENT));
    const auto biased = static_cast<std::uint64_t>(1023 + THRUST_LAW_LOW_EXPONENT + binade);
    return DoubleOfBits(fraction | biased << 52);
}

// Whether x lies in the thrust law's range.
inline bool InThrustLawRange(double x) {
    return x >= std::ldexp(1.0, THRUST_LAW_LOW_EXPONENT) &&
           x < std::ldexp(1.0, THRUST_LAW_HIGH_EXPONENT);
}
