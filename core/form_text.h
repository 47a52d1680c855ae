// The texts the calculator writes and the integers it reads from its lists: the
// same on every C runtime and in every locale.
#pragma once

#include "form_ops.h"

// Writes value as the C "%f" conversion does, whatever the locale or C runtime:
// fixed notation, six decimals, '.' as the point. A value whose fixed text would
// not fit in 255 units is written as "%e" ("1.234568e+300"); infinities and NaN as
// "inf", "-inf" and "nan".
void FormatResult(char16_t (&buffer)[TEXT_BUFFER_SIZE], double value);

// Formats value into buffer with FormatResult and shows that text in control id.
void WriteResult(FormOps& form, int id, char16_t (&buffer)[TEXT_BUFFER_SIZE], double value);

// Parses the leading digits of text in the given base, as wcstol does; an empty
// text gives 0.
int ParseInteger(const char16_t* text, int base);
