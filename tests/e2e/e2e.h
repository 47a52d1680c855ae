// Shared by the end-to-end tests: where the program is, where screenshots go,
// the checks that start it and answer its windows, and real mouse clicks.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "driver.h"
#include "resource.h"

namespace e2e {

const std::wstring& ExePath();
const std::wstring& ShotsDir();

// Saves a picture of a window as NAME.bmp in the screenshot folder, if one was given.
bool Screenshot(HWND window, const std::wstring& name);

// Starts a fresh kestrova.exe as app and waits for its main window.
testing::AssertionResult Start(App& app);
// Presses a push button of the main window, answering with answerId and
// recording every message box it shows.
testing::AssertionResult Press(const App& app, int buttonId,
                               std::vector<MessageBoxInfo>* boxes = nullptr,
                               int answerId = IDOK);
// Waits for a message box of the program, reads it and answers it with buttonId.
testing::AssertionResult AnswerBox(const App& app, MessageBoxInfo* box, int buttonId);
// Waits until a window is destroyed or hidden.
bool Gone(HWND window);

// ---- Real mouse input -----------------------------------------------------------
// Clicks made with synthesized mouse input at a screen point: the window system
// itself finds the window under the point and asks it what lies there
// (WM_NCHITTEST), as for a user's click.

// Clicks at a screen point once the window system puts the point on target
// (WindowFromPoint): nothing covers it.
testing::AssertionResult ClickOn(HWND target, POINT screen, bool right = false);
// Clicks a window's close box, once its own hit test answers HTCLOSE there.
testing::AssertionResult ClickCloseBox(HWND window);

// ---- Failure messages -----------------------------------------------------------

// Wide text as "L"..."" in UTF-8: GoogleTest would print the program's Chinese
// texts as \x escapes.
void PrintWide(const std::wstring& text, std::ostream* out);
void PrintWide(const std::vector<std::wstring>& texts, std::ostream* out);
void PrintWide(const std::vector<std::vector<std::wstring>>& lists, std::ostream* out);
std::string ShowWide(const std::wstring& text);

}  // namespace e2e

// GoogleTest's printer of compared values, for the wide types the tests compare.
// (It offers no other hook for standard types: a PrintTo beside std::wstring
// would clash with its own.)
namespace testing {
namespace internal {

template <typename T>
class WideTersePrinter {
public:
    static void Print(const T& value, std::ostream* out) { e2e::PrintWide(value, out); }
};
template <>
class UniversalTersePrinter<std::wstring> : public WideTersePrinter<std::wstring> {};
template <>
class UniversalTersePrinter<std::vector<std::wstring>>
    : public WideTersePrinter<std::vector<std::wstring>> {};
template <>
class UniversalTersePrinter<std::vector<std::vector<std::wstring>>>
    : public WideTersePrinter<std::vector<std::vector<std::wstring>>> {};

}  // namespace internal
}  // namespace testing
