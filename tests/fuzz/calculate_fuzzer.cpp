// libFuzzer target: drives Calculate and ClearAllEntries over a MemoryForm with
// arbitrary entry texts and selections, and checks after every step what the
// calculator promises whatever the input.
//
// Input format. The bytes are a sequence of steps, read until they run out; a
// byte read past the end counts as 0. Each step starts with an opcode byte: its
// low three bits choose the step, its high five bits are the argument A.
//
//   0  Calculate.
//   1  Clear all.
//   2  Type a narrow text into entry A % 5 (pitch, diameter, rpm, thrust,
//      slipstream speed): a length byte n, then n bytes, each one UTF-16 code unit
//      0-255 (digits and '.', but also NUL, control characters, Latin-1).
//   3  Type a wide text into entry A % 5: a length byte n, then n code units of two
//      bytes each, little-endian (any unit: full-width digits, lone surrogates).
//   4  Type a long text into entry A % 5: a length L of two bytes, little-endian,
//      taken modulo 1025, then a narrow pattern as in step 2; the text is the
//      pattern repeated and cut to L units (empty when the pattern is).
//   5  Select in list A % 3 (unit, blades, cells): the next byte i selects item
//      i % (count + 1) - 1, where -1 means nothing selected.
//   6  Format the double whose bit pattern is the next eight bytes, little-endian,
//      with FormatResult, and compare with the C library's "%f" (or "%e") text
//      (A is unused).
//   7  Pick an earlier value: the next byte i puts item i % count of entry A % 5's
//      history list into that entry; nothing when the list is empty.
//
// Checked after every Calculate and Clear all (a violation aborts with a message):
//  - a refused calculation (false) showed a message and changed nothing on the form;
//  - a calculation that went through showed no message, left no entry empty, and
//    every text it wrote (the four results, and each entry whose text changed) is
//    FormatResult's text of the number it denotes: "%f" text that the entry reader
//    accepts and reads back to the same text, "%e" text, "inf", "-inf" or "nan";
//  - each history list gained at most one item, at the top (the rpm list: at any
//    place), kept its other items in order; the item gained is the text the entry
//    held before or after the step, and is not a beginning of any item the list
//    already held (case-insensitively); afterwards an item begins with the text the
//    entry shows;
//  - Clear all emptied the five entries and their lists and changed nothing else;
//  - FormatResult writes what the C library's printf writes: "%f", or "%e" when
//    that would pass 255 units, "nan" for every NaN.
// Crashes and sanitizer reports end the run by themselves.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "calculate.h"
#include "calculator_form.h"
#include "entry_reader.h"
#include "form_text.h"
#include "history.h"
#include "memory_form.h"

namespace {

constexpr std::size_t MAX_LONG_TEXT = 1024;

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Done() const { return pos_ >= size_; }
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    char16_t Wide() {
        const unsigned low = Byte();
        return static_cast<char16_t>(low | Byte() << 8);
    }
    std::u16string Narrow() {
        std::u16string text(Byte(), u'\0');
        for (char16_t& unit : text) unit = Byte();
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

std::string Printable(const std::u16string& text) {
    std::string out = "\"";
    for (char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7f && unit != u'"' && unit != u'\\') {
            out += static_cast<char>(unit);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
            out += escape;
        }
    }
    return out + "\"";
}

[[noreturn]] void Fail(const char* what, int id, const std::u16string& text = u"") {
    std::fprintf(stderr, "calculate_fuzzer: %s (control %d, text %s)\n", what, id,
                 Printable(text).c_str());
    std::abort();
}

char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

bool BeginsWith(const std::u16string& item, const std::u16string& prefix) {
    if (item.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Fold(item[i]) != Fold(prefix[i])) return false;
    }
    return true;
}

std::u16string Formatted(double value) {
    TextBuffer buffer;
    FormatResult(buffer, value);
    return buffer;
}

bool AllDigits(const std::u16string& text, std::size_t from, std::size_t to) {
    if (from >= to) return false;
    for (std::size_t i = from; i < to; ++i) {
        if (text[i] < u'0' || text[i] > u'9') return false;
    }
    return true;
}

// Optional '-', digits, '.', exactly six digits.
bool HasFixedShape(const std::u16string& text) {
    const std::size_t start = !text.empty() && text[0] == u'-';
    const std::size_t point = text.find(u'.');
    return point != std::u16string::npos && point + 7 == text.size() &&
           AllDigits(text, start, point) && AllDigits(text, point + 1, text.size());
}

// Optional '-', one digit, '.', six digits, 'e', a sign and two or three digits.
bool HasExponentShape(const std::u16string& text) {
    const std::size_t start = !text.empty() && text[0] == u'-';
    const std::size_t e = start + 8;
    return text.size() >= e + 4 && text.size() <= e + 5 && AllDigits(text, start, start + 1) &&
           text[start + 1] == u'.' && AllDigits(text, start + 2, e) && text[e] == u'e' &&
           (text[e + 1] == u'+' || text[e + 1] == u'-') && AllDigits(text, e + 2, text.size());
}

// A text the calculation wrote into control id must be FormatResult's text of the
// number it denotes.
void CheckWritten(int id, const std::u16string& text) {
    if (text.empty() || text.size() >= TEXT_BUFFER_SIZE) Fail("written text of bad length", id, text);
    const bool fixed = HasFixedShape(text);
    if (!fixed && !HasExponentShape(text) && text != u"inf" && text != u"-inf" && text != u"nan") {
        Fail("written text is not a formatted number", id, text);
    }
    std::string narrow(text.begin(), text.end());  // ASCII, as the shapes above ensure
    double value = 0;
    const auto parsed = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    if (parsed.ec != std::errc() || parsed.ptr != narrow.data() + narrow.size()) {
        Fail("written text does not parse", id, text);
    }
    if (Formatted(value) != text) Fail("written text is not FormatResult's text", id, text);
    if (!fixed || text[0] == u'-') return;

    // The user can calculate on with it: the reader accepts it and reads it back.
    MemoryForm scratch;
    scratch.Type(IDC_PITCH, text);
    NumberEntry entry;
    if (ReadNumberField(scratch, IDC_PITCH, entry.value, entry.text, entry.BlankFlag) != 1 ||
        entry.BlankFlag != 0 || !scratch.messages.empty() || WasRefused(entry)) {
        Fail("the reader refuses a written text", id, text);
    }
    if (Formatted(entry.value) != text) Fail("a written text reads back otherwise", id, text);
}

void CheckHistory(int id, const FormState& before, const FormState& after) {
    const auto& old = before.items.at(id);
    const auto& now = after.items.at(id);
    const std::u16string& shown = after.texts.at(id);
    if (now.size() == old.size()) {
        if (now != old) Fail("a history list changed without growing", id);
    } else {
        if (now.size() != old.size() + 1) Fail("a history list gained more than one item", id);
        std::size_t added = 0;
        while (added < old.size() && now[added] == old[added]) ++added;
        if (!std::equal(old.begin() + added, old.end(), now.begin() + added + 1)) {
            Fail("a history list reordered its items", id);
        }
        if (id != IDC_RPM && added != 0) Fail("a new history item is not at the top", id, now[added]);
        const std::u16string& item = now[added];
        if (item != before.texts.at(id) && item != shown) {
            Fail("a history item is text the calculation neither read nor wrote", id, item);
        }
        for (const auto& held : old) {
            if (BeginsWith(held, item)) Fail("a history item begins an item already held", id, item);
        }
    }
    bool offered = false;
    for (const auto& item : now) offered = offered || BeginsWith(item, shown);
    if (!offered) Fail("no history item begins with the entry's text", id, shown);
}

// FormatResult against the C library's printf, which formats the exact binary value
// and rounds half to even.
void CheckFormat(double value) {
    char expected[1100];
    int length = std::snprintf(expected, sizeof expected, "%f", value);
    if (length >= static_cast<int>(TEXT_BUFFER_SIZE)) {
        length = std::snprintf(expected, sizeof expected, "%e", value);
    }
    if (std::isnan(value)) length = std::snprintf(expected, sizeof expected, "nan");
    const std::u16string written = Formatted(value);
    if (written != std::u16string(expected, expected + length)) {
        std::fprintf(stderr, "calculate_fuzzer: FormatResult(%a) wrote %s, printf %s\n", value,
                     Printable(written).c_str(), expected);
        std::abort();
    }
}

void CalculateStep(MemoryForm& form) {
    const FormState before = Snapshot(form);
    const std::size_t boxes = form.messages.size();
    const bool done = Calculate(form);
    const FormState after = Snapshot(form);
    if (!done) {
        if (!(after == before)) Fail("a refused calculation changed the form", 0);
        if (form.messages.size() == boxes) Fail("a calculation was refused without a message", 0);
        return;
    }
    if (form.messages.size() != boxes) Fail("a calculation went through after a message", 0);
    if (after.selections != before.selections) Fail("a calculation changed a selection", 0);
    for (int id : RESULT_IDS) CheckWritten(id, after.texts.at(id));
    for (int id : ENTRY_IDS) {
        const std::u16string& text = after.texts.at(id);
        if (text.empty()) Fail("a calculation left an entry empty", id);
        if (text != before.texts.at(id)) CheckWritten(id, text);
        CheckHistory(id, before, after);
    }
}

void ClearStep(MemoryForm& form) {
    FormState expected = Snapshot(form);
    const std::size_t boxes = form.messages.size();
    ClearAllEntries(form);
    for (int id : ENTRY_IDS) {
        expected.texts[id].clear();
        expected.items[id].clear();
    }
    if (!(Snapshot(form) == expected)) Fail("Clear all did not empty exactly the entries", 0);
    if (form.messages.size() != boxes) Fail("Clear all showed a message", 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    MemoryForm form;
    while (!input.Done()) {
        const int op = input.Byte();
        const int arg = op >> 3;
        const int entry = ENTRY_IDS[arg % 5];
        switch (op & 7) {
            case 0:
                CalculateStep(form);
                break;
            case 1:
                ClearStep(form);
                break;
            case 2:
                form.Type(entry, input.Narrow());
                break;
            case 3: {
                std::u16string text(input.Byte(), u'\0');
                for (char16_t& unit : text) unit = input.Wide();
                form.Type(entry, text);
                break;
            }
            case 4: {
                const std::size_t length = input.Wide() % (MAX_LONG_TEXT + 1);
                const std::u16string pattern = input.Narrow();
                std::u16string text;
                while (!pattern.empty() && text.size() < length) text += pattern;
                text.resize(pattern.empty() ? 0 : length);
                form.Type(entry, text);
                break;
            }
            case 5: {
                const int list = SELECTION_IDS[arg % 3];
                const int count = static_cast<int>(form.Items(list).size());
                form.Select(list, input.Byte() % (count + 1) - 1);
                break;
            }
            case 6: {
                std::uint64_t bits = 0;
                for (int i = 0; i < 8; ++i) bits |= std::uint64_t{input.Byte()} << 8 * i;
                double value;
                std::memcpy(&value, &bits, sizeof value);
                CheckFormat(value);
                break;
            }
            case 7: {
                const auto& items = form.Items(entry);
                const std::size_t pick = input.Byte();
                if (!items.empty()) form.Type(entry, items[pick % items.size()]);
                break;
            }
        }
    }
    return 0;
}
