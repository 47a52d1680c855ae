// Message boxes of a calculation: their texts, titles, icon, buttons and owner,
// their order, and that a refused calculation changes nothing in the window.
#include "e2e.h"
#include "form.h"

namespace e2e {
namespace {

struct Box {
    const wchar_t* title;
    const wchar_t* text;
};
const Box kIllegal{L"ERROR", L"非法数据输入"};
const Box kSelectFirst{L"警告", L"必须先选择单位和桨叶数目"};
const Box kInputError{L"警告", L"输入数据错误"};

struct Case {
    const char* name;
    FormInput input;
    std::vector<Box> boxes;  // in the order shown
};

const Case kCases[] = {
    {"no unit and no blade count: only the selection message",
     {kNone, kNone, Cells(3), {L"abc", L"250", L"8000", L"", L""}}, {kSelectFirst}},
    {"unit without blade count",
     {kMetric, kNone, Cells(3), {L"120", L"250", L"8000", L"", L""}}, {kSelectFirst}},
    {"blade count without unit",
     {kNone, Blades(2), Cells(3), {L"120", L"250", L"8000", L"", L""}}, {kSelectFirst}},
    {"all five entries filled",
     {kMetric, Blades(2), Cells(3), {L"120", L"250", L"8000", L"816", L"16"}}, {kInputError}},
    {"only the slipstream speed blank",
     {kMetric, Blades(2), Cells(3), {L"120", L"250", L"8000", L"816", L""}}, {kInputError}},
    {"thrust blank with pitch and rpm",
     {kMetric, Blades(2), Cells(3), {L"", L"250", L"", L"", L"16"}}, {kInputError}},
    {"thrust blank with rpm and slipstream speed",
     {kMetric, Blades(2), Cells(3), {L"120", L"250", L"", L"", L""}}, {kInputError}},
    {"pitch and diameter blank: nothing can solve them",
     {kMetric, Blades(2), Cells(3), {L"", L"", L"8000", L"816", L""}}, {kInputError}},
    {"diameter and thrust blank: nothing can solve them",
     {kMetric, Blades(2), Cells(3), {L"120", L"", L"8000", L"", L""}}, {kInputError}},
    {"pitch and rpm blank with a slipstream speed",
     {kMetric, Blades(2), Cells(3), {L"", L"250", L"", L"816", L"16"}}, {kInputError}},
    {"one refused entry, otherwise a valid pattern",
     {kMetric, Blades(2), Cells(3), {L"12a", L"250", L"8000", L"", L""}}, {kIllegal}},
    {"a single space is not blank",
     {kMetric, Blades(2), Cells(3), {L"120", L" ", L"8000", L"", L""}}, {kIllegal}},
    {"trailing full stop, two full stops",
     {kMetric, Blades(2), Cells(3), {L"5.", L"1.2.3", L"8000", L"", L""}}, {kIllegal, kIllegal}},
    {"five refused entries, then the rule for no blank entry",
     {kMetric, Blades(2), Cells(3), {L"-5", L"1e3", L".", L"1..2", L"５"}},
     {kIllegal, kIllegal, kIllegal, kIllegal, kIllegal, kInputError}},
    {"a refused entry counts as filled in: thrust blank with rpm and slipstream speed",
     {kMetric, Blades(2), Cells(3), {L"+5", L"250", L"", L"", L""}}, {kIllegal, kInputError}},
};

TEST(Messages, RefusedCalculationsShowTheirBoxesInOrderAndChangeNothing) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        App app;
        ASSERT_TRUE(Start(app));
        // A first, accepted calculation gives results and history to be kept.
        Fill(app, kWorkedExample);
        ASSERT_TRUE(CalculateOk(app));

        Fill(app, c.input);
        Snapshot before = Take(app);
        std::vector<MessageBoxInfo> boxes;
        ASSERT_TRUE(Calculate(app, &boxes));

        ASSERT_EQ(boxes.size(), c.boxes.size()) << Titles(boxes);
        for (size_t i = 0; i < boxes.size(); ++i) {
            const MessageBoxInfo& box = boxes[i];
            EXPECT_EQ(box.title, std::wstring(c.boxes[i].title)) << "box " << i;
            EXPECT_EQ(box.text, std::wstring(c.boxes[i].text)) << "box " << i;
            EXPECT_EQ(box.icon, std::wstring(L"warning")) << Describe(box);
            EXPECT_EQ(box.buttons, std::vector<int>{IDOK}) << Describe(box);
            EXPECT_EQ(box.owner, app.Main()) << "owner " << Describe(box.owner);
            EXPECT_FALSE(box.ownerEnabled) << "the main window was enabled while the box was open";
        }
        Snapshot after = Take(app);
        EXPECT_EQ(after, before);
        EXPECT_TRUE(IsWindowEnabled(app.Main())) << "main window still disabled";
    }
}

// While a box is open, the main window takes no input; the box goes away with
// Enter (its OK button is the default) as well as with a click.
TEST(Messages, BoxAnswersToEnterAndKeepsTheMainWindowDisabled) {
    App app;
    ASSERT_TRUE(Start(app));
    std::vector<MessageBoxInfo> boxes;
    // The selection message, answered by the key Enter instead of a click.
    PostMessageW(app.Main(), WM_COMMAND, MAKEWPARAM(IDC_CALCULATE, BN_CLICKED),
                 reinterpret_cast<LPARAM>(app.Item(IDC_CALCULATE)));
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = app.FindBox()) != nullptr; })) << "no box appeared";
    EXPECT_EQ(ReadMessageBox(box).text, std::wstring(L"必须先选择单位和桨叶数目"));
    EXPECT_EQ(ReadMessageBox(box).defaultButton, IDOK);
    EXPECT_FALSE(IsWindowEnabled(app.Main()));
    PostKey(FocusOf(box), VK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); })) << "Enter did not close the box";
    EXPECT_TRUE(IsWindowEnabled(app.Main()));
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// Typing stops when an entry's visible width is full (no CBS_AUTOHSCROLL); text
// set by other means is not limited, and one over 255 characters is refused
// once by the reader.
TEST(Messages, LongEntryTexts) {
    App app;
    ASSERT_TRUE(Start(app));
    const std::wstring typed = L"12345678901234567890123456789012";
    app.Type(IDC_PITCH, typed);
    std::wstring shown = app.Text(IDC_PITCH);
    EXPECT_TRUE(!shown.empty() && shown.size() < typed.size() && typed.rfind(shown, 0) == 0)
        << "typed " << typed.size() << " characters, the entry shows " << ShowWide(shown);

    Fill(app, {kMetric, Blades(2), Cells(3), {L"", L"250", L"8000", L"", L""}});
    app.SetText(IDC_PITCH, std::wstring(300, L'7'));
    EXPECT_EQ(app.Text(IDC_PITCH).size(), 300u);
    Snapshot before = Take(app);
    std::vector<MessageBoxInfo> boxes;
    ASSERT_TRUE(Calculate(app, &boxes));
    ASSERT_EQ(boxes.size(), 1u) << Titles(boxes);
    EXPECT_EQ(boxes[0].text, std::wstring(L"非法数据输入"));
    EXPECT_EQ(boxes[0].title, std::wstring(L"ERROR"));
    EXPECT_EQ(Take(app), before) << "a refused calculation changed the window";
}

}  // namespace
}  // namespace e2e
