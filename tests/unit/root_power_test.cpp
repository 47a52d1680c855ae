#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "propeller_math.h"
#include "root_power.h"

namespace {

// Judged against glibc's long double pow only: MinGW-w64's powl loses bits for
// large and small x. The cross-build check (scripts/crosscheck) shows that the
// Windows builds compute the same bits as this one.
#ifdef __GLIBC__
// Positive finite doubles over the whole exponent range, from their bits.
double PositiveFromBits(std::uint64_t bits) {
    bits = bits % 0x7FF0000000000000u + 1;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The result is the double nearest to x^exponent computed in long double (64
// significant bits), wherever that value leaves no doubt: away from the midpoint
// between two doubles. Over the whole range of x, for the thrust law's square-
// and cube-root exponents.
class RootPowerExponent : public testing::TestWithParam<double> {};

TEST_P(RootPowerExponent, IsTheNearestDouble) {
    static_assert(std::numeric_limits<long double>::digits >= 64, "long double too short");
    const double exponent = GetParam();
    std::mt19937_64 random(250);
    int decided = 0;
    for (int i = 0; i < 100000; ++i) {
        const double x = PositiveFromBits(random());
        const long double exact = std::pow(static_cast<long double>(x),
                                           static_cast<long double>(exponent));
        const double result = RootPower(x, exponent);
        const long double below = std::nextafter(result, 0.0);
        const long double above = std::nextafter(result, HUGE_VAL);
        const long double margin = (above - below) / 4096;  // well beyond powl's own error
        if (std::fabs(exact - (result + below) / 2) < margin ||
            std::fabs(exact - (result + above) / 2) < margin) {
            continue;  // too close to a midpoint for long double to decide
        }
        ++decided;
        ASSERT_GT(exact, (result + below) / 2) << x;
        ASSERT_LT(exact, (result + above) / 2) << x;
    }
    EXPECT_GT(decided, 99000);
}

INSTANTIATE_TEST_SUITE_P(ThrustLaw, RootPowerExponent, testing::Values(SQUARE_ROOT, CUBE_ROOT));
#endif  // __GLIBC__

TEST(RootPower, SpecialValuesAsPow) {
    for (double exponent : {SQUARE_ROOT, CUBE_ROOT}) {
        EXPECT_EQ(RootPower(0.0, exponent), 0.0);
        EXPECT_EQ(RootPower(1.0, exponent), 1.0);
        EXPECT_EQ(RootPower(HUGE_VAL, exponent), HUGE_VAL);
        EXPECT_TRUE(std::isnan(RootPower(std::nan(""), exponent)));
        EXPECT_TRUE(std::isnan(RootPower(-8.0, exponent)));
    }
}

}  // namespace
