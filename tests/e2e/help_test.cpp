// The help window: opened from the menu beside a usable main window, one more
// for each Help, closed by "返回", Esc and its close box; an exit confirmed
// while it is open ends the program once it closes.
#include "form.h"

namespace e2e {
namespace {

const char* const HELP_TITLE = "Help";

// Presses "返回" (BM_CLICK).
void PressBack(HWND help) { Send(GetDlgItem(help, IDCANCEL), BM_CLICK); }
void PressEsc(HWND help) { PostKey(FocusOf(help), VK_ESCAPE); }
// A mouse click: the window system finds the close box under the point.
void ClickHelpCloseBox(HWND help) { ASSERT_TRUE(ClickCloseBox(help)); }

using Help = MainWindow;

TEST_F(Help, OpensBesideAUsableMainWindowAndOnceMorePerHelp) {
    HWND help = app.PostCommandOpening(ID_MENU_HELP, HELP_TITLE);
    ASSERT_TRUE(help) << "no help window";
    EXPECT_TRUE(Screenshot(help, L"help")) << "screenshot of the help window";
    EXPECT_TRUE(IsWindowEnabled(app.Main())) << "the main window is disabled";
    EXPECT_EQ(GetWindow(help, GW_OWNER), nullptr);

    // The main window works while help is open.
    Fill(app, THRUST_EXAMPLE);
    ASSERT_TRUE(CalculateOk(app));
    EXPECT_EQ(app.Text(IDC_THRUST), "816.000000");

    HWND second = app.PostCommandOpening(ID_MENU_HELP, HELP_TITLE);
    ASSERT_TRUE(second) << "a second Help opened no second window";
    EXPECT_NE(second, help);
    EXPECT_EQ(app.WindowsTitled(HELP_TITLE).size(), 2u);

    // The newer window closes first: its modal loop runs inside the older one's.
    PressBack(second);
    EXPECT_TRUE(Gone(second)) << "the second help window stayed";
    PressBack(help);
    EXPECT_TRUE(Gone(help)) << "the first help window stayed";
    EXPECT_TRUE(app.Running());
    EXPECT_TRUE(IsWindowVisible(app.Main()));
}

TEST_F(Help, ExitConfirmedWhileHelpIsOpenEndsTheProgramWhenHelpCloses) {
    HWND help = app.PostCommandOpening(ID_MENU_HELP, HELP_TITLE);
    ASSERT_TRUE(help) << "no help window";
    // "退出" only posts WM_CLOSE: the press is over before the question comes.
    Send(app.Item(IDCANCEL), BM_CLICK);
    MessageBoxInfo question;
    ASSERT_TRUE(AnswerBox(app, &question, IDYES));
    EXPECT_EQ(BoxOf(question), EXIT_QUESTION) << Describe(question);

    ASSERT_TRUE(app.Drain()) << "the program stopped answering";
    EXPECT_TRUE(app.Running()) << "the program ended while help was open";
    EXPECT_TRUE(IsWindowVisible(help));

    PressBack(help);
    DWORD code = 1234;
    ASSERT_TRUE(app.WaitExit(&code)) << "the program did not end after help closed";
    EXPECT_EQ(code, 0ul);
}

// The real menu, by keyboard: F10 selects "菜单", Down opens it on "帮助",
// Enter chooses it.
TEST_F(Help, OpensFromTheMenuByKeyboard) {
    std::vector<HWND> known = app.WindowsTitled(HELP_TITLE);
    PostSysKey(app.Main(), VK_F10);
    PostKey(app.Main(), VK_DOWN);
    PostKey(app.Main(), VK_RETURN);
    HWND help = app.WaitNewWindow(HELP_TITLE, known);
    ASSERT_TRUE(help) << "F10, Down, Enter opened no help window";
    PressBack(help);
    EXPECT_TRUE(Gone(help));
}

// A way to close the help window, as the ways out of the program (exit_test.cpp).
struct Way {
    const char* name;
    void (*close)(HWND help);
};

void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

const Way WAYS[] = {
    {"BackButton", PressBack}, {"EscKey", PressEsc}, {"CloseBox", ClickHelpCloseBox}};

class HelpClosing : public MainWindowWith<Way> {};

TEST_P(HelpClosing, ClosesTheHelpWindowOnly) {
    HWND help = app.PostCommandOpening(ID_MENU_HELP, HELP_TITLE);
    ASSERT_TRUE(help) << "no help window";
    ASSERT_NO_FATAL_FAILURE(GetParam().close(help));
    EXPECT_TRUE(Gone(help)) << "the help window stayed open";
    ASSERT_TRUE(app.Drain());
    EXPECT_EQ(app.FindBox(), nullptr) << "a message box appeared";
    EXPECT_TRUE(app.Running() && IsWindowEnabled(app.Main()));
}

INSTANTIATE_TEST_SUITE_P(, HelpClosing, testing::ValuesIn(WAYS), CaseName<Way>);

}  // namespace
}  // namespace e2e
