// A message box as the core shows it, for the form in memory to record and the
// tests to expect.
#pragma once

#include <ostream>
#include <string>

struct Box {
    std::u16string text;
    std::u16string title;
    unsigned flags;  // BOX_... of form_ops.h
    bool operator==(const Box& other) const {
        return text == other.text && title == other.title && flags == other.flags;
    }
    bool operator!=(const Box& other) const { return !(*this == other); }
};

// "[title: text, flags 0x00000030]" in UTF-8.
std::string Describe(const Box& box);
inline void PrintTo(const Box& box, std::ostream* out) { *out << Describe(box); }
