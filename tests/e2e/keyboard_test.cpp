// Keyboard and focus in the main window: the first focus, the Tab order, Enter
// in an entry and Esc.
#include "form.h"
#include "layout.h"

namespace e2e {
namespace {

// The control that has the focus: an entry's edit field counts as its combo box.
int FocusedControl(const App& app) {
    HWND focus = FocusOf(app.Main());
    if (!focus) return 0;
    HWND parent = GetParent(focus);
    if (parent != app.Main() && ClassOf(parent) == "ComboBox") focus = parent;
    return GetParent(focus) == app.Main() ? IdOf(focus) : 0;
}

// Presses Tab (posted to the focused window, as the keyboard would deliver it)
// and waits for the focus to move to another control; a focus that stays ends
// the test. Controls, not windows, are compared: a combo box that gets the
// focus hands it on to its edit field a moment later.
int Tab(const App& app) {
    const int before = FocusedControl(app);
    PostKey(FocusOf(app.Main()), VK_TAB);
    int now = before;
    if (!WaitFor([&] { return (now = FocusedControl(app)) != before && now != 0; }))
        throw DriverError("Tab left the focus on control " + std::to_string(before) + ", " +
                          Describe(FocusOf(app.Main())));
    return now;
}

using Keyboard = MainWindow;

TEST_F(Keyboard, FocusStartsOnExitAndTabVisitsTheFifteenTabStopsInOrder) {
    ASSERT_EQ(FocusedControl(app), IDCANCEL) << Describe(FocusOf(app.Main()));
    const std::vector<int>& order = MainTabOrder();
    for (size_t i = 1; i <= order.size(); ++i) {
        int expected = order[i % order.size()];  // the last Tab comes back to "退出"
        EXPECT_EQ(Tab(app), expected) << "Tab number " << i << ", focus "
                                      << Describe(FocusOf(app.Main()));
    }
}

TEST_F(Keyboard, EnterInAnEntryDoesNothingAndEscAsksToExit) {
    // A form that a calculation would change.
    Fill(app, THRUST_EXAMPLE);
    while (FocusedControl(app) != IDC_PITCH) ASSERT_NE(Tab(app), IDCANCEL) << "pitch never got the focus";
    Snapshot before = Take(app);

    HWND edit = FocusOf(app.Main());
    PostKey(edit, VK_RETURN);
    // The following Tab is handled only after Enter, and could not move the focus
    // from under a message box: once it has moved, Enter is known to be done.
    EXPECT_EQ(Tab(app), IDC_DIAMETER);
    HWND box = app.FindBox();
    EXPECT_EQ(box, nullptr) << Describe(ReadMessageBox(box));
    EXPECT_EQ(Take(app), before);

    PostKey(FocusOf(app.Main()), VK_ESCAPE);
    MessageBoxInfo question;
    ASSERT_TRUE(AnswerBox(app, &question, IDNO));
    EXPECT_EQ(BoxOf(question), EXIT_QUESTION) << Describe(question);
    EXPECT_EQ(Take(app), before);
}

}  // namespace
}  // namespace e2e
