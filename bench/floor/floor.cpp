// The floors of the start-up benchmark: a modal dialog and nothing else, built
// with the toolchain and flags of kestrova.exe. FLOOR_DIALOG names the template:
// a tiny empty one (kestrova_floor), or kestrova.exe's own main window
// (kestrova_template_floor), which shows what the window system alone spends on
// that window.
#include <windows.h>

#include "resource.h"

namespace {

INT_PTR CALLBACK FloorDlgProc(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) {
        EndDialog(window, 0);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    DialogBoxParamW(instance, MAKEINTRESOURCEW(FLOOR_DIALOG), nullptr, FloorDlgProc, 0);
    return 0;
}
