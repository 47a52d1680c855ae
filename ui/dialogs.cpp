// The help and about windows.
#include "dialogs.h"

INT_PTR CALLBACK HelpDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_CLOSE:
        EndDialog(window, 16);
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(window, 0);
        }
        break;
    default:
        break;
    }
    return FALSE;
}

INT_PTR CALLBACK AboutDlgProc(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_LBUTTONDOWN) {
        EndDialog(window, 0);
    }
    return FALSE;
}
