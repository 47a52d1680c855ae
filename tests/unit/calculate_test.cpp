#include <gtest/gtest.h>

#include <array>
#include <string>

#include "calculate.h"
#include "calculator_form.h"
#include "memory_form.h"
#include "worked_examples.h"

namespace {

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

class WorkedExample : public testing::TestWithParam<WorkedCase> {};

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
    for (int i = 0; i < 4; ++i) {
        if (c.results[i]) {
            EXPECT_EQ(form.Text(RESULT_IDS[i]), c.results[i]) << "result " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Examples, WorkedExample,
    testing::ValuesIn(WORKED_EXAMPLES),
    [](const testing::TestParamInfo<WorkedCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Refusals: the message, and a form left exactly as it was.

struct Box {
    const char16_t* text;
    const char16_t* title;
};
constexpr Box ILLEGAL_INPUT = {u"非法数据输入", u"ERROR"};
constexpr Box INPUT_ERROR = {u"输入数据错误", u"警告"};
constexpr Box SELECT_FIRST = {u"必须先选择单位和桨叶数目", u"警告"};

struct RefusalCase {
    const char* name;
    int unit, blades;
    EntryTexts typed;
    std::vector<Box> boxes;  // in the order shown
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, ShowsItsMessagesAndChangesNothing) {
    const RefusalCase& c = GetParam();
    MemoryForm form = FormWith(c.unit, c.blades, Cells(3), c.typed);
    const FormState before = Snapshot(form);

    EXPECT_FALSE(Calculate(form));

    ASSERT_EQ(form.messages.size(), c.boxes.size());
    for (size_t i = 0; i < c.boxes.size(); ++i) {
        EXPECT_EQ(form.messages[i].text, c.boxes[i].text) << "box " << i;
        EXPECT_EQ(form.messages[i].title, c.boxes[i].title) << "box " << i;
        EXPECT_EQ(form.messages[i].flags, BOX_OK | BOX_ICON_WARNING) << "box " << i;
        EXPECT_EQ(form.messages[i].owner, &form);
    }
    EXPECT_TRUE(Snapshot(form) == before);
}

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
    Outcome outcome;
};

void PrintTo(const PatternCase& c, std::ostream* os) { *os << '"' << c.blank << '"'; }

class BlankPattern : public testing::TestWithParam<PatternCase> {};

TEST_P(BlankPattern, IsRefusedOrSolved) {
    const std::string blank = GetParam().blank;
    const EntryTexts consistent = {u"120", u"250", u"8000", u"816", u"16"};
    const EntryTexts solved = {u"120.000000", u"250.000000", u"8000.000000", u"816.000000",
                               u"16.000000"};
    const char letters[] = "PDRTS";
    EntryTexts typed;
    for (int i = 0; i < 5; ++i) {
        typed[i] = blank.find(letters[i]) == std::string::npos ? consistent[i] : u"";
    }
    MemoryForm form = FormWith(METRIC, Blades(2), Cells(3), typed);
    const FormState before = Snapshot(form);

    const bool ran = Calculate(form);

    if (GetParam().outcome != Outcome::Solved) {
        EXPECT_FALSE(ran);
        ASSERT_EQ(form.messages.size(), 1u);
        EXPECT_EQ(form.messages[0].text, u"输入数据错误");
        EXPECT_TRUE(Snapshot(form) == before);
        return;
    }
    EXPECT_TRUE(ran);
    EXPECT_TRUE(form.messages.empty());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form.Text(ENTRY_IDS[i]), *typed[i] ? typed[i] : solved[i]) << letters[i];
    }
    // A typed slipstream speed stays only where it gave the pitch or rpm for the
    // thrust law to compute the thrust; every other calculation rewrites it.
    const bool slipstreamIsInput = blank.find_first_of("PR") != std::string::npos &&
                                   blank.find('T') != std::string::npos &&
                                   blank.find('S') == std::string::npos;
    EXPECT_EQ(form.Text(IDC_SLIPSTREAM), slipstreamIsInput ? u"16" : u"16.000000");
    EXPECT_EQ(form.Text(IDC_TORQUE), u"1305.300497");
}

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
        return *info.param.blank ? std::string(info.param.blank) : std::string("None");
    });

}  // namespace
