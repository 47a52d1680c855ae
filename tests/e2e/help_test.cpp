// The help window: opened from the menu beside a usable main window, one more
// for each Help, closed by "返回", Esc and its close box; an exit confirmed
// while it is open ends the program once it closes.
#include "e2e.h"
#include "form.h"

namespace e2e {
namespace {

bool Gone(HWND window) {
    return WaitFor([&] { return !IsWindow(window) || !IsWindowVisible(window); });
}

TEST(Help, OpensBesideAUsableMainWindowAndOnceMorePerHelp) {
    START_APP(app);
    HWND help = app.PostCommandOpening(ID_MENU_HELP, L"Help");
    REQUIRE(help) << "no help window";
    EXPECT(Screenshot(help, L"help")) << "screenshot of the help window";
    EXPECT(IsWindowEnabled(app.Main())) << "the main window is disabled";
    EXPECT(GetWindow(help, GW_OWNER) == nullptr);

    // The main window works while help is open.
    Fill(app, kWorkedExample);
    std::string error;
    std::vector<MessageBoxInfo> boxes = Calculate(app, &error);
    REQUIRE(error.empty()) << error;
    EXPECT(boxes.empty()) << Titles(boxes);
    EXPECT_EQ(app.Text(IDC_THRUST), std::wstring(L"816.000000"));

    HWND second = app.PostCommandOpening(ID_MENU_HELP, L"Help");
    REQUIRE(second) << "a second Help opened no second window";
    EXPECT(second != help);
    EXPECT_EQ(app.WindowsTitled(L"Help").size(), 2u);

    // The newer window closes first: its modal loop runs inside the older one's.
    SendMessageTimeoutW(GetDlgItem(second, IDCANCEL), BM_CLICK, 0, 0, SMTO_NORMAL, 5000, nullptr);
    EXPECT(Gone(second)) << "the second help window stayed";
    SendMessageTimeoutW(GetDlgItem(help, IDCANCEL), BM_CLICK, 0, 0, SMTO_NORMAL, 5000, nullptr);
    EXPECT(Gone(help)) << "the first help window stayed";
    EXPECT(app.Running());
    EXPECT(IsWindowVisible(app.Main()));
}

struct Way {
    const char* name;
    void (*close)(HWND help);
};

const Way kWays[] = {
    {"返回", [](HWND help) { SendMessageTimeoutW(GetDlgItem(help, IDCANCEL), BM_CLICK, 0, 0,
                                                   SMTO_NORMAL, 5000, nullptr); }},
    {"Esc", [](HWND help) { PostKey(FocusOf(help), VK_ESCAPE); }},
    {"close box", [](HWND help) { PostMessageW(help, WM_SYSCOMMAND, SC_CLOSE, 0); }},
};

TEST(Help, ClosesOnBackEscAndItsCloseBox) {
    START_APP(app);
    for (const Way& way : kWays) {
        check::Scope scope(way.name);
        HWND help = app.PostCommandOpening(ID_MENU_HELP, L"Help");
        REQUIRE(help) << "no help window";
        RECT closeBox{};
        EXPECT(CloseBoxRect(help, &closeBox)) << "the help window has no close box";
        way.close(help);
        EXPECT(Gone(help)) << "the help window stayed open";
        REQUIRE(app.Drain());
        EXPECT(app.FindBox() == nullptr) << "a message box appeared";
        EXPECT(app.Running() && IsWindowEnabled(app.Main()));
    }
}

TEST(Help, ExitConfirmedWhileHelpIsOpenEndsTheProgramWhenHelpCloses) {
    START_APP(app);
    HWND help = app.PostCommandOpening(ID_MENU_HELP, L"Help");
    REQUIRE(help) << "no help window";
    std::string error;
    REQUIRE(app.Click(IDCANCEL, nullptr, &error)) << error;
    MessageBoxInfo question;
    REQUIRE(app.ExpectBox(&question, IDYES, &error)) << error;
    EXPECT_EQ(question.text, std::wstring(L"真的要退出？"));

    REQUIRE(app.Drain()) << "the program stopped answering";
    EXPECT(app.Running()) << "the program ended while help was open";
    EXPECT(IsWindowVisible(help));

    SendMessageTimeoutW(GetDlgItem(help, IDCANCEL), BM_CLICK, 0, 0, SMTO_NORMAL, 5000, nullptr);
    DWORD code = 1234;
    REQUIRE(app.WaitExit(&code)) << "the program did not end after help closed";
    EXPECT_EQ(code, 0ul);
}

// The real menu, by keyboard: F10 selects "菜单", Down opens it on "帮助",
// Enter chooses it.
TEST(Help, OpensFromTheMenuByKeyboard) {
    START_APP(app);
    std::vector<HWND> known = app.WindowsTitled(L"Help");
    PostSysKey(app.Main(), VK_F10);
    PostKey(app.Main(), VK_DOWN);
    PostKey(app.Main(), VK_RETURN);
    HWND help = app.WaitNewWindow(L"Help", known);
    REQUIRE(help) << "F10, Down, Enter opened no help window";
    SendMessageTimeoutW(GetDlgItem(help, IDCANCEL), BM_CLICK, 0, 0, SMTO_NORMAL, 5000, nullptr);
    EXPECT(Gone(help));
}

}  // namespace
}  // namespace e2e
