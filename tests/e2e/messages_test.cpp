// Message boxes of a calculation: their texts, titles, icon, buttons and owner,
// their order, and that a refused calculation changes nothing in the window.
#include "form.h"

namespace e2e {
namespace {

struct Box {
    const char* title;
    const char* text;
};
const Box ILLEGAL{"ERROR", u8"非法数据输入"};
const Box SELECT_FIRST{u8"警告", u8"必须先选择单位和桨叶数目"};
const Box INPUT_ERROR{u8"警告", u8"输入数据错误"};

struct Refusal {
    const char* name;
    FormInput input;
    std::vector<Box> boxes;  // in the order shown
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

const Refusal REFUSALS[] = {
    // No unit and no blade count: only the selection message, no entry is read.
    {"NoUnitNoBlades", {LIST_NONE, LIST_NONE, Cells(3), {u"abc", u"250", u"8000", u"", u""}},
     {SELECT_FIRST}},
    {"UnitWithoutBlades", {METRIC, LIST_NONE, Cells(3), {u"120", u"250", u"8000", u"", u""}},
     {SELECT_FIRST}},
    {"BladesWithoutUnit", {LIST_NONE, Blades(2), Cells(3), {u"120", u"250", u"8000", u"", u""}},
     {SELECT_FIRST}},
    {"AllFiveEntriesFilled",
     {METRIC, Blades(2), Cells(3), {u"120", u"250", u"8000", u"816", u"16"}}, {INPUT_ERROR}},
    {"OnlySlipstreamBlank", {METRIC, Blades(2), Cells(3), {u"120", u"250", u"8000", u"816", u""}},
     {INPUT_ERROR}},
    {"ThrustBlankWithPitchAndRpm", {METRIC, Blades(2), Cells(3), {u"", u"250", u"", u"", u"16"}},
     {INPUT_ERROR}},
    {"ThrustBlankWithRpmAndSlipstream",
     {METRIC, Blades(2), Cells(3), {u"120", u"250", u"", u"", u""}}, {INPUT_ERROR}},
    // Pitch and diameter blank: nothing can solve them.
    {"PitchAndDiameterBlank", {METRIC, Blades(2), Cells(3), {u"", u"", u"8000", u"816", u""}},
     {INPUT_ERROR}},
    // Diameter and thrust blank: nothing can solve them.
    {"DiameterAndThrustBlank", {METRIC, Blades(2), Cells(3), {u"120", u"", u"8000", u"", u""}},
     {INPUT_ERROR}},
    {"PitchAndRpmBlankWithSlipstream",
     {METRIC, Blades(2), Cells(3), {u"", u"250", u"", u"816", u"16"}}, {INPUT_ERROR}},
    // One refused entry, otherwise a valid pattern.
    {"OneRefusedEntry", {METRIC, Blades(2), Cells(3), {u"12a", u"250", u"8000", u"", u""}},
     {ILLEGAL}},
    {"SingleSpaceIsNotBlank", {METRIC, Blades(2), Cells(3), {u"120", u" ", u"8000", u"", u""}},
     {ILLEGAL}},
    {"TrailingFullStopAndTwoFullStops",
     {METRIC, Blades(2), Cells(3), {u"5.", u"1.2.3", u"8000", u"", u""}}, {ILLEGAL, ILLEGAL}},
    // Five refused entries, then the rule for no blank entry.
    {"FiveRefusedEntriesThenTheRule",
     {METRIC, Blades(2), Cells(3), {u"-5", u"1e3", u".", u"1..2", u"５"}},
     {ILLEGAL, ILLEGAL, ILLEGAL, ILLEGAL, ILLEGAL, INPUT_ERROR}},
    // A refused entry counts as filled in: thrust blank with rpm and slipstream speed.
    {"RefusedEntryCountsAsFilledIn", {METRIC, Blades(2), Cells(3), {u"+5", u"250", u"", u"", u""}},
     {ILLEGAL, INPUT_ERROR}},
};

class RefusedCalculation : public MainWindowWith<Refusal> {};

TEST_P(RefusedCalculation, ShowsItsBoxesInOrderAndChangesNothing) {
    const Refusal& refusal = GetParam();
    // A first, accepted calculation gives results and history to be kept.
    Fill(app, THRUST_EXAMPLE);
    ASSERT_TRUE(CalculateOk(app));

    Fill(app, refusal.input);
    Snapshot before = Take(app);
    std::vector<MessageBoxInfo> boxes;
    ASSERT_TRUE(Calculate(app, &boxes));

    ASSERT_EQ(boxes.size(), refusal.boxes.size()) << Titles(boxes);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const MessageBoxInfo& box = boxes[i];
        EXPECT_EQ(box.title, refusal.boxes[i].title) << "box " << i;
        EXPECT_EQ(box.text, refusal.boxes[i].text) << "box " << i;
        EXPECT_EQ(box.icon, "warning") << Describe(box);
        EXPECT_EQ(box.buttons, std::vector<int>{IDOK}) << Describe(box);
        EXPECT_EQ(box.owner, app.Main()) << "owner " << Describe(box.owner);
        EXPECT_FALSE(box.ownerEnabled) << "the main window was enabled while the box was open";
    }
    Snapshot after = Take(app);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(IsWindowEnabled(app.Main())) << "main window still disabled";
}

INSTANTIATE_TEST_SUITE_P(, RefusedCalculation, testing::ValuesIn(REFUSALS), CaseName<Refusal>);

// While a box is open, the main window takes no input; the box goes away with
// Enter (its OK button is the default) as well as with a click.
using Messages = MainWindow;

TEST_F(Messages, BoxAnswersToEnterAndKeepsTheMainWindowDisabled) {
    // The selection message, answered by the key Enter instead of a click.
    PostMessageW(app.Main(), WM_COMMAND, MAKEWPARAM(IDC_CALCULATE, BN_CLICKED),
                 reinterpret_cast<LPARAM>(app.Item(IDC_CALCULATE)));
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = app.FindBox()) != nullptr; })) << "no box appeared";
    EXPECT_EQ(ReadMessageBox(box).text, SELECT_FIRST.text);
    EXPECT_EQ(ReadMessageBox(box).defaultButton, IDOK);
    EXPECT_FALSE(IsWindowEnabled(app.Main()));
    PostKey(FocusOf(box), VK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); })) << "Enter did not close the box";
    EXPECT_TRUE(IsWindowEnabled(app.Main()));
}

// Typing stops when an entry's visible width is full (no CBS_AUTOHSCROLL); text
// set by other means is not limited, and one over 255 characters is refused
// once by the reader.
TEST_F(Messages, LongEntryTexts) {
    const std::u16string typed = u"12345678901234567890123456789012";
    app.Type(IDC_PITCH, typed);
    const std::string shown = app.Text(IDC_PITCH);
    EXPECT_TRUE(!shown.empty() && shown.size() < typed.size() && Utf8(typed).rfind(shown, 0) == 0)
        << "typed " << typed.size() << " characters, the entry shows \"" << shown << "\"";

    Fill(app, {METRIC, Blades(2), Cells(3), {u"", u"250", u"8000", u"", u""}});
    app.SetText(IDC_PITCH, std::u16string(300, u'7'));
    EXPECT_EQ(app.Text(IDC_PITCH).size(), 300u);
    Snapshot before = Take(app);
    std::vector<MessageBoxInfo> boxes;
    ASSERT_TRUE(Calculate(app, &boxes));
    ASSERT_EQ(boxes.size(), 1u) << Titles(boxes);
    EXPECT_EQ(boxes[0].text, ILLEGAL.text);
    EXPECT_EQ(boxes[0].title, ILLEGAL.title);
    EXPECT_EQ(Take(app), before) << "a refused calculation changed the window";
}

}  // namespace
}  // namespace e2e
