// The calculator's window as the calculation core sees it: controls addressed by
// identifier (res/resource.h), reached only through the operations of FormOps.
#pragma once

#include <cstddef>

// Every text buffer of the calculator holds 255 UTF-16 code units and a terminator.
constexpr std::size_t TEXT_BUFFER_SIZE = 256;
using TextBuffer = char16_t[TEXT_BUFFER_SIZE];

// Results of the list operations, with the values of the Win32 combo-box messages.
constexpr int LIST_NONE = -1;  // CB_ERR: nothing selected, nothing found
constexpr int LIST_TOP = 0;    // CB_INSERTSTRING index of the first item
constexpr int LIST_END = -1;   // CB_INSERTSTRING index that appends

// Message box flags, with the values of their Win32 counterparts: the core's
// boxes only warn and are closed with OK.
constexpr unsigned BOX_OK = 0x00000000;            // MB_OK
constexpr unsigned BOX_ICON_WARNING = 0x00000030;  // MB_ICONWARNING

enum class UnitSystem { Metric = 0, Imperial = 1 };

// The operations the core needs of the window system. On Windows each one is a
// single call on the dialog (see ui/win32_form.h); the tests use a form in memory.
struct FormOps {
    // 1. Length of a control's text, in code units; 0 when empty.
    virtual int TextLength(int id) const = 0;
    // 2. Copies at most maxCount - 1 units of a control's text and a terminator;
    //    for a drop-down list, the selected item's text. Returns the units copied.
    virtual int GetText(int id, char16_t* buffer, int maxCount) const = 0;
    // 3. Replaces a control's text.
    virtual void SetText(int id, const char16_t* text) = 0;
    // 4. Selected index of a list, or LIST_NONE.
    virtual int SelectedIndex(int id) const = 0;
    // 5. Index of the first item of the whole list that begins with prefix,
    //    ignoring case, or LIST_NONE.
    virtual int FindPrefix(int id, const char16_t* prefix) const = 0;
    // 6. Inserts an item at index (LIST_TOP, LIST_END or any other) without sorting.
    virtual int InsertItem(int id, int index, const char16_t* text) = 0;
    // 7. Adds an item at its sorted place.
    virtual int AddSortedItem(int id, const char16_t* text) = 0;
    // 8. Empties a combo box: its list and its edit text.
    virtual void ResetContent(int id) = 0;
    // 9. Modal message box owned by the form; returns once it is closed.
    virtual void ShowMessage(const char16_t* text, const char16_t* title, unsigned flags) = 0;

protected:
    ~FormOps() = default;
};
