#include <gtest/gtest.h>

#include <cfenv>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#ifdef __SSE2__
#include <xmmintrin.h>
#endif

#include "case_name.h"
#include "calculate.h"
#include "calculator_form.h"
#include "ieee_arithmetic.h"
#include "memory_form.h"
#include "worked_examples.h"

namespace {

// A tripwire: it cannot fail on any preset, since the core is compiled with
// -ffp-contract=off. It fails in a core built with contraction after all (say
// -mfma -ffp-contract=fast added after the core's own option), which fuses
// a × b + c, computes other digits, and voids the roots' error terms.
TEST(IeeeArithmetic, RoundsEachOperation) {
    EXPECT_TRUE(RoundsEachOperation())
        << "the core fuses multiplications and additions: it was compiled with contraction "
           "(-ffp-contract=fast with FMA instructions) overriding its own -ffp-contract=off";
}

// ---------------------------------------------------------------------------
// A calculation runs in the default floating-point mode whatever mode its caller
// left, and gives the caller's mode back.

#ifdef __SSE2__
constexpr unsigned int FLUSH_TO_ZERO = 0x8000;
constexpr unsigned int DENORMALS_ARE_ZERO = 0x0040;
constexpr unsigned int MXCSR_FLAGS = 0x003F;
#endif

// A mode a DLL might leave behind: a rounding direction and, on SSE builds,
// MXCSR bits to set.
struct ForeignMode {
    const char* name;
    int rounding;
    unsigned int setBits;
};

void PrintTo(const ForeignMode& mode, std::ostream* out) { *out << mode.name; }

// One calculation as typed on a fresh form.
struct Typed {
    std::string name;
    int unit, blades, cells;
    std::vector<std::u16string> entries;  // pitch, diameter, rpm, thrust, slipstream
};

std::u16string TinyDecimal(int zeros) { return u"0." + std::u16string(zeros, u'0') + u"1"; }

// The worked examples, of which ImperialPitchFromSlipstreamShownInInches shows
// its last bit (rounding toward zero changes it), and two more: a diameter of
// 1.6 × 10^10 mm shown to its last bit (the cube-root power), which either
// rounding direction changes, and the rpm from a thrust of 10^-200 g with a
// diameter of 10^-105 mm, whose cube 10^-315 is subnormal, which every mode
// changes (flushed to zero, the cube gives an infinite rpm; rounded otherwise,
// another rpm from the tenth digit on).
std::vector<Typed> Calculations() {
    std::vector<Typed> all;
    for (const WorkedCase& c : WORKED_EXAMPLES) {
        all.push_back({c.name, c.unit, c.blades, c.cells, {c.typed.begin(), c.typed.end()}});
    }
    all.push_back({"DiameterShownToItsLastBit", METRIC, Blades(2), Cells(3),
                   {u"0.001", u"", u"0.001", u"27435817.8", u""}});
    all.push_back({"RpmThroughSubnormalCube", METRIC, Blades(2), Cells(3),
                   {u"1", TinyDecimal(104), u"", TinyDecimal(199), u""}});
    return all;
}

// Every text the form shows after the calculation.
std::vector<std::u16string> Calculated(const Typed& typed) {
    MemoryForm form;
    form.Select(IDC_UNIT, typed.unit);
    form.Select(IDC_BLADES, typed.blades);
    form.Select(IDC_CELLS, typed.cells);
    for (int i = 0; i < 5; ++i) form.Type(ENTRY_IDS[i], typed.entries[i]);
    EXPECT_TRUE(Calculate(form)) << typed.name;
    std::vector<std::u16string> texts;
    for (int id : ENTRY_IDS) texts.push_back(form.Text(id));
    for (int id : RESULT_IDS) texts.push_back(form.Text(id));
    return texts;
}

class CallersFloatingPointMode : public testing::TestWithParam<ForeignMode> {};

TEST_P(CallersFloatingPointMode, CalculationsGiveTheDefaultDigitsAndRestoreTheMode) {
    const ForeignMode& mode = GetParam();
    std::vector<std::vector<std::u16string>> expected;
    for (const Typed& typed : Calculations()) expected.push_back(Calculated(typed));

    const std::fenv_t before = [] {
        std::fenv_t env;
        std::fegetenv(&env);
        return env;
    }();
    ASSERT_EQ(std::fesetround(mode.rounding), 0);
#ifdef __SSE2__
    _mm_setcsr(_mm_getcsr() | mode.setBits);
    const unsigned int foreignControl = _mm_getcsr() & ~MXCSR_FLAGS;
#endif
    std::vector<std::vector<std::u16string>> calculated;
    for (const Typed& typed : Calculations()) calculated.push_back(Calculated(typed));
    const int roundingAfter = std::fegetround();
#ifdef __SSE2__
    const unsigned int controlAfter = _mm_getcsr() & ~MXCSR_FLAGS;
#endif
    std::fesetenv(&before);

    const std::vector<Typed> calculations = Calculations();
    for (size_t i = 0; i < calculations.size(); ++i) {
        EXPECT_EQ(calculated[i], expected[i]) << calculations[i].name << ": entries, then results";
    }
    EXPECT_EQ(roundingAfter, mode.rounding) << "the caller's rounding direction";
#ifdef __SSE2__
    EXPECT_EQ(controlAfter, foreignControl) << "the caller's MXCSR control bits";
#endif
}

const ForeignMode FOREIGN_MODES[] = {
    {"Upward", FE_UPWARD, 0},
    {"TowardZero", FE_TOWARDZERO, 0},
#ifdef __SSE2__
    {"FlushToZeroDenormalsAreZero", FE_TONEAREST, FLUSH_TO_ZERO | DENORMALS_ARE_ZERO},
#endif
};

INSTANTIATE_TEST_SUITE_P(
    Modes, CallersFloatingPointMode, testing::ValuesIn(FOREIGN_MODES),
    CaseName<ForeignMode>);

}  // namespace
