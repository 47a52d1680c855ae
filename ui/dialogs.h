// Dialog procedures of Kestrova's three windows.
#pragma once

#include <windows.h>

// The main window (IDD_MAIN): fills the selection lists, runs the calculator's
// commands and asks before the program ends.
INT_PTR CALLBACK MainDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The help window (IDD_HELP): closes on "返回", Esc or its close box.
INT_PTR CALLBACK HelpDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The about window (IDD_ABOUT): closes on a left click anywhere in it.
INT_PTR CALLBACK AboutDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
