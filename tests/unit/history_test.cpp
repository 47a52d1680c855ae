#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "calculate.h"
#include "calculator_form.h"
#include "history.h"
#include "memory_form.h"
#include "refusals.h"
#include "sorted_list.h"
#include "text.h"
#include "unchanged.h"

namespace {

using Items = std::vector<std::u16string>;

// Metric, 2 blades, 3 cells; the entries are typed afresh before each calculation.
class HistoryTest : public testing::Test {
protected:
    HistoryTest() {
        form.Select(IDC_UNIT, 0);
        form.Select(IDC_BLADES, 0);
        form.Select(IDC_CELLS, 2);
    }

    bool CalculateWith(const std::u16string& pitch, const std::u16string& diameter,
                       const std::u16string& rpm, const std::u16string& thrust,
                       const std::u16string& slipstream) {
        form.Type(IDC_PITCH, pitch);
        form.Type(IDC_DIAMETER, diameter);
        form.Type(IDC_RPM, rpm);
        form.Type(IDC_THRUST, thrust);
        form.Type(IDC_SLIPSTREAM, slipstream);
        return Calculate(form);
    }

    MemoryForm form;
};

TEST_F(HistoryTest, TypedPrefixOfASolvedTextAddsNothing) {
    CalculateWith(u"120", u"250", u"8000", u"", u"");  // solves thrust "816.000000"
    CalculateWith(u"120", u"250", u"", u"816", u"");   // offers "816"
    EXPECT_EQ(form.Items(IDC_THRUST), Items{u"816.000000"});
}

TEST_F(HistoryTest, SolvedTextLongerThanATypedItemGoesOnTop) {
    CalculateWith(u"120", u"250", u"", u"816", u"");
    CalculateWith(u"120", u"250", u"8000", u"", u"");
    EXPECT_EQ(form.Items(IDC_THRUST), (Items{u"816.000000", u"816"}));
}

TEST_F(HistoryTest, PrefixMatchIgnoresCase) {
    form.InsertItem(IDC_THRUST, LIST_TOP, u"INF");
    AddToHistory(form, IDC_THRUST, u"inf", HistoryPlacement::Top);
    EXPECT_EQ(form.Items(IDC_THRUST), Items{u"INF"});
}

TEST_F(HistoryTest, NewestFirstAndRpmInTextOrder) {
    CalculateWith(u"120", u"250", u"8000", u"", u"");
    CalculateWith(u"100", u"250", u"12000", u"", u"");
    CalculateWith(u"90", u"250", u"9500", u"", u"");
    EXPECT_EQ(form.Items(IDC_PITCH), (Items{u"90", u"100", u"120"}));
    EXPECT_EQ(form.Items(IDC_DIAMETER), Items{u"250"});
    // As text "12000" sorts above "8000", whatever the order of the calculations.
    EXPECT_EQ(form.Items(IDC_RPM), (Items{u"12000", u"8000", u"9500"}));
    EXPECT_EQ(form.Items(IDC_SLIPSTREAM), (Items{u"14.250000", u"20.000000", u"16.000000"}));
}

// The order of a sorted combo box, the same as in the real window.
TEST_F(HistoryTest, SortedOrderAndSearchAsInTheComboBox) {
    for (const char16_t* text : SORT_ADDED) form.AddSortedItem(IDC_RPM, text);
    EXPECT_EQ(form.Items(IDC_RPM), Items(std::begin(SORTED_ORDER), std::end(SORTED_ORDER)));
    for (const PrefixSearch& search : PREFIX_SEARCHES)
        EXPECT_EQ(form.FindPrefix(IDC_RPM, search.prefix), search.found) << Utf8(search.prefix);
}

TEST_F(HistoryTest, FoundItemKeepsItsPlace) {
    CalculateWith(u"120", u"250", u"8000", u"", u"");
    CalculateWith(u"100", u"250", u"8000", u"", u"");
    CalculateWith(u"12", u"250", u"8000", u"", u"");  // "120" begins with "12"
    EXPECT_EQ(form.Items(IDC_PITCH), (Items{u"100", u"120"}));
}

TEST_F(HistoryTest, RepeatedCalculationAddsNothing) {
    CalculateWith(u"120", u"250", u"8000", u"", u"");
    const FormState first = Snapshot(form);
    CalculateWith(u"120", u"250", u"8000", u"", u"");
    EXPECT_TRUE(Unchanged(first, Snapshot(form)));
}

TEST_F(HistoryTest, ClearAllEmptiesEntriesAndListsOnly) {
    CalculateWith(u"120", u"250", u"8000", u"", u"");
    const std::u16string torque = form.Text(IDC_TORQUE);

    ClearAllEntries(form);

    for (int id : ENTRY_IDS) {
        EXPECT_EQ(form.Text(id), u"") << id;
        EXPECT_TRUE(form.Items(id).empty()) << id;
    }
    EXPECT_EQ(form.SelectedIndex(IDC_UNIT), 0);
    EXPECT_EQ(form.SelectedIndex(IDC_BLADES), 0);
    EXPECT_EQ(form.SelectedIndex(IDC_CELLS), 2);
    EXPECT_EQ(form.Text(IDC_TORQUE), torque);

    EXPECT_FALSE(Calculate(form));  // every entry blank
    EXPECT_EQ(form.messages, std::vector<Box>{INPUT_ERROR});
}

TEST_F(HistoryTest, ClearAllOnAnEmptyFormChangesNothing) {
    const FormState before = Snapshot(form);
    ClearAllEntries(form);
    EXPECT_TRUE(Unchanged(before, Snapshot(form)));
}

}  // namespace
