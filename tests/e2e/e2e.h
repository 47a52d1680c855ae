// Shared by the end-to-end tests: where the program is, where screenshots go,
// the fixture that starts it, the checks that answer its windows, and real mouse
// clicks. Texts read from the windows are UTF-8 std::string, compared with u8""
// literals: GoogleTest prints them as text ("As Text: ...").
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "driver.h"
#include "resource.h"

namespace e2e {

// The kestrova.exe under test and the folder for screenshots (empty: none), as
// the command line gives them.
void UseProgram(const std::wstring& exe, const std::wstring& shotsFolder);
const std::wstring& ExePath();

// Saves a picture of a window as NAME.bmp in the screenshot folder, if one was given.
[[nodiscard]] bool Screenshot(HWND window, const std::wstring& name);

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
[[nodiscard]] bool Gone(HWND window);

// Ends the program of a test, whatever the test did; fails if it had crashed
// or would not end.
testing::AssertionResult Finish(App& app);

// A fresh kestrova.exe with its main window open for each test; the program
// ends with the test, whatever it did. A driver call that gets no answer throws
// DriverError, which GoogleTest reports as the test's failure.
class MainWindow : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Start(app)); }
    void TearDown() override { EXPECT_TRUE(Finish(app)); }

    App app;
};

// The same for each row of a table.
template <typename Row>
class MainWindowWith : public MainWindow, public testing::WithParamInterface<Row> {};

// ---- Real mouse input -----------------------------------------------------------
// Clicks made with synthesized mouse input at a screen point: the window system
// itself finds the window under the point and asks it what lies there
// (WM_NCHITTEST), as for a user's click.

// Clicks at a screen point once the window system puts the point on target
// (WindowFromPoint): nothing covers it.
testing::AssertionResult ClickOn(HWND target, POINT screen);
// Clicks a window's close box, once its own hit test answers HTCLOSE there.
testing::AssertionResult ClickCloseBox(HWND window);

}  // namespace e2e
