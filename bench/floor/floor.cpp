// The floor of the start-up benchmark: a modal dialog from a tiny template and
// nothing else, built with the toolchain and flags of kestrova.exe.
#include <windows.h>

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
    DialogBoxParamW(instance, MAKEINTRESOURCEW(1), nullptr, FloorDlgProc, 0);
    return 0;
}
