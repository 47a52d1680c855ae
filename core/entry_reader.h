// Reading one numeric entry of the form.
#pragma once

#include "form_ops.h"

#include <cmath>
#include <limits>

// The value of an entry that has none yet. Accepted text always reads as a finite
// number, so an entry that held text and still has no value was refused.
constexpr double NO_VALUE = std::numeric_limits<double>::quiet_NaN();

// One entry as read: its text, whether it was empty, and the number it denotes.
struct NumberEntry {
    TextBuffer text{};
    int BlankFlag = 1;  // 1: the entry was empty; 0: it held text, accepted or refused
    double value = NO_VALUE;
};

inline bool WasRefused(const NumberEntry& entry) {
    return entry.BlankFlag == 0 && std::isnan(entry.value);
}

// Reads entry `id` of the form. An empty entry sets blankFlag to 1 and returns 0,
// leaving text and value untouched. Otherwise copies the text, sets blankFlag to 0
// and returns 1; value is set only when the text is plain unsigned decimal (ASCII
// digits and at most one '.', not last). Other text is refused with one warning
// box, "非法数据输入", and leaves value as it was.
int ReadNumberField(FormOps& form, int id, double& value, char16_t (&text)[TEXT_BUFFER_SIZE],
                    int& blankFlag);
