#include "form_ops.h"

#include <charconv>
#include <cmath>

namespace {

constexpr int FIXED_DECIMALS = 6;

// std::to_chars formats as printf does in the C locale, with exact digits, on every
// platform; the C runtime's own printf is not the same everywhere.
int FormatNarrow(char* first, char* last, double value) {
    if (std::isnan(value)) {  // the sign of a NaN means nothing to the user
        constexpr char nan[] = "nan";
        return static_cast<int>(std::copy(nan, nan + 3, first) - first);
    }
    auto fixed = std::to_chars(first, last, value, std::chars_format::fixed, FIXED_DECIMALS);
    if (fixed.ec == std::errc()) return static_cast<int>(fixed.ptr - first);
    auto exponent = std::to_chars(first, last, value, std::chars_format::scientific, FIXED_DECIMALS);
    return static_cast<int>(exponent.ptr - first);
}

}  // namespace

void FormatResult(char16_t (&buffer)[TEXT_BUFFER_SIZE], double value) {
    char narrow[TEXT_BUFFER_SIZE - 1];  // room for the text, not the terminator
    const int length = FormatNarrow(narrow, narrow + sizeof narrow, value);
    for (int i = 0; i < length; ++i) buffer[i] = static_cast<char16_t>(narrow[i]);
    buffer[length] = u'\0';
}

void WriteResult(FormOps& form, int id, char16_t (&buffer)[TEXT_BUFFER_SIZE], double value) {
    FormatResult(buffer, value);
    form.SetText(id, buffer);
}

int ParseInteger(const char16_t* text, int base) {
    int number = 0;
    for (; *text >= u'0' && *text < u'0' + base; ++text) number = number * base + (*text - u'0');
    return number;
}
