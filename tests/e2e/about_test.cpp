// The about window: opened from the menu bar item "关于", modal to the main
// window, closed by a left click anywhere and by nothing else.
#include "e2e.h"
#include "layout.h"

namespace e2e {
namespace {

const char* const ABOUT_TITLE = u8"关于";

HWND OpenAbout(const App& app) {
    HWND about = app.PostCommandOpening(ID_MENU_ABOUT, ABOUT_TITLE);
    if (about) RepaintNow(about);
    return about;
}

bool MainEnabledAgain(const App& app) {
    return WaitFor([&] { return IsWindowEnabled(app.Main()) != FALSE; });
}

using About = MainWindow;

// The program's reaction to everything but a left click: keys and the right
// button, posted to the window, and handled before the window is looked at.
TEST_F(About, OpensModalWithoutCloseBoxAndIgnoresKeysAndTheRightButton) {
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

// The menu bar item by keyboard: F10 selects "菜单", Right moves to "关于",
// Enter chooses it.
TEST_F(About, OpensFromTheMenuBarByKeyboard) {
    std::vector<HWND> known = app.WindowsTitled(ABOUT_TITLE);
    PostSysKey(app.Main(), VK_F10);
    PostKey(app.Main(), VK_RIGHT);
    PostKey(app.Main(), VK_RETURN);
    HWND about = app.WaitNewWindow(ABOUT_TITLE, known);
    ASSERT_TRUE(about) << "F10, Right, Enter opened no about window";
    PostClick(about, 5, 5);
    EXPECT_TRUE(Gone(about));
}

// Where a left click lands: spot 0 is an empty corner of the client area, spot
// n the n-th text of the window.
struct Spot {
    std::string name;
    size_t text;  // 0: none
};

void PrintTo(const Spot& spot, std::ostream* out) { *out << spot.name; }

std::vector<Spot> Spots() {
    std::vector<Spot> spots{{"EmptySpot", 0}};
    for (size_t text = 1; text <= AboutDialog().controls.size(); ++text)
        spots.push_back({"Text" + std::to_string(text), text});
    return spots;
}

class AboutClick : public MainWindowWith<Spot> {};

// A left click with the mouse closes the window wherever it lands in the client
// area: on an empty spot, or on any of its texts. A label without SS_NOTIFY
// answers the window system's hit test with HTTRANSPARENT, so the click goes to
// the window beneath it, the about window itself.
TEST_P(AboutClick, LeftClickCloses) {
    HWND about = OpenAbout(app);
    ASSERT_TRUE(about) << "no about window";
    std::vector<HWND> labels = Children(about);
    ASSERT_EQ(labels.size(), AboutDialog().controls.size());
    const size_t text = GetParam().text;
    HWND target = text ? labels[text - 1] : about;
    POINT point{5, 5};
    if (text)
        point = CentreOf(target);
    else
        ClientToScreen(about, &point);
    SCOPED_TRACE(text ? "on the text \"" + TextOf(target) + "\"" : "on an empty spot");
    ASSERT_TRUE(ClickOn(target, point));
    EXPECT_TRUE(Gone(about)) << "the click did not close the about window";
    EXPECT_TRUE(MainEnabledAgain(app));
}

INSTANTIATE_TEST_SUITE_P(, AboutClick, testing::ValuesIn(Spots()), CaseName<Spot>);

}  // namespace
}  // namespace e2e
