// Keyboard and focus in the main window: the first focus, the Tab order, Enter
// in an entry and Esc.
#include "e2e.h"
#include "form.h"
#include "layout.h"

namespace e2e {
namespace {

// The control that has the focus: an entry's edit field counts as its combo box.
int FocusedControl(const App& app) {
    HWND focus = FocusOf(app.Main());
    if (!focus) return 0;
    HWND parent = GetParent(focus);
    if (parent != app.Main() && ClassOf(parent) == L"ComboBox") focus = parent;
    return GetParent(focus) == app.Main() ? IdOf(focus) : 0;
}

// Presses Tab (posted to the focused window, as the keyboard would deliver it)
// and waits for the focus to move.
int Tab(const App& app) {
    HWND before = FocusOf(app.Main());
    PostKey(before, VK_TAB);
    WaitFor([&] { return FocusOf(app.Main()) != before; });
    return FocusedControl(app);
}

TEST(Keyboard, FocusStartsOnExitAndTabVisitsTheFifteenTabStopsInOrder) {
    START_APP(app);
    REQUIRE_EQ(FocusedControl(app), IDCANCEL) << Describe(FocusOf(app.Main()));
    const std::vector<int>& order = MainTabOrder();
    for (size_t i = 1; i <= order.size(); ++i) {
        int expected = order[i % order.size()];  // the last Tab comes back to "退出"
        EXPECT_EQ(Tab(app), expected) << "Tab number " << i << ", focus "
                                      << Describe(FocusOf(app.Main()));
    }
}

TEST(Keyboard, EnterInAnEntryDoesNothingAndEscAsksToExit) {
    START_APP(app);
    // A form that a calculation would change.
    Fill(app, kWorkedExample);
    while (FocusedControl(app) != IDC_PITCH) REQUIRE(Tab(app) != IDCANCEL) << "pitch never got the focus";
    Snapshot before = Take(app);

    HWND edit = FocusOf(app.Main());
    PostKey(edit, VK_RETURN);
    // The following Tab is handled only after Enter, and could not move the focus
    // from under a message box: once it has moved, Enter is known to be done.
    EXPECT_EQ(Tab(app), IDC_DIAMETER);
    HWND box = app.FindBox();
    EXPECT(box == nullptr) << Describe(ReadMessageBox(box));
    EXPECT(Take(app) == before) << Take(app);

    PostKey(FocusOf(app.Main()), VK_ESCAPE);
    MessageBoxInfo question;
    std::string error;
    REQUIRE(app.ExpectBox(&question, IDNO, &error)) << error;
    EXPECT_EQ(question.text, std::wstring(L"真的要退出？"));
    EXPECT(Take(app) == before) << Take(app);
}

}  // namespace
}  // namespace e2e
