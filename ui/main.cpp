// Kestrova's entry point and its main window.
#include <windows.h>

#include "calculate.h"
#include "calculator_form.h"
#include "dialogs.h"
#include "history.h"
#include "resource.h"
#include "win32_form.h"

namespace {

// Every way out ends here: one question, and only a Yes ends the dialog.
void ConfirmExit(HWND window) {
    if (MessageBoxW(window, L"真的要退出？", L"Warnning", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES) {
        EndDialog(window, 16);
    }
}

void ReportIfNotCreated(HWND window, INT_PTR result) {
    if (result == -1) {
        MessageBoxW(window, L"Error to creat dialog!", L"ERROR", MB_OK);
    }
}

// Modal to the main window, which stays disabled until a click closes it.
void OpenAbout(HWND window) {
    ReportIfNotCreated(window, DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUT), window,
                                               AboutDlgProc, 0));
}

// No owner: the main window stays usable beside the help window.
void OpenHelp(HWND window) {
    ReportIfNotCreated(window, DialogBoxParamW(nullptr, MAKEINTRESOURCEW(IDD_HELP), nullptr, HelpDlgProc, 0));
}

// The form that WinMain handed to the dialog.
Win32Form& FormOf(HWND window) {
    return *reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, DWLP_USER));
}

void RunCommand(HWND window, int command) {
    switch (command) {
    case IDCANCEL:
    case ID_MENU_EXIT:
        PostMessageW(window, WM_CLOSE, 0, 0);
        break;
    case IDC_CALCULATE:
        Calculate(FormOf(window));
        break;
    case IDC_CLEAR_ALL:
        ClearAllEntries(FormOf(window));
        break;
    case ID_MENU_ABOUT:
        OpenAbout(window);
        break;
    case ID_MENU_HELP:
        OpenHelp(window);
        break;
    default:
        break;
    }
}

// The main window (IDD_MAIN): fills the selection lists, runs the calculator's
// commands and asks before the program ends. lParam of WM_INITDIALOG: the
// Win32Form that stands for this dialog.
INT_PTR CALLBACK MainDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* form = reinterpret_cast<Win32Form*>(lParam);
        form->Attach(window);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        FillSelectionLists(*form);
        return TRUE;
    }
    case WM_COMMAND:
        RunCommand(window, LOWORD(wParam));
        return FALSE;
    case WM_CLOSE:
        ConfirmExit(window);
        return TRUE;
    case WM_DESTROY:
        PostQuitMessage(0);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
    Win32Form form;
    DialogBoxParamW(hInstance, MAKEINTRESOURCEW(IDD_MAIN), nullptr, MainDlgProc, reinterpret_cast<LPARAM>(&form));
    return 0;
}
