#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "entry_reader.h"
#include "form_text.h"
#include "memory_form.h"
#include "refusals.h"
#include "resource.h"
#include "text.h"

namespace {

constexpr double EARLIER_VALUE = 3;

struct ReadCase {
    const char* name;
    std::u16string typed;
    bool accepted;
    double value;  // when accepted
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name << " \"" << Utf8(c.typed) << '"';
}

class ReadNumberFieldTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadNumberFieldTest, AcceptsPlainDecimalTextOnly) {
    const ReadCase& c = GetParam();
    MemoryForm form;
    form.Type(IDC_THRUST, c.typed);
    NumberEntry entry;
    entry.value = EARLIER_VALUE;

    const int result =
        ReadNumberField(form, IDC_THRUST, entry.value, entry.text, entry.BlankFlag);

    EXPECT_EQ(result, 1);
    EXPECT_EQ(entry.BlankFlag, 0);
    EXPECT_EQ(std::u16string(entry.text), c.typed.substr(0, TEXT_BUFFER_SIZE - 1));
    if (c.accepted) {
        EXPECT_EQ(form.messages, std::vector<Box>{});
        EXPECT_DOUBLE_EQ(entry.value, c.value);
    } else {
        EXPECT_EQ(form.messages, std::vector<Box>{ILLEGAL_INPUT});
        EXPECT_EQ(entry.value, EARLIER_VALUE);
    }
    EXPECT_EQ(form.Text(IDC_THRUST), c.typed);  // the reader never writes
}

const std::u16string DIGITS_255(255, u'7');

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadNumberFieldTest,
    testing::Values(
        ReadCase{"Integer", u"12", true, 12}, ReadCase{"LeadingZeros", u"007", true, 7},
        ReadCase{"NoIntegerPart", u".5", true, 0.5},
        ReadCase{"TrailingZero", u"12.50", true, 12.5}, ReadCase{"Zero", u"0", true, 0},
        ReadCase{"ZeroWithFraction", u"0.0", true, 0},
        ReadCase{"SixDecimals", u"16.000000", true, 16}, ReadCase{"OneTenth", u"0.1", true, 0.1},
        ReadCase{"FullBuffer", DIGITS_255, true, 7.777777777777778e254},
        ReadCase{"TrailingFullStop", u"5.", false, 0}, ReadCase{"FullStopAlone", u".", false, 0},
        ReadCase{"TwoFullStops", u"1.2.3", false, 0},
        ReadCase{"AdjacentFullStops", u"1..2", false, 0}, ReadCase{"MinusSign", u"-5", false, 0},
        ReadCase{"PlusSign", u"+5", false, 0}, ReadCase{"Exponent", u"1e3", false, 0},
        ReadCase{"DecimalComma", u"5,0", false, 0},
        ReadCase{"SpaceBetweenDigits", u"1 000", false, 0},
        ReadCase{"LeadingSpace", u" 5", false, 0}, ReadCase{"TrailingSpace", u"5 ", false, 0},
        ReadCase{"SpaceAlone", u" ", false, 0}, ReadCase{"FullWidthDigits", u"１２", false, 0},
        ReadCase{"Letters", u"abc", false, 0}, ReadCase{"Infinity", u"inf", false, 0},
        ReadCase{"NotANumber", u"nan", false, 0},
        ReadCase{"ExponentFormResult", u"1.000000e+300", false, 0},
        ReadCase{"ArabicIndicZero", u"12\u0660", false, 0},
        ReadCase{"LongerThanTheBuffer", DIGITS_255 + u"7", false, 0},
        ReadCase{"FarLongerThanTheBuffer", std::u16string(5000, u'1'), false, 0}),
    CaseName<ReadCase>);

TEST(ReadNumberField, EmptyEntryIsBlankAndTouchesNothing) {
    MemoryForm form;
    NumberEntry entry;
    std::copy_n(u"kept", 5, entry.text);
    entry.value = EARLIER_VALUE;

    EXPECT_EQ(ReadNumberField(form, IDC_PITCH, entry.value, entry.text, entry.BlankFlag), 0);
    EXPECT_EQ(entry.BlankFlag, 1);
    EXPECT_EQ(std::u16string(entry.text), u"kept");
    EXPECT_EQ(entry.value, EARLIER_VALUE);
    EXPECT_EQ(form.messages, std::vector<Box>{});
}

// Whatever FormatResult writes for a finite value is read back at the next
// calculation to six decimals.
TEST(ReadNumberField, ReadsBackFormattedResults) {
    for (double value : {16.0, 816.0, 0.0000004, 1305.3004970614, 5.520472440944882, 1e30}) {
        MemoryForm form;
        NumberEntry entry;
        FormatResult(entry.text, value);
        form.Type(IDC_RPM, entry.text);
        ReadNumberField(form, IDC_RPM, entry.value, entry.text, entry.BlankFlag);
        EXPECT_EQ(form.messages, std::vector<Box>{}) << value;
        EXPECT_NEAR(entry.value, value, 5e-7) << value;
    }
}

}  // namespace
