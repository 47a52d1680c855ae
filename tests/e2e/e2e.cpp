#include "e2e.h"

namespace e2e {

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

namespace {

std::wstring g_exe;
std::wstring g_shots;

}  // namespace

void UseProgram(const std::wstring& exe, const std::wstring& shotsFolder) {
    g_exe = exe;
    g_shots = shotsFolder;
}

const std::wstring& ExePath() { return g_exe; }

bool Screenshot(HWND window, const std::wstring& name) {
    if (g_shots.empty()) return true;
    RepaintNow(window);
    return SaveWindowBmp(window, g_shots + L"\\" + name + L".bmp");
}

AssertionResult Start(App& app) {
    std::string error;
    if (app.Launch(ExePath(), &error)) return AssertionSuccess();
    return AssertionFailure() << error;
}

AssertionResult Press(const App& app, int buttonId, std::vector<MessageBoxInfo>* boxes,
                      int answerId) {
    std::string error;
    if (app.Click(buttonId, boxes, &error, answerId)) return AssertionSuccess();
    return AssertionFailure() << "pressing button " << buttonId << ": " << error;
}

AssertionResult AnswerBox(const App& app, MessageBoxInfo* box, int buttonId) {
    std::string error;
    if (app.ExpectBox(box, buttonId, &error)) return AssertionSuccess();
    return AssertionFailure() << error;
}

AssertionResult Finish(App& app) {
    // Read before End, which terminates a program still running.
    const std::string crash = app.Crash();
    const std::string ended = app.End();
    if (!crash.empty()) return AssertionFailure() << "kestrova.exe crashed: " << crash;
    if (!ended.empty()) return AssertionFailure() << "ending kestrova.exe: " << ended;
    return AssertionSuccess();
}

bool Gone(HWND window) {
    return WaitFor([&] { return !IsWindow(window) || !IsWindowVisible(window); });
}

// ---- Real mouse input -----------------------------------------------------------

AssertionResult ClickOn(HWND target, POINT screen) {
    HWND there = nullptr;
    if (!WaitFor([&] { return (there = WindowFromPoint(screen)) == target; }))
        return AssertionFailure() << "the point " << screen.x << "," << screen.y << " is on "
                                  << Describe(there) << ", not on " << Describe(target);
    if (!ClickAtScreen(screen))
        return AssertionFailure() << "the mouse could not click at " << screen.x << ","
                                  << screen.y;
    return AssertionSuccess();
}

AssertionResult ClickCloseBox(HWND window) {
    RECT box{};
    if (!CloseBoxRect(window, &box))
        return AssertionFailure() << "no close box in the title bar of " << Describe(window);
    POINT centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    LRESULT hit = HitTest(window, centre);
    if (hit != HTCLOSE)
        return AssertionFailure() << "the window answers " << hit << " at " << centre.x << ","
                                  << centre.y << ", not HTCLOSE";
    return ClickOn(window, centre);
}

}  // namespace e2e
