// What windows show on the screen: which standard icon an icon static shows,
// and pictures of windows saved as BMP files.
#pragma once

#include <windows.h>

#include <string>

#include "timing.h"

namespace e2e {

// Tells which standard icon an SS_ICON static shows ("warning", "error",
// "information", "question", or "other"), by comparing its pixels on the screen
// with the system icons drawn here: icon handles of another process cannot be
// read. Polls until the image matches one, up to timeoutMs.
std::string IconShown(HWND iconStatic, DWORD timeoutMs = WAIT_MS);

// Repaints a window and its children now, so that the screen shows its current
// state; throws DriverError if the window system refuses or the window's thread
// has not painted within timeoutMs.
void RepaintNow(HWND hwnd, DWORD timeoutMs = WAIT_MS);
// Saves the screen area of a window as a 24-bit BMP file; false if it could not.
[[nodiscard]] bool SaveWindowBmp(HWND hwnd, const std::wstring& path);

}  // namespace e2e
