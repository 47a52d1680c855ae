// A message box as the core or the program shows it, for the form in memory to
// record and the tests to expect.
#pragma once

#include <ostream>
#include <string>

// The flags of the program's own exit question, beside the core's BOX_... of
// form_ops.h: the values of their Win32 counterparts too.
constexpr unsigned BOX_YES_NO = 0x00000004;          // MB_YESNO
constexpr unsigned BOX_DEFAULT_SECOND = 0x00000100;  // MB_DEFBUTTON2

struct Box {
    std::u16string text;
    std::u16string title;
    unsigned flags;  // BOX_... of form_ops.h and above
    bool operator==(const Box& other) const {
        return text == other.text && title == other.title && flags == other.flags;
    }
    bool operator!=(const Box& other) const { return !(*this == other); }
};

// "[title: text, flags 0x00000030]" in UTF-8.
std::string Describe(const Box& box);
inline void PrintTo(const Box& box, std::ostream* out) { *out << Describe(box); }
