// Every way out asks "真的要退出？" exactly once; No keeps the window as it was,
// Yes ends the program with exit code 0.
#include "e2e.h"
#include "form.h"

namespace e2e {
namespace {

struct Way {
    const char* name;
    bool (*trigger)(const App& app, std::string* error);
};

bool PressExitButton(const App& app, std::string* error) {
    return app.Click(IDCANCEL, nullptr, error);
}
bool PressEsc(const App& app, std::string*) {
    PostKey(FocusOf(app.Main()), VK_ESCAPE);
    return true;
}
bool ChooseMenuExit(const App& app, std::string*) {
    return PostMessageW(app.Main(), WM_COMMAND, MAKEWPARAM(ID_MENU_EXIT, 0), 0) != 0;
}
// The close box's command. (A synthesized mouse click on the close box works
// under Wine too, but not every time, so the tests send what the box sends.)
bool ClickCloseBox(const App& app, std::string* error) {
    RECT box{};
    if (!CloseBoxRect(app.Main(), &box)) {
        *error = "no close box found in the title bar";
        return false;
    }
    return PostMessageW(app.Main(), WM_SYSCOMMAND, SC_CLOSE, 0) != 0;
}
bool PressAltF4(const App& app, std::string*) {
    PostKey(app.Main(), VK_F4, /*alt=*/true);
    return true;
}

const Way kWays[] = {
    {"the 退出 button", PressExitButton}, {"the Esc key", PressEsc},
    {"the menu item 退出", ChooseMenuExit}, {"the close box", ClickCloseBox},
    {"Alt+F4", PressAltF4},
};

void ExpectExitQuestion(const App& app, const MessageBoxInfo& box) {
    EXPECT_EQ(box.title, std::wstring(L"Warnning"));
    EXPECT_EQ(box.text, std::wstring(L"真的要退出？"));
    EXPECT(box.buttons == (std::vector<int>{IDYES, IDNO})) << Describe(box);
    EXPECT_EQ(box.defaultButton, IDNO);
    EXPECT_EQ(box.icon, std::wstring(L"warning"));
    EXPECT(box.owner == app.Main()) << "owner " << Describe(box.owner);
    EXPECT(!box.ownerEnabled) << "main window enabled under the question";
}

TEST(Exit, EachWayAsksOnceNoKeepsEverythingYesEndsWithCodeZero) {
    for (const Way& way : kWays) {
        check::Scope scope(way.name);
        START_APP(app);
        Fill(app, kWorkedExample);
        CalculateOk(app);
        std::string error;
        Snapshot before = Take(app);

        REQUIRE(way.trigger(app, &error)) << error;
        MessageBoxInfo box;
        REQUIRE(app.ExpectBox(&box, IDNO, &error)) << error;
        ExpectExitQuestion(app, box);

        // Everything posted meanwhile has been handled, and no second question came.
        REQUIRE(app.Drain()) << "the program stopped answering";
        HWND again = app.FindBox();
        EXPECT(again == nullptr) << "asked again: " << Describe(ReadMessageBox(again));
        EXPECT(app.Running());
        EXPECT(IsWindowEnabled(app.Main()));
        Snapshot after = Take(app);
        EXPECT(after == before) << "\n        before " << before << "\n        after  " << after;

        REQUIRE(way.trigger(app, &error)) << error;
        REQUIRE(app.ExpectBox(&box, IDYES, &error)) << error;
        ExpectExitQuestion(app, box);
        DWORD code = 1234;
        REQUIRE(app.WaitExit(&code)) << "the program did not end after Yes";
        EXPECT_EQ(code, 0ul);
    }
}

}  // namespace
}  // namespace e2e
