// History lists in the real combo boxes: what a calculation adds, where, and
// what it leaves out; recalling an earlier value; "清空所有".
#include "e2e.h"
#include "form.h"

namespace e2e {
namespace {

void Entries(const App& app, const std::array<std::wstring, 5>& texts) {
    for (size_t i = 0; i < kEntries.size(); ++i) app.SetText(kEntries[i], texts[i]);
}

TEST(History, TypedPrefixOfASolvedTextAddsNothing) {
    App app;
    ASSERT_TRUE(Start(app));
    Fill(app, kWorkedExample);
    ASSERT_TRUE(CalculateOk(app));
    ASSERT_EQ(app.Items(IDC_THRUST), Texts{L"816.000000"});
    // "816" typed, the rpm solved: "816.000000" already begins with "816".
    Entries(app, {L"120", L"250", L"", L"816", L""});
    ASSERT_TRUE(CalculateOk(app));
    EXPECT_EQ(app.Items(IDC_THRUST), Texts{L"816.000000"});
    EXPECT_EQ(app.Items(IDC_RPM), (Texts{L"8000", L"8000.000000"}));
}

TEST(History, SolvedTextLongerThanATypedItemGoesOnTop) {
    App app;
    ASSERT_TRUE(Start(app));
    Fill(app, {kMetric, Blades(2), Cells(3), {L"120", L"250", L"", L"816", L""}});
    ASSERT_TRUE(CalculateOk(app));
    ASSERT_EQ(app.Items(IDC_THRUST), Texts{L"816"});
    Entries(app, {L"120", L"250", L"8000", L"", L""});
    ASSERT_TRUE(CalculateOk(app));
    EXPECT_EQ(app.Items(IDC_THRUST), (Texts{L"816.000000", L"816"}));
}

TEST(History, NewestFirstExceptRpmWhichIsInTextOrder) {
    App app;
    ASSERT_TRUE(Start(app));
    Fill(app, kWorkedExample);
    ASSERT_TRUE(CalculateOk(app));
    Entries(app, {L"100", L"200", L"12000", L"", L""});
    ASSERT_TRUE(CalculateOk(app));
    Entries(app, {L"90", L"250", L"9000", L"", L""});
    ASSERT_TRUE(CalculateOk(app));
    EXPECT_EQ(app.Items(IDC_PITCH), (Texts{L"90", L"100", L"120"}));
    // "250" was offered again and keeps its place.
    EXPECT_EQ(app.Items(IDC_DIAMETER), (Texts{L"200", L"250"}));
    EXPECT_EQ(app.Items(IDC_RPM), (Texts{L"12000", L"8000", L"9000"}));
    EXPECT_EQ(app.Items(IDC_SLIPSTREAM).front(), std::wstring(L"13.500000"));
    EXPECT_EQ(app.Items(IDC_SLIPSTREAM).size(), 3u);

    // The same calculation again adds nothing anywhere.
    Snapshot before = Take(app);
    Entries(app, {L"90", L"250", L"9000", L"", L""});
    ASSERT_TRUE(CalculateOk(app));
    EXPECT_EQ(Take(app).lists, before.lists);
}

// A user recalls an earlier pitch from the drop-down (F4, arrow keys, Enter) and
// calculates with it again.
TEST(History, RecallingAnItemAndCalculatingAgain) {
    App app;
    ASSERT_TRUE(Start(app));
    Fill(app, kWorkedExample);
    ASSERT_TRUE(CalculateOk(app));
    Entries(app, {L"100", L"250", L"8000", L"", L""});
    ASSERT_TRUE(CalculateOk(app));
    ASSERT_EQ(app.Items(IDC_PITCH), (Texts{L"100", L"120"}));

    app.SetText(IDC_PITCH, L"");
    app.SetText(IDC_THRUST, L"");
    HWND combo = app.Item(IDC_PITCH);
    HWND edit = EditOf(combo);
    PostKey(edit, VK_F4);
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }))
        << "F4 did not open the list";
    PostKey(edit, VK_DOWN);
    PostKey(edit, VK_DOWN);
    PostKey(edit, VK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) == 0; }))
        << "Enter did not close the list";
    ASSERT_TRUE(app.Drain());
    ASSERT_EQ(app.Text(IDC_PITCH), std::wstring(L"120"));

    ASSERT_TRUE(CalculateOk(app));
    EXPECT_EQ(app.Text(IDC_THRUST), std::wstring(L"816.000000"));
    EXPECT_EQ(app.Items(IDC_PITCH), (Texts{L"100", L"120"}));
}

// The rpm list sorts as words: case folded, a hyphen weighed only when the rest
// is equal, an item equal in that order put before the one there. The core's
// in-memory form orders its items the same.
TEST(History, RpmListOrderAndSearch) {
    App app;
    ASSERT_TRUE(Start(app));
    HWND rpm = app.Item(IDC_RPM);
    for (const wchar_t* text : {L"9000", L"12000", L"5", L"1.5", L"-5", L"INF", L"abc", L"Abd", L"inf"})
        SendMessageW(rpm, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(app.Items(IDC_RPM),
              (Texts{L"1.5", L"12000", L"5", L"-5", L"9000", L"abc", L"Abd", L"inf", L"INF"}));
    // The search for a beginning folds case and finds the first such item.
    auto find = [&](const wchar_t* text) {
        return static_cast<int>(SendMessageW(rpm, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(text)));
    };
    EXPECT_EQ(find(L"iN"), 7);
    EXPECT_EQ(find(L"1"), 0);
    EXPECT_EQ(find(L""), CB_ERR);
}

TEST(History, ClearAllEmptiesEntriesAndListsAndKeepsSelectionsAndResults) {
    App app;
    ASSERT_TRUE(Start(app));
    Fill(app, {kMetric, Blades(3), Cells(3), {L"120", L"250", L"8000", L"", L""}});
    ASSERT_TRUE(CalculateOk(app));
    Entries(app, {L"100", L"250", L"8000", L"", L""});
    ASSERT_TRUE(CalculateOk(app));
    Snapshot before = Take(app);
    std::vector<MessageBoxInfo> boxes;
    ASSERT_TRUE(Press(app, IDC_CLEAR_ALL, &boxes));
    EXPECT_TRUE(boxes.empty()) << Titles(boxes);
    Snapshot after = Take(app);
    EXPECT_EQ(after.entries, Texts(5));
    EXPECT_EQ(after.lists, std::vector<Texts>(5));
    EXPECT_EQ(after.selections, before.selections);
    EXPECT_EQ(after.results, before.results);

    // Everything blank now: the calculation is refused.
    boxes.clear();
    ASSERT_TRUE(Calculate(app, &boxes));
    ASSERT_EQ(boxes.size(), 1u) << Titles(boxes);
    EXPECT_EQ(boxes[0].text, std::wstring(L"输入数据错误"));
    // Clear all on an empty form changes nothing.
    ASSERT_TRUE(Press(app, IDC_CLEAR_ALL, &boxes));
    EXPECT_EQ(Take(app), after);
}

}  // namespace
}  // namespace e2e
