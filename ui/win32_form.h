// The main window as the calculation core's form: each FormOps operation is
// one Win32 call on the dialog or on one of its controls.
#pragma once

#include <windows.h>

#include "form_ops.h"

class Win32Form final : public FormOps {
public:
    explicit Win32Form(HWND dialog) : dialog_(dialog) {}

    int TextLength(int id) const override;
    int GetText(int id, char16_t* buffer, int maxCount) const override;
    void SetText(int id, const char16_t* text) override;
    int SelectedIndex(int id) const override;
    int FindPrefix(int id, const char16_t* prefix) const override;
    int InsertItem(int id, int index, const char16_t* text) override;
    int AddSortedItem(int id, const char16_t* text) override;
    void ResetContent(int id) override;
    int ShowMessage(const char16_t* text, const char16_t* title, unsigned flags) override;

private:
    HWND dialog_;
};
