// Text no user should type, put into the real entries: very long text, digits
// of other scripts, lone surrogates, control characters, pasted text. Each entry
// holding it is refused with one warning, the program lives on and nothing in the
// window changes.
#include "e2e.h"
#include "form.h"

namespace e2e {
namespace {

struct Hostile {
    const char* name;
    std::wstring text;
};

const Hostile kHostile[] = {
    {"5000 digits", std::wstring(5000, L'9')},
    {"full-width digits", L"\xFF11\xFF12\xFF10"},
    {"Arabic-Indic digits", L"\x0661\x0662\x0660"},
    {"a lone high surrogate after digits", L"12\xD83D"},
    {"a lone low surrogate before digits", L"\xDE00" L"5"},
    {"a surrogate pair", L"\xD83D\xDE00"},
    {"a tab inside digits", L"1\t2"},
    {"a line break after digits", L"12\r\n"},
    {"escape and delete", L"\x1B\x7F"},
    {"a no-break space before digits", L"\x00A0" L"120"},
    {"a right-to-left mark after digits", L"120\x200F"},
};

// What differs from illegal warnings, then the blank-entry rule if inputError;
// empty when the boxes are just those.
std::string Mismatch(const std::vector<MessageBoxInfo>& boxes, size_t illegal, bool inputError) {
    if (boxes.size() != illegal + (inputError ? 1 : 0)) return "shown: " + Titles(boxes);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const wchar_t* text = i < illegal ? L"非法数据输入" : L"输入数据错误";
        if (boxes[i].text != text) return "box " + std::to_string(i) + ": " + Describe(boxes[i]);
    }
    return "";
}

// The same text in all five entries: five warnings, then the rule that one
// entry must be left blank.
TEST(Hostile, TextInEveryEntryIsRefusedOncePerEntry) {
    App app;
    ASSERT_TRUE(Start(app));
    // A first, accepted calculation gives results and history to be kept.
    Fill(app, kWorkedExample);
    ASSERT_TRUE(CalculateOk(app));

    for (const Hostile& hostile : kHostile) {
        SCOPED_TRACE(hostile.name);
        for (int id : kEntries) app.SetText(id, hostile.text);
        Snapshot before = Take(app);
        std::vector<MessageBoxInfo> boxes;
        ASSERT_TRUE(Calculate(app, &boxes));
        EXPECT_EQ(Mismatch(boxes, kEntries.size(), true), std::string());
        EXPECT_EQ(Take(app), before);
    }
    // Still the same program, calculating as before.
    Fill(app, kWorkedExample);
    ASSERT_TRUE(CalculateOk(app));
    EXPECT_EQ(app.Text(IDC_THRUST), std::wstring(L"816.000000"));
}

bool PutOnClipboard(const std::wstring& text) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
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

// Pasting stops where the entry's width is full, as typing does; what is kept
// is refused once. (Wine's edit control drops the overflow one character at a
// time, measuring the line each time: 1000 characters take a second, 5000 half a
// minute.)
TEST(Hostile, LongPastedTextIsCutAtTheEntryWidthAndRefused) {
    App app;
    ASSERT_TRUE(Start(app));
    // A first, accepted calculation gives results and history to be kept.
    Fill(app, kWorkedExample);
    ASSERT_TRUE(CalculateOk(app));

    const std::wstring pasted = L"\xFF11" + std::wstring(999, L'2');
    ASSERT_TRUE(PutOnClipboard(pasted)) << "the clipboard could not be set";
    Fill(app, {kMetric, Blades(2), Cells(3), {L"", L"250", L"8000", L"", L""}});
    HWND edit = EditOf(app.Item(IDC_PITCH));
    SendMessageW(edit, WM_PASTE, 0, 0);
    const std::wstring shown = app.Text(IDC_PITCH);
    ASSERT_TRUE(!shown.empty() && shown.size() < pasted.size() && pasted.rfind(shown, 0) == 0)
        << "the entry shows " << ShowWide(shown);

    Snapshot before = Take(app);
    std::vector<MessageBoxInfo> boxes;
    ASSERT_TRUE(Calculate(app, &boxes));
    EXPECT_EQ(Mismatch(boxes, 1, false), std::string());
    EXPECT_EQ(Take(app), before);
}

}  // namespace
}  // namespace e2e
