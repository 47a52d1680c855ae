// History lists in the real combo boxes: what a calculation adds, where, and
// what it leaves out; recalling an earlier value; "清空所有".
#include "form.h"
#include "sorted_list.h"

namespace e2e {
namespace {

void Entries(const App& app, const EntryTexts& texts) {
    for (size_t i = 0; i < ENTRY_COUNT; ++i) app.SetText(ENTRY_IDS[i], texts[i]);
}

using History = MainWindow;

TEST_F(History, TypedPrefixOfASolvedTextAddsNothing) {
    Fill(app, THRUST_EXAMPLE);
    ASSERT_TRUE(CalculateOk(app));
    ASSERT_EQ(app.Items(IDC_THRUST), Texts{"816.000000"});
    // "816" typed, the rpm solved: "816.000000" already begins with "816".
    Entries(app, {u"120", u"250", u"", u"816", u""});
    ASSERT_TRUE(CalculateOk(app));
    EXPECT_EQ(app.Items(IDC_THRUST), Texts{"816.000000"});
    EXPECT_EQ(app.Items(IDC_RPM), (Texts{"8000", "8000.000000"}));
}

TEST_F(History, SolvedTextLongerThanATypedItemGoesOnTop) {
    Fill(app, {METRIC, Blades(2), Cells(3), {u"120", u"250", u"", u"816", u""}});
    ASSERT_TRUE(CalculateOk(app));
    ASSERT_EQ(app.Items(IDC_THRUST), Texts{"816"});
    Entries(app, {u"120", u"250", u"8000", u"", u""});
    ASSERT_TRUE(CalculateOk(app));
    EXPECT_EQ(app.Items(IDC_THRUST), (Texts{"816.000000", "816"}));
}

TEST_F(History, NewestFirstExceptRpmWhichIsInTextOrder) {
    Fill(app, THRUST_EXAMPLE);
    ASSERT_TRUE(CalculateOk(app));
    Entries(app, {u"100", u"200", u"12000", u"", u""});
    ASSERT_TRUE(CalculateOk(app));
    Entries(app, {u"90", u"250", u"9000", u"", u""});
    ASSERT_TRUE(CalculateOk(app));
    EXPECT_EQ(app.Items(IDC_PITCH), (Texts{"90", "100", "120"}));
    // "250" was offered again and keeps its place.
    EXPECT_EQ(app.Items(IDC_DIAMETER), (Texts{"200", "250"}));
    EXPECT_EQ(app.Items(IDC_RPM), (Texts{"12000", "8000", "9000"}));
    EXPECT_EQ(app.Items(IDC_SLIPSTREAM).front(), "13.500000");
    EXPECT_EQ(app.Items(IDC_SLIPSTREAM).size(), 3u);

    // The same calculation again adds nothing anywhere.
    Snapshot before = Take(app);
    Entries(app, {u"90", u"250", u"9000", u"", u""});
    ASSERT_TRUE(CalculateOk(app));
    EXPECT_EQ(Take(app).lists, before.lists);
}

// A user recalls an earlier pitch from the drop-down (F4, arrow keys, Enter) and
// calculates with it again.
TEST_F(History, RecallingAnItemAndCalculatingAgain) {
    Fill(app, THRUST_EXAMPLE);
    ASSERT_TRUE(CalculateOk(app));
    Entries(app, {u"100", u"250", u"8000", u"", u""});
    ASSERT_TRUE(CalculateOk(app));
    ASSERT_EQ(app.Items(IDC_PITCH), (Texts{"100", "120"}));

    app.SetText(IDC_PITCH, u"");
    app.SetText(IDC_THRUST, u"");
    HWND combo = app.Item(IDC_PITCH);
    HWND edit = EditOf(combo);
    PostKey(edit, VK_F4);
    ASSERT_TRUE(WaitFor([&] { return Send(combo, CB_GETDROPPEDSTATE) != 0; }))
        << "F4 did not open the list";
    PostKey(edit, VK_DOWN);
    PostKey(edit, VK_DOWN);
    PostKey(edit, VK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return Send(combo, CB_GETDROPPEDSTATE) == 0; }))
        << "Enter did not close the list";
    ASSERT_TRUE(app.Drain());
    ASSERT_EQ(app.Text(IDC_PITCH), "120");

    ASSERT_TRUE(CalculateOk(app));
    EXPECT_EQ(app.Text(IDC_THRUST), "816.000000");
    EXPECT_EQ(app.Items(IDC_PITCH), (Texts{"100", "120"}));
}

// The rpm list sorts and searches as the core's in-memory form does.
TEST_F(History, RpmListOrderAndSearch) {
    HWND rpm = app.Item(IDC_RPM);
    auto param = [](const char16_t* text) { return reinterpret_cast<LPARAM>(text); };
    for (const char16_t* text : SORT_ADDED) Send(rpm, CB_ADDSTRING, 0, param(text));
    Texts sorted;
    for (const char16_t* text : SORTED_ORDER) sorted.push_back(Utf8(text));
    EXPECT_EQ(app.Items(IDC_RPM), sorted);
    for (const PrefixSearch& search : PREFIX_SEARCHES) {
        EXPECT_EQ(Send(rpm, CB_FINDSTRING, static_cast<WPARAM>(-1), param(search.prefix)),
                  search.found)
            << Utf8(search.prefix);
    }
}

TEST_F(History, ClearAllEmptiesEntriesAndListsAndKeepsSelectionsAndResults) {
    Fill(app, {METRIC, Blades(3), Cells(3), {u"120", u"250", u"8000", u"", u""}});
    ASSERT_TRUE(CalculateOk(app));
    Entries(app, {u"100", u"250", u"8000", u"", u""});
    ASSERT_TRUE(CalculateOk(app));
    Snapshot before = Take(app);
    std::vector<MessageBoxInfo> boxes;
    ASSERT_TRUE(Press(app, IDC_CLEAR_ALL, &boxes));
    EXPECT_TRUE(boxes.empty()) << Titles(boxes);
    Snapshot after = Take(app);
    EXPECT_EQ(after.entries, Texts(ENTRY_COUNT));
    EXPECT_EQ(after.lists, std::vector<Texts>(ENTRY_COUNT));
    EXPECT_EQ(after.selections, before.selections);
    EXPECT_EQ(after.results, before.results);

    // Everything blank now: the calculation is refused.
    boxes.clear();
    ASSERT_TRUE(Calculate(app, &boxes));
    ASSERT_EQ(boxes.size(), 1u) << Titles(boxes);
    EXPECT_EQ(BoxOf(boxes[0]), INPUT_ERROR) << Describe(boxes[0]);
    // Clear all on an empty form changes nothing.
    ASSERT_TRUE(Press(app, IDC_CLEAR_ALL, &boxes));
    EXPECT_EQ(Take(app), after);
}

}  // namespace
}  // namespace e2e
