// Reading the windows of any process: class, text, styles, place, children,
// combo boxes and the keyboard focus. The windows hold UTF-16; what is read
// from them is handed out as UTF-8 (Utf8 in text.h), the text GoogleTest and
// the consoles print as it is. A read that gets no answer throws DriverError.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "text.h"

namespace e2e {

// Well-formed UTF-8 as the UTF-16 of the window system's calls.
std::wstring Utf16(std::string_view text);

std::string ClassOf(HWND hwnd);
std::string TextOf(HWND hwnd);  // WM_GETTEXTLENGTH + WM_GETTEXT
// The caption the window system keeps for a window, read without a message:
// for polling top-level windows that may be busy or going away.
std::string TitleOf(HWND hwnd);
LONG StyleOf(HWND hwnd);
LONG ExStyleOf(HWND hwnd);
int IdOf(HWND hwnd);
RECT WindowRectOf(HWND hwnd);              // on the screen
RECT ClientRectIn(HWND hwnd, HWND parent);  // window rect in parent's client coordinates
std::vector<HWND> Children(HWND parent);    // direct children, in z (creation) order
std::vector<HWND> TopLevelWindows(DWORD pid);

// Combo boxes.
std::vector<std::string> ListItems(HWND combo);   // CB_GETCOUNT + CB_GETLBTEXT
int CurSel(HWND combo);                           // CB_GETCURSEL
HWND EditOf(HWND combo);                          // the edit child of a CBS_DROPDOWN

// Keyboard focus of the thread that owns hwnd (GetGUIThreadInfo).
HWND FocusOf(HWND anyWindowOfThread);
// Describes a window for failure messages: class, id, text and style. Never
// throws: a text the window does not give in a few seconds is said to be missing.
std::string Describe(HWND hwnd);

}  // namespace e2e
