#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "case_name.h"
#include "form_text.h"
#include "text.h"

namespace {

std::u16string Format(double value) {
    TextBuffer buffer;
    FormatResult(buffer, value);
    return buffer;
}

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

struct FormatCase {
    const char* name;
    double value;
    const char* text;
};

void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name << ": " << HexFloat(c.value) << " as \"" << c.text << '"';
}

class FormatResultTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatResultTest, WritesPrintfFixedText) {
    EXPECT_EQ(Format(GetParam().value), Widen(GetParam().text));
}

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Values, FormatResultTest,
    testing::Values(FormatCase{"Integer", 816, "816.000000"}, FormatCase{"Half", 0.5, "0.500000"},
                    FormatCase{"Sixteen", 16, "16.000000"}, FormatCase{"Zero", 0, "0.000000"},
                    FormatCase{"NegativeZero", -0.0, "-0.000000"},
                    FormatCase{"RoundedToSixDecimals", 1305.3004970614, "1305.300497"},
                    // exact ties round to even, as printf does: 1/128 and 3/128
                    FormatCase{"TieRoundsDownToEven", 0.0078125, "0.007812"},
                    FormatCase{"TieRoundsUpToEven", 0.0234375, "0.023438"},
                    FormatCase{"BelowTheSixthDecimal", 0.0000004, "0.000000"},
                    FormatCase{"RoundsUpIntoANewDigit", 999999.9999996, "1000000.000000"},
                    // the exact binary value, not a 17-digit approximation
                    FormatCase{"ExactBinaryValue", 1e23, "99999999999999991611392.000000"},
                    FormatCase{"Infinity", INF, "inf"}, FormatCase{"NegativeInfinity", -INF, "-inf"},
                    FormatCase{"NotANumber", NaN, "nan"},
                    FormatCase{"NegativeNotANumber", -NaN, "nan"},
                    // fixed text longer than 255 units switches to exponent form
                    FormatCase{"TooLongForFixedText", 1e249, "1.000000e+249"},
                    FormatCase{"NegativeTooLongForFixedText", -1e248, "-1.000000e+248"},
                    FormatCase{"ExponentFormRounded", 1.2345678e300, "1.234568e+300"},
                    FormatCase{"LargestDouble", DBL_MAX, "1.797693e+308"}),
    CaseName<FormatCase>);

// 2^823 has 248 digits, the most whose fixed text fits in 255 units; 2^826 has 249.
TEST(FormatResult, SwitchesToExponentFormWhereFixedTextNoLongerFits) {
    const std::u16string longest = Format(std::ldexp(1.0, 823));
    EXPECT_EQ(longest.size(), TEXT_BUFFER_SIZE - 1);
    EXPECT_EQ(longest.substr(longest.size() - 7), u".000000");
    EXPECT_EQ(Format(std::ldexp(1.0, 826)), u"4.474829e+248");
    EXPECT_EQ(Format(-std::ldexp(1.0, 823)), u"-5.593536e+247");  // the sign takes a unit
}

TEST(FormatResult, NeverWritesPastItsBuffer) {
    struct Guarded {
        TextBuffer buffer;
        char16_t guard[8];
    } guarded;
    std::fill(std::begin(guarded.guard), std::end(guarded.guard), u'#');
    for (double value : {DBL_MAX, -DBL_MAX, 1e247, -1e247, -INF, NaN, DBL_MIN}) {
        FormatResult(guarded.buffer, value);
        EXPECT_EQ(std::u16string(guarded.guard, 8), u"########") << value;
    }
}

// The C runtime's "%f" (and "%e" where that would not fit) gives the same texts
// wherever it is exact, as glibc's and MinGW's are: over random bit patterns,
// from subnormals to the largest doubles.
TEST(FormatResult, AgreesWithPrintfOverRandomDoubles) {
    std::mt19937_64 random(20261211);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        char expected[400];
        if (std::snprintf(expected, sizeof expected, "%f", value) > 255) {
            std::snprintf(expected, sizeof expected, "%.6e", value);
        }
        ASSERT_EQ(Format(value), Widen(expected)) << expected;
    }
}

// Values of the calculator's own range, where most results lie.
TEST(FormatResult, AgreesWithPrintfOverEverydayMagnitudes) {
    std::mt19937_64 random(1305);
    std::uniform_real_distribution<double> exponent(-8, 12);
    for (int i = 0; i < 20000; ++i) {
        const double value = std::pow(10.0, exponent(random));
        char expected[64];
        std::snprintf(expected, sizeof expected, "%f", value);
        ASSERT_EQ(Format(value), Widen(expected)) << expected;
    }
}

}  // namespace
