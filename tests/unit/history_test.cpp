#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculate.h"
#include "calculator_form.h"
#include "history.h"
#include "memory_form.h"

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

// The order of a sorted combo box, seen in the real window too: case folded, a
// hyphen weighed only when the rest is equal, an item equal in that order put
// before the one there.
TEST_F(HistoryTest, SortedOrderAndSearchAsInTheComboBox) {
    for (const char16_t* text : {u"9000", u"12000", u"5", u"1.5", u"-5", u"INF", u"abc", u"Abd", u"inf"})
        form.AddSortedItem(IDC_RPM, text);
    EXPECT_EQ(form.Items(IDC_RPM),
              (Items{u"1.5", u"12000", u"5", u"-5", u"9000", u"abc", u"Abd", u"inf", u"INF"}));
    // The search for a beginning folds case and finds the first such item.
    EXPECT_EQ(form.FindPrefix(IDC_RPM, u"iN"), 7);
    EXPECT_EQ(form.FindPrefix(IDC_RPM, u"1"), 0);
    EXPECT_EQ(form.FindPrefix(IDC_RPM, u""), LIST_NONE);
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
    EXPECT_TRUE(Snapshot(form) == first);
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
    ASSERT_EQ(form.messages.size(), 1u);
    EXPECT_EQ(form.messages[0].text, u"输入数据错误");
}

TEST_F(HistoryTest, ClearAllOnAnEmptyFormChangesNothing) {
    const FormState before = Snapshot(form);
    ClearAllEntries(form);
    EXPECT_TRUE(Snapshot(form) == before);
}

}  // namespace
