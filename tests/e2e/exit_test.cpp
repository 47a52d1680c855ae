// Every way out asks the exit question exactly once; No keeps the window as it was,
// Yes ends the program with exit code 0.
#include "form.h"

namespace e2e {
namespace {

// A way out: a key, command or press, whose failure throws DriverError, or a
// mouse click, which fails the test with its reason.
struct Way {
    const char* name;
    void (*trigger)(const App& app);
};

void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

// "退出" only posts WM_CLOSE: the press is over before the question comes, which
// the test answers itself.
void PressExitButton(const App& app) { Send(app.Item(IDCANCEL), BM_CLICK); }
void PressEsc(const App& app) { PostKey(FocusOf(app.Main()), VK_ESCAPE); }
void ChooseMenuExit(const App& app) { Post(app.Main(), WM_COMMAND, MAKEWPARAM(ID_MENU_EXIT, 0)); }
// A mouse click: the window system finds the close box under the point.
void ClickMainCloseBox(const App& app) { ASSERT_TRUE(ClickCloseBox(app.Main())); }
void PressAltF4(const App& app) { PostKey(app.Main(), VK_F4, /*alt=*/true); }

const Way WAYS[] = {
    {"ExitButton", PressExitButton}, {"EscKey", PressEsc}, {"MenuItemExit", ChooseMenuExit},
    {"CloseBox", ClickMainCloseBox}, {"AltF4", PressAltF4},
};

void ExpectExitQuestion(const App& app, const MessageBoxInfo& box) {
    EXPECT_EQ(BoxOf(box), EXIT_QUESTION) << Describe(box);
    EXPECT_EQ(box.owner, app.Main()) << "owner " << Describe(box.owner);
    EXPECT_FALSE(box.ownerEnabled) << "main window enabled under the question";
}

// Results and history lists for No to keep.
class Exit : public AfterOneCalculationWith<Way> {};

TEST_P(Exit, AsksOnceNoKeepsEverythingYesEndsWithCodeZero) {
    const Way& way = GetParam();
    Snapshot before = Take(app);

    ASSERT_NO_FATAL_FAILURE(way.trigger(app));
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

    ASSERT_NO_FATAL_FAILURE(way.trigger(app));
    ASSERT_TRUE(AnswerBox(app, &box, IDYES));
    ExpectExitQuestion(app, box);
    DWORD code = 1234;
    ASSERT_TRUE(app.WaitExit(&code)) << "the program did not end after Yes";
    EXPECT_EQ(code, 0ul);
}

INSTANTIATE_TEST_SUITE_P(, Exit, testing::ValuesIn(WAYS), CaseName<Way>);

}  // namespace
}  // namespace e2e
