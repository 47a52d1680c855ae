#include "win32_form.h"

// The core speaks char16_t, Win32 speaks wchar_t: on Windows both are UTF-16
// code units, so the pointers convert in place.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "wchar_t must be a UTF-16 code unit");

// The core's constants are the Win32 values themselves.
static_assert(LIST_NONE == CB_ERR, "LIST_NONE");
static_assert(LIST_END == -1 && LIST_TOP == 0, "CB_INSERTSTRING indices");
static_assert(BOX_OK == MB_OK, "BOX_OK");
static_assert(BOX_ICON_WARNING == MB_ICONWARNING, "BOX_ICON_WARNING");

namespace {

const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }
wchar_t* Wide(char16_t* text) { return reinterpret_cast<wchar_t*>(text); }
LPARAM TextParam(const char16_t* text) { return reinterpret_cast<LPARAM>(Wide(text)); }

}  // namespace

void Win32Form::Attach(HWND dialog) {
    dialog_ = dialog;
    knownCount_ = 0;
}

HWND Win32Form::Control(int id) const {
    for (std::size_t i = 0; i < knownCount_; ++i) {
        if (known_[i].id == id) return known_[i].handle;
    }
    HWND handle = GetDlgItem(dialog_, id);
    if (handle != nullptr && knownCount_ < known_.size()) known_[knownCount_++] = {id, handle};
    return handle;
}

int Win32Form::TextLength(int id) const {
    return GetWindowTextLengthW(Control(id));
}

int Win32Form::GetText(int id, char16_t* buffer, int maxCount) const {
    return GetWindowTextW(Control(id), Wide(buffer), maxCount);
}

void Win32Form::SetText(int id, const char16_t* text) {
    SetWindowTextW(Control(id), Wide(text));
}

int Win32Form::SelectedIndex(int id) const {
    return static_cast<int>(SendMessageW(Control(id), CB_GETCURSEL, 0, 0));
}

int Win32Form::FindPrefix(int id, const char16_t* prefix) const {
    return static_cast<int>(
        SendMessageW(Control(id), CB_FINDSTRING, static_cast<WPARAM>(-1), TextParam(prefix)));
}

int Win32Form::InsertItem(int id, int index, const char16_t* text) {
    return static_cast<int>(
        SendMessageW(Control(id), CB_INSERTSTRING, static_cast<WPARAM>(index), TextParam(text)));
}

int Win32Form::AddSortedItem(int id, const char16_t* text) {
    return static_cast<int>(SendMessageW(Control(id), CB_ADDSTRING, 0, TextParam(text)));
}

void Win32Form::ResetContent(int id) {
    SendMessageW(Control(id), CB_RESETCONTENT, 0, 0);
}

void Win32Form::ShowMessage(const char16_t* text, const char16_t* title, unsigned flags) {
    MessageBoxW(dialog_, Wide(text), Wide(title), flags);
}
