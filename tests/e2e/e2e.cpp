#include "e2e.h"

namespace e2e {

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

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

bool Gone(HWND window) {
    return WaitFor([&] { return !IsWindow(window) || !IsWindowVisible(window); });
}

// ---- Real mouse input -----------------------------------------------------------

AssertionResult ClickOn(HWND target, POINT screen, bool right) {
    HWND there = WindowFromPoint(screen);
    if (there != target)
        return AssertionFailure() << "the point " << screen.x << "," << screen.y << " is on "
                                  << Describe(there) << ", not on " << Describe(target);
    if (!ClickAtScreen(screen, right))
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

// ---- Failure messages -----------------------------------------------------------

void PrintWide(const std::wstring& text, std::ostream* out) {
    *out << "L\"" << Narrow(text) << "\"";
}

namespace {

template <typename Item>
void PrintList(const std::vector<Item>& items, std::ostream* out) {
    *out << "{";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) *out << ", ";
        PrintWide(items[i], out);
    }
    *out << "}";
}

}  // namespace

void PrintWide(const std::vector<std::wstring>& texts, std::ostream* out) {
    PrintList(texts, out);
}

void PrintWide(const std::vector<std::vector<std::wstring>>& lists, std::ostream* out) {
    PrintList(lists, out);
}

std::string ShowWide(const std::wstring& text) { return testing::PrintToString(text); }

}  // namespace e2e
