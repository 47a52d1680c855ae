/*
 * Formats a Box for failure messages: title and text as UTF-8, flags in hexadecimal.
 */
#include "message_box.h"

#include "text.h"

std::string Describe(const Box& box) {
    return "[" + Utf8(box.title) + ": " + Utf8(box.text) + ", flags " + Hex(box.flags) + "]";
}
