#include "entry_reader.h"

#include <cstdlib>

namespace {

bool IsNumberChar(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'.'; }

// Positions 0 to length - 1 hold digits and full stops only.
bool HasOnlyNumberChars(const char16_t* text, int length) {
    for (int i = 0; i < length; ++i) {
        if (!IsNumberChar(text[i])) return false;
    }
    return true;
}

// At most one full stop, and not as the last character.
bool HasValidPoint(const char16_t* text, int length) {
    int points = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] == u'.' && ++points == 2) return false;
    }
    return points == 0 || text[length - 1] != u'.';
}

// Text of digits and at most one point. The program never changes the C locale,
// so the point is '.' whatever the user's regional settings.
double ToNumber(const char16_t* text, int length) {
    char narrow[TEXT_BUFFER_SIZE];
    for (int i = 0; i < length; ++i) narrow[i] = static_cast<char>(text[i]);
    narrow[length] = '\0';
    return std::strtod(narrow, nullptr);
}

void WarnIllegalInput(FormOps& form) {
    form.ShowMessage(u"非法数据输入", u"ERROR", BOX_OK | BOX_ICON_WARNING);
}

}  // namespace

int ReadNumberField(FormOps& form, int id, double& value, char16_t (&text)[TEXT_BUFFER_SIZE],
                    int& blankFlag) {
    blankFlag = 0;
    const int length = form.TextLength(id);
    if (length == 0) {
        blankFlag = 1;
        return 0;
    }
    form.GetText(id, text, TEXT_BUFFER_SIZE);
    // A text longer than the buffer holds arrives cut, so it is refused as well.
    if (length >= static_cast<int>(TEXT_BUFFER_SIZE) || !HasOnlyNumberChars(text, length) ||
        !HasValidPoint(text, length)) {
        WarnIllegalInput(form);
        return 1;
    }
    value = ToNumber(text, length);
    return 1;
}
