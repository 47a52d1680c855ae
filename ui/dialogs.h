// Dialog procedures of Kestrova's help and about windows.
#pragma once

#include <windows.h>

// The help window (IDD_HELP): closes on "返回", Esc or its close box.
INT_PTR CALLBACK HelpDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The about window (IDD_ABOUT): closes on a left click anywhere in it.
INT_PTR CALLBACK AboutDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
