// Message boxes of the program under test: finding, reading and answering them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "message_box.h"
#include "timing.h"

namespace e2e {

// The identifier of a message box's text static (IDC_STATIC, -1, as a WORD).
constexpr int BOX_TEXT_ID = 0xFFFF;

struct MessageBoxInfo {
    HWND hwnd = nullptr;
    HWND owner = nullptr;
    std::string title;
    std::string text;             // the static BOX_TEXT_ID
    std::vector<int> buttons;     // identifiers of the visible buttons, left to right
    int defaultButton = 0;        // DM_GETDEFID
    std::string icon;             // "warning", "error", "information", "question",
                                  // "other" (an unknown image) or "" (none)
    bool ownerEnabled = true;     // IsWindowEnabled(owner) while the box is open
};
std::string Describe(const MessageBoxInfo& box);

// The box as a Box (message_box.h), to compare whole with the boxes the tests
// expect: its text and title, and the MB_ flags that its buttons, default
// button and icon show. A set of buttons, a default or an icon that no flag
// gives shows as all the bits of its field (MB_TYPEMASK, MB_DEFMASK,
// MB_ICONMASK), which no box is shown with.
Box BoxOf(const MessageBoxInfo& box);

// A visible message box of the process owned by owner: a "#32770" window with at
// least one visible push button and a text static BOX_TEXT_ID.
HWND FindMessageBox(DWORD pid, HWND owner);
MessageBoxInfo ReadMessageBox(HWND box);
// Presses a button of the box (BM_CLICK) and waits until the box is gone;
// false if it has no such button or stays.
[[nodiscard]] bool AnswerMessageBox(HWND box, int buttonId);

}  // namespace e2e
