/*
 * Converts UTF-16 to UTF-8 by hand and formats numbers with snprintf for test output.
 */
#include "text.h"

#include <cstdio>

std::string Utf8(std::u16string_view text) {
    std::string out;
    // Each code unit yields at least one byte.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Only a high surrogate directly followed by a low one is joined: D83D DE00 gives 0x1F600;
        // an unpaired surrogate goes to the three-byte branch.
        const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() &&
                          text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
        if (pair) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Hex(unsigned long value) {
    char text[24];
    // Pads to at least eight digits; 24 bytes hold "0x" and the sixteen digits of a 64-bit long.
    std::snprintf(text, sizeof text, "0x%08lx", value);
    return text;
}

std::string HexFloat(double value) {
    char text[40];
    // %a prints every bit of the double, so two values that print alike in decimal still differ
    // here.
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}
