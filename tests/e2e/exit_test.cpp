// Every way out asks "真的要退出？" exactly once; No keeps the window as it was,
// Yes ends the program with exit code 0.
#include "form.h"

namespace e2e {
namespace {

using testing::AssertionResult;

struct Way {
    const char* name;
    AssertionResult (*trigger)(const App& app);
};

void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

AssertionResult PressExitButton(const App& app) { return Press(app, IDCANCEL); }
AssertionResult PressEsc(const App& app) {
    PostKey(FocusOf(app.Main()), VK_ESCAPE);
    return testing::AssertionSuccess();
}
AssertionResult ChooseMenuExit(const App& app) {
    Post(app.Main(), WM_COMMAND, MAKEWPARAM(ID_MENU_EXIT, 0));
    return testing::AssertionSuccess();
}
// A mouse click: the window system finds the close box under the point.
AssertionResult ClickMainCloseBox(const App& app) { return ClickCloseBox(app.Main()); }
AssertionResult PressAltF4(const App& app) {
    PostKey(app.Main(), VK_F4, /*alt=*/true);
    return testing::AssertionSuccess();
}

const Way WAYS[] = {
    {"ExitButton", PressExitButton}, {"EscKey", PressEsc}, {"MenuItemExit", ChooseMenuExit},
    {"CloseBox", ClickMainCloseBox}, {"AltF4", PressAltF4},
};

void ExpectExitQuestion(const App& app, const MessageBoxInfo& box) {
    EXPECT_EQ(box.title, "Warnning");
    EXPECT_EQ(box.text, u8"真的要退出？");
    EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO})) << Describe(box);
    EXPECT_EQ(box.defaultButton, IDNO);
    EXPECT_EQ(box.icon, "warning");
    EXPECT_EQ(box.owner, app.Main()) << "owner " << Describe(box.owner);
    EXPECT_FALSE(box.ownerEnabled) << "main window enabled under the question";
}

// Results and history lists for No to keep.
class Exit : public AfterOneCalculationWith<Way> {};

TEST_P(Exit, AsksOnceNoKeepsEverythingYesEndsWithCodeZero) {
    const Way& way = GetParam();
    Snapshot before = Take(app);

    ASSERT_TRUE(way.trigger(app));
    MessageBoxInfo box;
    ASSERT_TRUE(AnswerBox(app, &box, IDNO));
    ExpectExitQuestion(app, box);

    // Everything posted meanwhile has been handled, and no second question came.
    ASSERT_TRUE(app.Drain()) << "the program stopped answering";
    HWND again = app.FindBox();
    EXPECT_EQ(again, nullptr) << "asked again: " << Describe(ReadMessageBox(again));
    EXPECT_TRUE(app.Running());
    EXPECT_TRUE(IsWindowEnabled(app.Main()));
    Snapshot after = Take(app);
    EXPECT_EQ(after, before);

    ASSERT_TRUE(way.trigger(app));
    ASSERT_TRUE(AnswerBox(app, &box, IDYES));
    ExpectExitQuestion(app, box);
    DWORD code = 1234;
    ASSERT_TRUE(app.WaitExit(&code)) << "the program did not end after Yes";
    EXPECT_EQ(code, 0ul);
}

INSTANTIATE_TEST_SUITE_P(, Exit, testing::ValuesIn(WAYS), CaseName<Way>);

}  // namespace
}  // namespace e2e
