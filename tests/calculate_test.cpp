/*
 * Drives Calculate on an in-memory form in three parameterised suites. Worked examples check every
 * entry text, each entry's history list and the given results. Refusals check the boxes shown and
 * that the form's snapshot is unchanged. The last suite runs every pattern of blank entries over
 * one consistent set of values. Each case builds its form through FormWith, calls Calculate once,
 * and then reads the form's texts, item lists and recorded messages.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "calculate.h"
#include "calculator_form.h"
#include "memory_form.h"

namespace {

// Item indices in the unit list, passed to Select for IDC_UNIT; LIST_NONE instead leaves the unit
// unselected.
constexpr int METRIC = 0;
constexpr int IMPERIAL = 1;
// Leaves the cell list without a selection; the worked case using it expects the current text
// "inf" while the other results stay finite.
constexpr int NO_CELLS = LIST_NONE;

// Index of a blade or cell count in its list.
int Blades(int count) { return count - 2; }
// The blade list starts at two blades and the cell list at one cell, so Blades(2) is index 0 and
// Cells(3) is index 2.
int Cells(int count) { return count - 1; }

using EntryTexts = std::array<const char16_t*, 5>;   // pitch, diameter, rpm, thrust, slipstream
using ResultTexts = std::array<const char16_t*, 4>;  // torque, output, required power, current

// In the same order as ResultTexts, so results[i] is checked against RESULT_IDS[i].
constexpr int RESULT_IDS[] = {IDC_TORQUE, IDC_OUTPUT_POWER, IDC_REQUIRED_POWER, IDC_CURRENT};

// Selections are made before any entry is typed. typed[i] goes to ENTRY_IDS[i], so the EntryTexts
// order must match ENTRY_IDS. A blank u"" is typed like any other text.
MemoryForm FormWith(int unit, int blades, int cells, const EntryTexts& typed) {
    MemoryForm form;
    form.Select(IDC_UNIT, unit);
    form.Select(IDC_BLADES, blades);
    form.Select(IDC_CELLS, cells);
    for (int i = 0; i < 5; ++i) form.Type(ENTRY_IDS[i], typed[i]);
    return form;
}

// ---------------------------------------------------------------------------
// Worked calculations: every entry, result and history list afterwards.

struct WorkedCase {
    // Also the gtest parameter name through the instantiation's lambda, so it holds only letters
    // and digits.
    const char* name;
    // Selection indices as FormWith passes them to Select; LIST_NONE for no selection.
    int unit, blades, cells;
    EntryTexts typed;       // u"" for a blank entry
    EntryTexts entries;     // every entry's text afterwards
    ResultTexts results;    // nullptr: not part of this example
};

// Prints the name alone, so a failing case is reported by name and not as the struct's raw bytes.
void PrintTo(const WorkedCase& c, std::ostream* os) { *os << c.name; }

class WorkedExample : public testing::TestWithParam<WorkedCase> {};

// Each case must succeed without a message. Every entry must then show the expected text, and its
// history list must hold that text alone. Every result left non-null must show the expected text
// as well.
TEST_P(WorkedExample, SolvesTheBlankEntryAndFillsEveryResult) {
    const WorkedCase& c = GetParam();
    MemoryForm form = FormWith(c.unit, c.blades, c.cells, c.typed);

    EXPECT_TRUE(Calculate(form));

    EXPECT_TRUE(form.messages.empty());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(form.Text(ENTRY_IDS[i]), c.entries[i]) << "entry " << ENTRY_IDS[i];
        // On a fresh form each list receives exactly the text its entry shows.
        EXPECT_EQ(form.Items(ENTRY_IDS[i]), std::vector<std::u16string>{c.entries[i]});
    }
    // Null results are skipped: some imperial cases give only some of the four results.
    for (int i = 0; i < 4; ++i) {
        if (c.results[i]) {
            EXPECT_EQ(form.Text(RESULT_IDS[i]), c.results[i]) << "result " << i;
        }
    }
}

// Pitch 120 mm, diameter 250 mm at 8000 rpm: the power chain of every case that
// ends with these three values.
constexpr ResultTexts RESULTS_120_250_8000 = {u"1305.300497", u"107.556761", u"298.768780",
                                               u"26.916106"};
// Skips every result check, for cases about the entries alone.
constexpr ResultTexts NOT_GIVEN = {nullptr, nullptr, nullptr, nullptr};

// In the expected texts, the slipstream speed is pitch in millimetres × rpm ÷ 60000. For example,
// 120 × 8000 ÷ 60000 = 16, and imperial 5 in × 25.4 × 6000 ÷ 60000 = 12.7. Thrust scales with the
// blade count: 816 for two blades, 816 × 3 ÷ 2 = 1224 for three, and 1632 for four. Solved entries
// show six decimals, and typed entries keep their text. A typed slipstream speed is replaced by
// 16.000000 unless it fed the solution.
INSTANTIATE_TEST_SUITE_P(
    Examples, WorkedExample,
    testing::Values(
        WorkedCase{"ThrustFromPitchDiameterRpm", METRIC, Blades(2), Cells(3),
                   {u"120", u"250", u"8000", u"", u""},
                   {u"120", u"250", u"8000", u"816.000000", u"16.000000"}, RESULTS_120_250_8000},
        WorkedCase{"TypedSlipstreamIsRecomputed", METRIC, Blades(2), Cells(3),
                   {u"120", u"250", u"8000", u"", u"20"},
                   {u"120", u"250", u"8000", u"816.000000", u"16.000000"}, RESULTS_120_250_8000},
        WorkedCase{"ThreeBlades", METRIC, Blades(3), Cells(3),
                   {u"120", u"250", u"8000", u"", u""},
                   {u"120", u"250", u"8000", u"1224.000000", u"16.000000"}, RESULTS_120_250_8000},
        WorkedCase{"FourBlades", METRIC, Blades(4), Cells(3),
                   {u"120", u"250", u"8000", u"", u""},
                   {u"120", u"250", u"8000", u"1632.000000", u"16.000000"}, RESULTS_120_250_8000},
        WorkedCase{"RpmFromThrust", METRIC, Blades(2), Cells(3),
                   {u"120", u"250", u"", u"816", u""},
                   {u"120", u"250", u"8000.000000", u"816", u"16.000000"}, RESULTS_120_250_8000},
        WorkedCase{"RpmFromThrustOverridesTypedSlipstream", METRIC, Blades(2), Cells(3),
                   {u"120", u"250", u"", u"816", u"20"},
                   {u"120", u"250", u"8000.000000", u"816", u"16.000000"}, RESULTS_120_250_8000},
        WorkedCase{"DiameterFromThrust", METRIC, Blades(2), Cells(3),
                   {u"120", u"", u"8000", u"816", u""},
                   {u"120", u"250.000000", u"8000", u"816", u"16.000000"}, RESULTS_120_250_8000},
        WorkedCase{"PitchFromThrust", METRIC, Blades(2), Cells(3),
                   {u"", u"250", u"8000", u"816", u""},
                   {u"120.000000", u"250", u"8000", u"816", u"16.000000"}, RESULTS_120_250_8000},
        // The typed slipstream speed gives a pitch of 150 mm first; the thrust law's
        // pitch replaces it, and the slipstream speed is rewritten from that pitch.
        WorkedCase{"PitchFromThrustOverridesTypedSlipstream", METRIC, Blades(2), Cells(3),
                   {u"", u"250", u"8000", u"816", u"20"},
                   {u"120.000000", u"250", u"8000", u"816", u"16.000000"}, RESULTS_120_250_8000},
        WorkedCase{"PitchFromSlipstreamThenThrust", METRIC, Blades(2), Cells(3),
                   {u"", u"250", u"8000", u"", u"16"},
                   {u"120.000000", u"250", u"8000", u"816.000000", u"16"}, RESULTS_120_250_8000},
        WorkedCase{"RpmFromSlipstreamThenThrust", METRIC, Blades(2), Cells(3),
                   {u"120", u"250", u"", u"", u"16"},
                   {u"120", u"250", u"8000.000000", u"816.000000", u"16"}, RESULTS_120_250_8000},
        WorkedCase{"NoCellCountGivesInfiniteCurrent", METRIC, Blades(2), NO_CELLS,
                   {u"120", u"250", u"8000", u"", u""},
                   {u"120", u"250", u"8000", u"816.000000", u"16.000000"},
                   {u"1305.300497", u"107.556761", u"298.768780", u"inf"}},
        WorkedCase{"ImperialPitchFromSlipstream", IMPERIAL, Blades(2), Cells(3),
                   {u"", u"10", u"6000", u"", u"12.7"},
                   {u"5.000000", u"10", u"6000", u"509.467265", u"12.7"}, NOT_GIVEN},
        // Large enough to show the last bit: the pitch from the slipstream speed is
        // divided by 25.4 after the division by the rpm, not merged with it, and
        // not multiplied by 1 ÷ 25.4.
        WorkedCase{"ImperialPitchFromSlipstreamShownInInches", IMPERIAL, Blades(2), Cells(3),
                   {u"", u"10", u"2.36794423", u"", u"27435817.8"},
                   {u"27369317910.496929", u"10", u"2.36794423", u"434360.868327", u"27435817.8"}, NOT_GIVEN},
        WorkedCase{"ImperialSlipstreamFromMillimetres", IMPERIAL, Blades(2), Cells(3),
                   {u"5", u"10", u"6000", u"", u""},
                   {u"5", u"10", u"6000", u"509.467265", u"12.700000"}, NOT_GIVEN},
        WorkedCase{"ImperialPitchFromThrust", IMPERIAL, Blades(2), Cells(3),
                   {u"", u"10", u"8000", u"1000", u""},
                   {u"5.520472", u"10", u"8000", u"1000", u"18.696000"},
                   {u"1625.227089", u"133.918712", u"371.996423", u"33.513191"}},
        WorkedCase{"ImperialDiameterFromThrust", IMPERIAL, Blades(2), Cells(3),
                   {u"5", u"", u"8000", u"1000", u""},
                   {u"5", u"10.335593", u"8000", u"1000", u"16.933333"},
                   {u"1679.768631", nullptr, nullptr, nullptr}}),
    [](const testing::TestParamInfo<WorkedCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Refusals: the message, and a form left exactly as it was.

struct Box {
    // Expected text of one message box.
    const char16_t* text;
    // Expected title of that box.
    const char16_t* title;
};
// Expected once for each entry that fails to read, in entry order. The cases show that "-1",
// "2..5", " ", "1e3", "5." and "inf" are all refused.
constexpr Box ILLEGAL_INPUT = {u"非法数据输入", u"ERROR"};
// Expected when the pattern of blank entries cannot be solved. This includes patterns with nothing
// to solve.
constexpr Box INPUT_ERROR = {u"输入数据错误", u"警告"};
// Expected when the unit or blade list has no selection. The NoSelectionReadsNoEntry case shows
// that the entries are not read then: "abc" and "x" raise no box of their own.
constexpr Box SELECT_FIRST = {u"必须先选择单位和桨叶数目", u"警告"};

struct RefusalCase {
    const char* name;
    // The cell selection is fixed at Cells(3) by the test, so it is not part of a refusal case.
    int unit, blades;
    EntryTexts typed;
    std::vector<Box> boxes;  // in the order shown
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusal : public testing::TestWithParam<RefusalCase> {};

// A refused calculation returns false and shows the expected boxes in order. Each box carries OK
// and warning-icon flags and is owned by the form, and the form ends exactly as it started.
TEST_P(Refusal, ShowsItsMessagesAndChangesNothing) {
    const RefusalCase& c = GetParam();
    MemoryForm form = FormWith(c.unit, c.blades, Cells(3), c.typed);
    // Taken after the typing, so the final comparison catches any change Calculate itself makes to
    // the form.
    const FormState before = Snapshot(form);

    EXPECT_FALSE(Calculate(form));

    // An assertion rather than an expectation, so the loop below never indexes past the recorded
    // messages.
    ASSERT_EQ(form.messages.size(), c.boxes.size());
    for (size_t i = 0; i < c.boxes.size(); ++i) {
        EXPECT_EQ(form.messages[i].text, c.boxes[i].text) << "box " << i;
        EXPECT_EQ(form.messages[i].title, c.boxes[i].title) << "box " << i;
        // The same flags are expected whatever the box's title.
        EXPECT_EQ(form.messages[i].flags, BOX_OK | BOX_ICON_WARNING) << "box " << i;
        EXPECT_EQ(form.messages[i].owner, &form);
    }
    EXPECT_TRUE(Snapshot(form) == before);
}

// IllegalEntriesInReadingOrderThenRule has five unreadable entries and expects five boxes, then
// the rule box. IllegalEntriesThenNoRule has three unreadable entries and a blank thrust, and
// expects the three boxes with nothing after them.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    testing::Values(
        RefusalCase{"NoUnit", LIST_NONE, Blades(2), {u"120", u"250", u"8000", u"", u""},
                    {SELECT_FIRST}},
        RefusalCase{"NoBlades", METRIC, LIST_NONE, {u"120", u"250", u"8000", u"", u""},
                    {SELECT_FIRST}},
        RefusalCase{"NoSelectionReadsNoEntry", LIST_NONE, LIST_NONE,
                    {u"abc", u"x", u"8000", u"", u""}, {SELECT_FIRST}},
        RefusalCase{"NothingBlank", METRIC, Blades(2), {u"120", u"250", u"8000", u"816", u"16"},
                    {INPUT_ERROR}},
        RefusalCase{"OnlySlipstreamBlank", METRIC, Blades(2),
                    {u"120", u"250", u"8000", u"816", u""}, {INPUT_ERROR}},
        RefusalCase{"ThrustWithPitchAndRpm", METRIC, Blades(2), {u"", u"250", u"", u"", u"16"},
                    {INPUT_ERROR}},
        RefusalCase{"PitchAndDiameter", METRIC, Blades(2), {u"", u"", u"8000", u"816", u"16"},
                    {INPUT_ERROR}},
        RefusalCase{"OneIllegalEntry", METRIC, Blades(2), {u"12a", u"250", u"8000", u"", u""},
                    {ILLEGAL_INPUT}},
        RefusalCase{"IllegalEntriesInReadingOrderThenRule", METRIC, Blades(2),
                    {u"-1", u"2..5", u" ", u"1e3", u"5."},
                    {ILLEGAL_INPUT, ILLEGAL_INPUT, ILLEGAL_INPUT, ILLEGAL_INPUT, ILLEGAL_INPUT,
                     INPUT_ERROR}},
        RefusalCase{"IllegalEntriesThenNoRule", METRIC, Blades(2),
                    {u"x", u"250", u"y", u"", u"z"},
                    {ILLEGAL_INPUT, ILLEGAL_INPUT, ILLEGAL_INPUT}},
        RefusalCase{"FormattedInfinityIsRefused", METRIC, Blades(2),
                    {u"120", u"250", u"inf", u"", u""}, {ILLEGAL_INPUT}}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// All 32 patterns of blank entries over consistent values: refused, or the blank
// entries solved back to those values.

enum class Outcome { Solved, NothingToSolve, ThrustWithTwoOfPitchRpmSpeed, Unsolvable };

struct PatternCase {
    const char* blank;  // letters of the blank entries: P D R T S
    // Only Solved versus the rest is checked. The three refusal kinds all expect the same single
    // INPUT_ERROR box.
    Outcome outcome;
};

// Quoted, so the empty pattern prints as "" rather than nothing.
void PrintTo(const PatternCase& c, std::ostream* os) { *os << '"' << c.blank << '"'; }

class BlankPattern : public testing::TestWithParam<PatternCase> {};

// Blank entries follow the case's letters; the other entries get the consistent values. The test
// then checks either a refusal that leaves the form untouched, or solved entries equal to the
// values that were left out.
TEST_P(BlankPattern, IsRefusedOrSolved) {
    const std::string blank = GetParam().blank;
    // The values of the ThrustFromPitchDiameterRpm worked case, so any blank entry that is solved
    // must come back to them.
    const EntryTexts consistent = {u"120", u"250", u"8000", u"816", u"16"};
    const EntryTexts solved = {u"120.000000", u"250.000000", u"8000.000000", u"816.000000",
                               u"16.000000"};
    // Letter i names entry i, in EntryTexts order.
    const char letters[] = "PDRTS";
    EntryTexts typed;
    for (int i = 0; i < 5; ++i) {
        // Letters absent from the pattern keep their consistent value; the others are typed as
        // u"".
        typed[i] = blank.find(letters[i]) == std::string::npos ? consistent[i] : u"";
    }
    MemoryForm form = FormWith(METRIC, Blades(2), Cells(3), typed);
    const FormState before = Snapshot(form);

    const bool ran = Calculate(form);

    // Every refusal outcome must show exactly one INPUT_ERROR box and leave the snapshot
    // unchanged.
    if (GetParam().outcome != Outcome::Solved) {
        EXPECT_FALSE(ran);
        ASSERT_EQ(form.messages.size(), 1u);
        EXPECT_EQ(form.messages[0].text, u"输入数据错误");
        EXPECT_TRUE(Snapshot(form) == before);
        return;
    }
    EXPECT_TRUE(ran);
    EXPECT_TRUE(form.messages.empty());
    // Slipstream is left out here and checked below. A typed entry keeps its exact text, while a
    // solved one shows six decimals.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form.Text(ENTRY_IDS[i]), *typed[i] ? typed[i] : solved[i]) << letters[i];
    }
    // A typed slipstream speed stays only where it gave the pitch or rpm for the
    // thrust law to compute the thrust; every other calculation rewrites it.
    const bool slipstreamIsInput = blank.find_first_of("PR") != std::string::npos &&
                                   blank.find('T') != std::string::npos &&
                                   blank.find('S') == std::string::npos;
    // For "PT", the typed 16 gives the pitch and then the thrust, so it stays "16". For "P", the
    // pitch comes from the thrust and the slipstream is rewritten as "16.000000".
    EXPECT_EQ(form.Text(IDC_SLIPSTREAM), slipstreamIsInput ? u"16" : u"16.000000");
    // The torque of the consistent values shows that the results were computed from the recovered
    // entries.
    EXPECT_EQ(form.Text(IDC_TORQUE), u"1305.300497");
}

// The 32 patterns in binary counting order, with S as the lowest letter. "" and "S" have nothing
// to solve. The refusal names tell the kinds apart for readers only, since the test treats them
// alike.
INSTANTIATE_TEST_SUITE_P(
    AllPatterns, BlankPattern,
    testing::Values(PatternCase{"", Outcome::NothingToSolve},
                    PatternCase{"S", Outcome::NothingToSolve},
                    PatternCase{"T", Outcome::Solved},
                    PatternCase{"TS", Outcome::Solved},
                    PatternCase{"R", Outcome::Solved},
                    PatternCase{"RS", Outcome::Solved},
                    PatternCase{"RT", Outcome::Solved},
                    PatternCase{"RTS", Outcome::ThrustWithTwoOfPitchRpmSpeed},
                    PatternCase{"D", Outcome::Solved},
                    PatternCase{"DS", Outcome::Solved},
                    PatternCase{"DT", Outcome::Unsolvable},
                    PatternCase{"DTS", Outcome::Unsolvable},
                    PatternCase{"DR", Outcome::Unsolvable},
                    PatternCase{"DRS", Outcome::Unsolvable},
                    PatternCase{"DRT", Outcome::Unsolvable},
                    PatternCase{"DRTS", Outcome::ThrustWithTwoOfPitchRpmSpeed},
                    PatternCase{"P", Outcome::Solved},
                    PatternCase{"PS", Outcome::Solved},
                    PatternCase{"PT", Outcome::Solved},
                    PatternCase{"PTS", Outcome::ThrustWithTwoOfPitchRpmSpeed},
                    PatternCase{"PR", Outcome::Unsolvable},
                    PatternCase{"PRS", Outcome::Unsolvable},
                    PatternCase{"PRT", Outcome::ThrustWithTwoOfPitchRpmSpeed},
                    PatternCase{"PRTS", Outcome::ThrustWithTwoOfPitchRpmSpeed},
                    PatternCase{"PD", Outcome::Unsolvable},
                    PatternCase{"PDS", Outcome::Unsolvable},
                    PatternCase{"PDT", Outcome::Unsolvable},
                    PatternCase{"PDTS", Outcome::ThrustWithTwoOfPitchRpmSpeed},
                    PatternCase{"PDR", Outcome::Unsolvable},
                    PatternCase{"PDRS", Outcome::Unsolvable},
                    PatternCase{"PDRT", Outcome::ThrustWithTwoOfPitchRpmSpeed},
                    PatternCase{"PDRTS", Outcome::ThrustWithTwoOfPitchRpmSpeed}),
    [](const testing::TestParamInfo<PatternCase>& info) {
        // gtest names cannot be empty, so the empty pattern is named None.
        return *info.param.blank ? std::string(info.param.blank) : std::string("None");
    });

}  // namespace
