// The main window as the calculation core's form: each FormOps operation is
// one Win32 call on the dialog or on one of its controls. One form serves the
// dialog for its whole life, so that each control's handle is looked up once:
// under Wine every GetDlgItem is a round trip to the server, which would cost a
// calculation more than its own window messages.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>

#include "form_ops.h"

class Win32Form final : public FormOps {
public:
    // The dialog this form stands for, from WM_INITDIALOG on.
    void Attach(HWND dialog);

    int TextLength(int id) const override;
    int GetText(int id, char16_t* buffer, int maxCount) const override;
    void SetText(int id, const char16_t* text) override;
    int SelectedIndex(int id) const override;
    int FindPrefix(int id, const char16_t* prefix) const override;
    int InsertItem(int id, int index, const char16_t* text) override;
    int AddSortedItem(int id, const char16_t* text) override;
    void ResetContent(int id) override;
    void ShowMessage(const char16_t* text, const char16_t* title, unsigned flags) override;

private:
    HWND Control(int id) const;

    struct KnownControl {
        int id;
        HWND handle;
    };
    HWND dialog_ = nullptr;
    mutable std::array<KnownControl, 32> known_{};  // the main window has 31 controls
    mutable std::size_t knownCount_ = 0;
};
