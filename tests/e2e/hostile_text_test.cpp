// Text no user should type, put into the real entries: very long text, digits
// of other scripts, lone surrogates, control characters, pasted text. Each entry
// holding it is refused with one warning, the program lives on and nothing in the
// window changes.
#include "form.h"

namespace e2e {
namespace {

struct HostileInput {
    const char* name;
    std::u16string text;
};

void PrintTo(const HostileInput& input, std::ostream* out) { *out << input.name; }

const HostileInput HOSTILE_INPUTS[] = {
    {"FiveThousandDigits", std::u16string(5000, u'9')},
    {"FullWidthDigits", u"\xFF11\xFF12\xFF10"},
    {"ArabicIndicDigits", u"\x0661\x0662\x0660"},
    {"LoneHighSurrogateAfterDigits", u"12\xD83D"},
    {"LoneLowSurrogateBeforeDigits", u"\xDE00" u"5"},
    {"SurrogatePair", u"\xD83D\xDE00"},
    {"TabInsideDigits", u"1\t2"},
    {"LineBreakAfterDigits", u"12\r\n"},
    {"EscapeAndDelete", u"\x1B\x7F"},
    {"NoBreakSpaceBeforeDigits", u"\x00A0" u"120"},
    {"RightToLeftMarkAfterDigits", u"120\x200F"},
};

// What differs from illegal warnings, then the blank-entry rule if inputError;
// empty when the boxes are just those.
std::string Mismatch(const std::vector<MessageBoxInfo>& boxes, size_t illegal, bool inputError) {
    if (boxes.size() != illegal + (inputError ? 1 : 0)) return "shown: " + Titles(boxes);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& expected = i < illegal ? ILLEGAL_INPUT : INPUT_ERROR;
        if (BoxOf(boxes[i]) != expected)
            return "box " + std::to_string(i) + ": " + Describe(boxes[i]);
    }
    return "";
}

// A first, accepted calculation gives results and history to be kept.
class HostileText : public AfterOneCalculationWith<HostileInput> {};

// The same text in all five entries: five warnings, then the rule that one
// entry must be left blank.
TEST_P(HostileText, InEveryEntryIsRefusedOncePerEntry) {
    for (int id : ENTRY_IDS) app.SetText(id, GetParam().text);
    Snapshot before = Take(app);
    std::vector<MessageBoxInfo> boxes;
    ASSERT_TRUE(Calculate(app, &boxes));
    EXPECT_EQ(Mismatch(boxes, ENTRY_COUNT, true), "");
    EXPECT_EQ(Take(app), before);

    // Still the same program, calculating as before.
    Fill(app, THRUST_EXAMPLE);
    ASSERT_TRUE(CalculateOk(app));
    EXPECT_EQ(app.Text(IDC_THRUST), "816.000000");
}

INSTANTIATE_TEST_SUITE_P(, HostileText, testing::ValuesIn(HOSTILE_INPUTS),
                         CaseName<HostileInput>);

bool PutOnClipboard(const std::u16string& text) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    const SIZE_T bytes = (text.size() + 1) * sizeof(char16_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool ok = memory != nullptr;
    if (ok) {
        memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!ok) GlobalFree(memory);
    }
    CloseClipboard();
    return ok;
}

using Hostile = AfterOneCalculation;

// Pasting stops where the entry's width is full, as typing does; what is kept
// is refused once. (Wine's edit control drops the overflow one character at a
// time, measuring the line each time: 1000 characters take a second, 5000 half a
// minute.)
TEST_F(Hostile, LongPastedTextIsCutAtTheEntryWidthAndRefused) {
    const std::u16string pasted = u"\xFF11" + std::u16string(999, u'2');
    ASSERT_TRUE(PutOnClipboard(pasted)) << "the clipboard could not be set";
    Fill(app, {METRIC, Blades(2), Cells(3), {u"", u"250", u"8000", u"", u""}});
    HWND edit = EditOf(app.Item(IDC_PITCH));
    Send(edit, WM_PASTE);
    const std::string shown = app.Text(IDC_PITCH);
    ASSERT_TRUE(!shown.empty() && shown.size() < Utf8(pasted).size() &&
                Utf8(pasted).rfind(shown, 0) == 0)
        << "the entry shows \"" << shown << "\"";

    Snapshot before = Take(app);
    std::vector<MessageBoxInfo> boxes;
    ASSERT_TRUE(Calculate(app, &boxes));
    EXPECT_EQ(Mismatch(boxes, 1, false), "");
    EXPECT_EQ(Take(app), before);
}

}  // namespace
}  // namespace e2e
