// Texts for people reading test output: UTF-16 as UTF-8, numbers in hexadecimal.
// GoogleTest and the consoles print UTF-8 as it is, so a failure shows the text.
#pragma once

#include <string>
#include <string_view>

// UTF-16 as UTF-8. A lone surrogate, which UTF-8 cannot carry, becomes the
// three bytes of its code unit (as in WTF-8), so no two texts read the same.
std::string Utf8(std::u16string_view text);

#ifdef _WIN32
// The window system's wide text, which is UTF-16, as the core's char16_t text.
inline std::u16string_view Utf16View(std::wstring_view text) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}
#endif

// "0x" and eight or more hexadecimal digits: styles, flags, error codes.
std::string Hex(unsigned long value);
// The exact value of a double in hexadecimal ("%a"), so a failure shows the last bit.
std::string HexFloat(double value);
