// The about window: opened from the menu bar item "关于", modal to the main
// window, closed by a left click anywhere and by nothing else.
#include "e2e.h"
#include "layout.h"

namespace e2e {
namespace {

HWND OpenAbout(const App& app) {
    HWND about = app.PostCommandOpening(ID_MENU_ABOUT, L"关于");
    if (about) RepaintNow(about);
    return about;
}

bool MainEnabledAgain(const App& app) {
    return WaitFor([&] { return IsWindowEnabled(app.Main()) != FALSE; });
}

// The program's reaction to everything but a left click: keys and the right
// button, posted to the window, and handled before the window is looked at.
TEST(About, OpensModalWithoutCloseBoxAndIgnoresKeysAndTheRightButton) {
    App app;
    ASSERT_TRUE(Start(app));
    HWND about = OpenAbout(app);
    ASSERT_TRUE(about) << "no about window";
    EXPECT_TRUE(Screenshot(about, L"about")) << "screenshot of the about window";
    EXPECT_EQ(GetWindow(about, GW_OWNER), app.Main());
    EXPECT_FALSE(IsWindowEnabled(app.Main())) << "the main window is enabled under the about window";
    RECT closeBox{};
    EXPECT_FALSE(CloseBoxRect(about, &closeBox)) << "the about window has a close box";

    HWND target = FocusOf(about) ? FocusOf(about) : about;
    PostKey(target, VK_ESCAPE);
    PostKey(target, VK_RETURN);
    PostKey(about, VK_F4, /*alt=*/true);
    PostClick(about, 20, 20, /*right=*/true);
    ASSERT_TRUE(app.Drain()) << "the program stopped answering";
    EXPECT_TRUE(IsWindowVisible(about)) << "the about window closed";
    EXPECT_FALSE(IsWindowEnabled(app.Main()));
    EXPECT_EQ(app.FindBox(), nullptr) << "a message box appeared";

    PostClick(about, 20, 20);
    EXPECT_TRUE(Gone(about)) << "a left click did not close the about window";
    EXPECT_TRUE(MainEnabledAgain(app));
    EXPECT_TRUE(app.Running());
}

// A left click with the mouse closes the window wherever it lands in the client
// area: on an empty spot, or on any of its texts. A label without SS_NOTIFY
// answers the window system's hit test with HTTRANSPARENT, so the click goes to
// the window beneath it, the about window itself.
TEST(About, LeftClickAnywhereCloses) {
    App app;
    ASSERT_TRUE(Start(app));
    // Spot 0 is an empty corner of the client area, spot n the n-th text.
    const size_t texts = AboutDialog().controls.size();
    for (size_t spot = 0; spot <= texts; ++spot) {
        HWND about = OpenAbout(app);
        ASSERT_TRUE(about) << "no about window";
        std::vector<HWND> labels = Children(about);
        ASSERT_EQ(labels.size(), texts);
        HWND target = spot ? labels[spot - 1] : about;
        POINT point{5, 5};
        if (spot)
            point = CentreOf(target);
        else
            ClientToScreen(about, &point);
        SCOPED_TRACE(spot ? "on the text " + ShowWide(TextOf(target)) : std::string("on an empty spot"));
        ASSERT_TRUE(ClickOn(target, point));
        EXPECT_TRUE(Gone(about)) << "the click did not close the about window";
        EXPECT_TRUE(MainEnabledAgain(app));
    }
}

// The menu bar item by keyboard: F10 selects "菜单", Right moves to "关于",
// Enter chooses it.
TEST(About, OpensFromTheMenuBarByKeyboard) {
    App app;
    ASSERT_TRUE(Start(app));
    std::vector<HWND> known = app.WindowsTitled(L"关于");
    PostSysKey(app.Main(), VK_F10);
    PostKey(app.Main(), VK_RIGHT);
    PostKey(app.Main(), VK_RETURN);
    HWND about = app.WaitNewWindow(L"关于", known);
    ASSERT_TRUE(about) << "F10, Right, Enter opened no about window";
    PostClick(about, 5, 5);
    EXPECT_TRUE(Gone(about));
}

}  // namespace
}  // namespace e2e
