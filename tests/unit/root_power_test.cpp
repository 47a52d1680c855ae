#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#ifdef KESTROVA_MPFR
#include <mpfr.h>
#endif

#include "case_name.h"
#include "root_power.h"
#include "root_samples.h"
#include "text.h"

namespace {

enum class Root { Square, Cube };

double RootOf(Root root, double x) {
    return root == Root::Square ? SquareRoot(x) : CubeRootPower(x);
}

#ifdef KESTROVA_MPFR
double ExponentOf(Root root) { return root == Root::Square ? 0.5 : 0.3333333333333333; }

// x^exponent rounded to the nearest double: MPFR rounds its power correctly in
// the precision of its result, here a double's 53 bits.
double MpfrPower(double x, double exponent) {
    mpfr_t base, power, result;
    mpfr_inits2(53, base, power, result, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(base, x, MPFR_RNDN);
    mpfr_set_d(power, exponent, MPFR_RNDN);
    mpfr_pow(result, base, power, MPFR_RNDN);
    const double value = mpfr_get_d(result, MPFR_RNDN);
    mpfr_clears(base, power, result, static_cast<mpfr_ptr>(nullptr));
    return value;
}
#endif

// One root of one x, with the double nearest to the power as MPFR gave it when
// the row was written.
struct HardCase {
    const char* name;
    Root root;
    double x;
    double nearest;
};

void PrintTo(const HardCase& c, std::ostream* out) { *out << c.name << " x=" << HexFloat(c.x); }

class RootHardCase : public testing::TestWithParam<HardCase> {};

// Natively the row itself is checked against MPFR too; the Windows builds, which
// have no MPFR, hold the roots to the same rows.
TEST_P(RootHardCase, IsTheNearestDouble) {
    const HardCase& c = GetParam();
    EXPECT_EQ(HexFloat(RootOf(c.root, c.x)), HexFloat(c.nearest));
#ifdef KESTROVA_MPFR
    EXPECT_EQ(HexFloat(c.nearest), HexFloat(MpfrPower(c.x, ExponentOf(c.root)))) << "the row's own value";
#endif
}

// The square root: x = 4^k (1 - 2^-53), just below a power of four, whose root
// lies 2^-56 of a unit in the last place above a midpoint (rounded the other way
// by a root taken through logarithms); the largest double; subnormals.
//
// The cube-root power: the four x whose power lies closest to a midpoint, as
// tests/roots/root_hard_cases prints them after its full search (its header
// comment says over which values and how); perfect cubes, whose power falls
// just short of n; the largest double; subnormals.
const HardCase HARD_CASES[] = {
    {"SquareRoot_OneLessHalfUlp", Root::Square, 0x1.fffffffffffffp-1, 0x1.fffffffffffffp-1},
    {"SquareRoot_FourLessUlp", Root::Square, 0x1.fffffffffffffp+1, 0x1.fffffffffffffp+0},
    {"SquareRoot_QuarterLessHalfUlp", Root::Square, 0x1.fffffffffffffp-3, 0x1.fffffffffffffp-2},
    {"SquareRoot_1024LessUlp", Root::Square, 0x1.fffffffffffffp+9, 0x1.fffffffffffffp+4},
    // The thrust law's x for rpm 16777216000 less one unit: 16777215999.999998.
    {"SquareRoot_FourToThe24LessUlp", Root::Square, 0x1.fffffffffffffp+47, 0x1.fffffffffffffp+23},
    {"SquareRoot_LargestDouble", Root::Square, 0x1.fffffffffffffp+1023, 0x1.fffffffffffffp+511},
    {"SquareRoot_LeastSubnormal", Root::Square, 0x1p-1074, 0x1p-537},
    {"SquareRoot_TwiceLeastSubnormal", Root::Square, 0x1p-1073, 0x1.6a09e667f3bcdp-537},
    {"SquareRoot_LargestSubnormal", Root::Square, 0x0.fffffffffffffp-1022, 0x1.fffffffffffffp-512},

    // 2^-30.8 of a unit in the last place from the midpoint: the closest found.
    {"CubeRootPower_ClosestFound", Root::Cube, 0x1.2f5b1e86f3431p-859, 0x1.ae075ae8ec607p-287},
    // 2^-28.9 units, the closest among the thrust law's values (1000000000453.3247).
    {"CubeRootPower_ClosestInThrustLawRange", Root::Cube, 0x1.d1a94a238aa64p+39,
     0x1.38800000cad03p+13},
    // 2^-26.0 units: the closest scaled perfect cube, 3611104³.
    {"CubeRootPower_ClosestScaledCube", Root::Cube, 0x1.46bef7b4dfdbcp+65, 0x1.b8ceffffffffap+21},
    // 2^-23.4 units: the closest near a power of two, 2^734 + 10 units.
    {"CubeRootPower_ClosestNearPowerOfTwo", Root::Cube, 0x1.000000000000ap+734,
     0x1.965fea53d6dffp+244},
    // 125^c is 5 less 0.503 of a unit: 4.9999999999999991, not 5.
    {"CubeRootPower_125", Root::Cube, 125, 0x1.3ffffffffffffp+2},
    // 8^c is 2 less 0.35 of a unit below 2: 2 itself.
    {"CubeRootPower_8", Root::Cube, 8, 2},
    {"CubeRootPower_OneLessHalfUlp", Root::Cube, 0x1.fffffffffffffp-1, 1},
    {"CubeRootPower_64LessUlp", Root::Cube, 0x1.fffffffffffffp+5, 0x1.fffffffffffffp+1},
    {"CubeRootPower_LargestDouble", Root::Cube, 0x1.fffffffffffffp+1023, 0x1.428a2f98d724p+341},
    {"CubeRootPower_LeastSubnormal", Root::Cube, 0x1p-1074, 0x1.000000000003ep-358},
    {"CubeRootPower_TwiceLeastSubnormal", Root::Cube, 0x1p-1073, 0x1.428a2f98d72d9p-358},
    {"CubeRootPower_LargestSubnormal", Root::Cube, 0x0.fffffffffffffp-1022, 0x1.428a2f98d72d5p-341},
};

INSTANTIATE_TEST_SUITE_P(Roots, RootHardCase, testing::ValuesIn(HARD_CASES),
                         CaseName<HardCase>);

TEST(Roots, SpecialValuesAsPow) {
    for (Root root : {Root::Square, Root::Cube}) {
        SCOPED_TRACE(root == Root::Square ? "square root" : "cube-root power");
        EXPECT_EQ(HexFloat(RootOf(root, 0.0)), HexFloat(0.0));
        EXPECT_EQ(HexFloat(RootOf(root, -0.0)), HexFloat(0.0));
        EXPECT_EQ(RootOf(root, 1.0), 1.0);
        EXPECT_EQ(RootOf(root, HUGE_VAL), HUGE_VAL);
        EXPECT_TRUE(std::isnan(RootOf(root, std::nan(""))));
        EXPECT_TRUE(std::isnan(RootOf(root, -8.0)));
        EXPECT_TRUE(std::isnan(RootOf(root, -HUGE_VAL)));
        EXPECT_TRUE(std::isnan(RootOf(root, -0x1p-1074)));
    }
}

#ifdef KESTROVA_MPFR
// Random positive finite doubles: over every exponent, subnormals included, or
// over the thrust law's range (root_samples.h).
struct SampleRange {
    const char* name;
    Root root;
    bool wholeRange;
};

void PrintTo(const SampleRange& r, std::ostream* out) { *out << r.name; }

class RootSample : public testing::TestWithParam<SampleRange> {};

TEST_P(RootSample, MatchesMpfr) {
    const SampleRange& range = GetParam();
    const double exponent = ExponentOf(range.root);
    std::mt19937_64 random(250);
    for (int i = 0; i < 100000; ++i) {
        const double x = range.wholeRange ? AnyPositiveDouble(random) : ThrustLawDouble(random);
        ASSERT_EQ(HexFloat(RootOf(range.root, x)), HexFloat(MpfrPower(x, exponent)))
            << "x = " << HexFloat(x);
    }
}

INSTANTIATE_TEST_SUITE_P(Roots, RootSample,
                         testing::Values(SampleRange{"SquareRoot_AllDoubles", Root::Square, true},
                                         SampleRange{"SquareRoot_ThrustLaw", Root::Square, false},
                                         SampleRange{"CubeRootPower_AllDoubles", Root::Cube, true},
                                         SampleRange{"CubeRootPower_ThrustLaw", Root::Cube, false}),
                         CaseName<SampleRange>);
#endif  // KESTROVA_MPFR

}  // namespace
