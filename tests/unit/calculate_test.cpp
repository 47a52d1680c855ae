/*
 * Runs the core's Calculate on a MemoryForm set up as a user would leave it: the lists selected
 * and the entries typed. Worked examples check every entry, result and history list afterwards.
 * Refusals check the boxes shown in order and that a snapshot taken before and after shows no
 * change. Blank patterns go through all 32 ways of blanking the five entries over one consistent
 * set of values and expect either a single INPUT_ERROR with nothing changed or the blanks solved
 * back.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "calculate.h"
#include "case_name.h"
#include "calculator_form.h"
#include "memory_form.h"
#include "refusals.h"
#include "unchanged.h"
#include "worked_examples.h"

namespace {

// Select stores the index as given, so LIST_NONE leaves that list unselected; the texts are typed
// in ENTRY_IDS order, and u"" leaves an entry blank.
MemoryForm FormWith(int unit, int blades, int cells, const EntryTexts& typed) {
    MemoryForm form;
    form.Select(IDC_UNIT, unit);
    form.Select(IDC_BLADES, blades);
    form.Select(IDC_CELLS, cells);
    for (size_t i = 0; i < typed.size(); ++i) form.Type(ENTRY_IDS[i], typed[i]);
    return form;
}

// ---------------------------------------------------------------------------
// Worked calculations: every entry, result and history list afterwards.

class WorkedExample : public testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedExample, SolvesTheBlankEntryAndFillsEveryResult) {
    const WorkedCase& c = GetParam();
    MemoryForm form = FormWith(c.unit, c.blades, c.cells, c.typed);

    EXPECT_TRUE(Calculate(form));

    // A successful calculation shows no box at all.
    EXPECT_EQ(form.messages, std::vector<Box>{});
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(form.Text(ENTRY_IDS[i]), c.entries[i]) << "entry " << ENTRY_IDS[i];
        // On a fresh form each list receives exactly the text its entry shows.
        EXPECT_EQ(form.Items(ENTRY_IDS[i]), std::vector<std::u16string>{c.entries[i]});
    }
    for (int i = 0; i < 4; ++i) {
        // A nullptr result is not checked: ImperialDiameterFromThrust checks only the first
        // result.
        if (c.results[i]) {
            EXPECT_EQ(form.Text(RESULT_IDS[i]), c.results[i]) << "result " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Examples, WorkedExample,
    testing::ValuesIn(WORKED_EXAMPLES),
    CaseName<WorkedCase>);

// ---------------------------------------------------------------------------
// Refusals: the message boxes, and a form left exactly as it was.

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, ShowsItsMessagesAndChangesNothing) {
    const RefusalCase& c = GetParam();
    MemoryForm form = FormWith(c.unit, c.blades, c.cells, c.typed);
    // The snapshot is taken before Calculate so Unchanged can name each field the refusal altered.
    const FormState before = Snapshot(form);

    EXPECT_FALSE(Calculate(form));

    EXPECT_EQ(form.messages, c.boxes);
    EXPECT_TRUE(Unchanged(before, Snapshot(form)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal, testing::ValuesIn(REFUSALS),
    CaseName<RefusalCase>);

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
    // The letters map to entries by position, P D R T S; "PT" types {"", "250", "8000", "", "16"}.
    for (int i = 0; i < 5; ++i) {
        typed[i] = blank.find(letters[i]) == std::string::npos ? consistent[i] : u"";
    }
    MemoryForm form = FormWith(METRIC, Blades(2), Cells(3), typed);
    const FormState before = Snapshot(form);

    const bool ran = Calculate(form);

    // All three refused outcomes show the same single INPUT_ERROR; the enum only labels the reason
    // for the row.
    if (GetParam().outcome != Outcome::Solved) {
        EXPECT_FALSE(ran);
        EXPECT_EQ(form.messages, std::vector<Box>{INPUT_ERROR});
        EXPECT_TRUE(Unchanged(before, Snapshot(form)));
        return;
    }
    EXPECT_TRUE(ran);
    EXPECT_EQ(form.messages, std::vector<Box>{});
    for (int i = 0; i < 4; ++i) {
        // Typed entries keep their exact text, while solved ones are rewritten with six decimals:
        // pattern "R" leaves rpm as "8000.000000". The slipstream speed is checked on its own
        // below.
        EXPECT_EQ(form.Text(ENTRY_IDS[i]), *typed[i] ? typed[i] : solved[i]) << letters[i];
    }
    // A typed slipstream speed stays only where it gave the pitch or rpm for the
    // thrust law to compute the thrust; every other calculation rewrites it.
    const bool slipstreamIsInput = blank.find_first_of("PR") != std::string::npos &&
                                   blank.find('T') != std::string::npos &&
                                   blank.find('S') == std::string::npos;
    // "PT" keeps the typed "16", while "T" rewrites it as "16.000000".
    EXPECT_EQ(form.Text(IDC_SLIPSTREAM), slipstreamIsInput ? u"16" : u"16.000000");
    // The values are consistent, so every solved pattern ends with the same torque.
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
        // GoogleTest rejects an empty case name, so the row with no blank entry is named "None".
        return *info.param.blank ? std::string(info.param.blank) : std::string("None");
    });

}  // namespace
