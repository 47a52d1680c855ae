// Keys and clicks. Posted to the window that would receive them, they test the
// program's reaction; a click whose way through the window system matters
// (which window is under the point, what part of it) is made as mouse input.
// A post that fails throws DriverError; the release of a press that closed its
// window is not posted, as a real keyboard or mouse would not deliver it there.
#pragma once

#include <windows.h>

namespace e2e {

// Posts a key press (WM_KEYDOWN + WM_KEYUP) to a window; with alt, the system
// key messages that Alt+key produces (WM_SYSKEYDOWN with the context bit).
void PostKey(HWND hwnd, WORD vk, bool alt = false);
// Posts a system key press (WM_SYSKEYDOWN + WM_SYSKEYUP) as F10 produces it.
void PostSysKey(HWND hwnd, WORD vk);
// Mouse press at a point in hwnd's client area, as posted client messages.
void PostClick(HWND hwnd, int x, int y, bool right = false);

// Moves the mouse cursor to a screen point and waits until it is there.
[[nodiscard]] bool MoveCursorTo(POINT screen);
// A press and release of the left (or right) mouse button at a screen point,
// as synthesized input (SendInput): the window system hit-tests the point and
// delivers the messages itself. Never the second half of a double click. True
// once the cursor is seen at the point, within the bound of every wait.
[[nodiscard]] bool ClickAtScreen(POINT screen, bool right = false);

// What a window says lies at a screen point (WM_NCHITTEST): HTCLIENT, HTCLOSE, ...
LRESULT HitTest(HWND hwnd, POINT screen);
// The screen rectangle of a window's close box, found by asking the window what
// lies under points of its title bar (WM_NCHITTEST); false if there is none.
bool CloseBoxRect(HWND hwnd, RECT* screen);
// The centre of a window on the screen.
POINT CentreOf(HWND hwnd);

}  // namespace e2e
