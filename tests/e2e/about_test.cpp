// The about window: opened from the menu bar item "关于", modal to the main
// window, closed by a left click anywhere and by nothing else.
#include "e2e.h"
#include "form.h"

namespace e2e {
namespace {

HWND OpenAbout(const App& app) {
    HWND about = app.PostCommandOpening(ID_MENU_ABOUT, L"关于");
    if (about) RepaintNow(about);
    return about;
}

bool Gone(HWND window) {
    return WaitFor([&] { return !IsWindow(window) || !IsWindowVisible(window); });
}

TEST(About, OpensModalWithoutCloseBoxAndIgnoresKeysAndTheRightButton) {
    START_APP(app);
    HWND about = OpenAbout(app);
    REQUIRE(about) << "no about window";
    EXPECT(Screenshot(about, L"about")) << "screenshot of the about window";
    EXPECT(GetWindow(about, GW_OWNER) == app.Main());
    EXPECT(!IsWindowEnabled(app.Main())) << "the main window is enabled under the about window";
    RECT closeBox{};
    EXPECT(!CloseBoxRect(about, &closeBox)) << "the about window has a close box";

    HWND target = FocusOf(about) ? FocusOf(about) : about;
    PostKey(target, VK_ESCAPE);
    PostKey(target, VK_RETURN);
    PostKey(about, VK_F4, /*alt=*/true);
    PostClick(about, 20, 20, /*right=*/true);
    REQUIRE(app.Drain()) << "the program stopped answering";
    EXPECT(IsWindowVisible(about)) << "the about window closed";
    EXPECT(!IsWindowEnabled(app.Main()));
    EXPECT(app.FindBox() == nullptr) << "a message box appeared";

    PostClick(about, 20, 20);
    EXPECT(Gone(about)) << "a left click did not close the about window";
    EXPECT(WaitFor([&] { return IsWindowEnabled(app.Main()) != FALSE; }));
    EXPECT(app.Running());
}

// A left click closes the window wherever it lands in the client area: on an
// empty spot, or on one of its texts. A label without SS_NOTIFY answers the
// hit test with HTTRANSPARENT, so the window system gives such a click to the
// window beneath it, the about window itself; the click is delivered there.
// (Synthesized mouse input, SendInput, lost about one click in four under Wine
// here, so the clicks are posted as the window system would deliver them.)
TEST(About, LeftClickAnywhereCloses) {
    START_APP(app);
    struct Spot {
        const char* name;
        bool onText;
    };
    for (const Spot& spot : {Spot{"empty spot", false}, Spot{"the text Kestrova 1.0", true}}) {
        check::Scope scope(spot.name);
        HWND about = OpenAbout(app);
        REQUIRE(about) << "no about window";
        POINT client{5, 5};
        if (spot.onText) {
            HWND label = FindWindowExW(about, nullptr, L"Static", L"Kestrova 1.0");
            REQUIRE(label) << "no label Kestrova 1.0";
            POINT screen = CentreOf(label);
            EXPECT_EQ(SendMessageW(label, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)),
                      LRESULT(HTTRANSPARENT));
            client = screen;
            ScreenToClient(about, &client);
            EXPECT(ChildWindowFromPoint(about, client) == label) << "the point is not on the text";
        }
        PostClick(about, client.x, client.y);
        EXPECT(Gone(about)) << "the click did not close the about window";
        EXPECT(WaitFor([&] { return IsWindowEnabled(app.Main()) != FALSE; }));
    }
}

// The menu bar item by keyboard: F10 selects "菜单", Right moves to "关于",
// Enter chooses it.
TEST(About, OpensFromTheMenuBarByKeyboard) {
    START_APP(app);
    std::vector<HWND> known = app.WindowsTitled(L"关于");
    PostSysKey(app.Main(), VK_F10);
    PostKey(app.Main(), VK_RIGHT);
    PostKey(app.Main(), VK_RETURN);
    HWND about = app.WaitNewWindow(L"关于", known);
    REQUIRE(about) << "F10, Right, Enter opened no about window";
    PostClick(about, 5, 5);
    EXPECT(Gone(about));
}

}  // namespace
}  // namespace e2e
