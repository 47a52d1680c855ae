// Message boxes of a calculation: their texts, titles, icon, buttons and owner,
// their order, and that a refused calculation changes nothing in the window.
#include "form.h"

namespace e2e {
namespace {

// The refusals of the unit tests, through the window; an earlier, accepted
// calculation gives results and history to be kept.
class RefusedCalculation : public AfterOneCalculationWith<RefusalCase> {};

TEST_P(RefusedCalculation, ShowsItsBoxesInOrderAndChangesNothing) {
    const RefusalCase& refusal = GetParam();
    Fill(app, InputOf(refusal));
    Snapshot before = Take(app);
    std::vector<MessageBoxInfo> boxes;
    ASSERT_TRUE(Calculate(app, &boxes));

    ASSERT_EQ(boxes.size(), refusal.boxes.size()) << Titles(boxes);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const MessageBoxInfo& box = boxes[i];
        EXPECT_EQ(BoxOf(box), refusal.boxes[i]) << "box " << i << ": " << Describe(box);
        EXPECT_EQ(box.owner, app.Main()) << "owner " << Describe(box.owner);
        EXPECT_FALSE(box.ownerEnabled) << "the main window was enabled while the box was open";
    }
    Snapshot after = Take(app);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(IsWindowEnabled(app.Main())) << "main window still disabled";
}

INSTANTIATE_TEST_SUITE_P(, RefusedCalculation, testing::ValuesIn(REFUSALS), CaseName<RefusalCase>);

// While a box is open, the main window takes no input; the box goes away with
// Enter (its OK button is the default) as well as with a click.
using Messages = MainWindow;

TEST_F(Messages, BoxAnswersToEnterAndKeepsTheMainWindowDisabled) {
    // The selection message, answered by the key Enter instead of a click.
    Post(app.Main(), WM_COMMAND, MAKEWPARAM(IDC_CALCULATE, BN_CLICKED),
         reinterpret_cast<LPARAM>(app.Item(IDC_CALCULATE)));
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = app.FindBox()) != nullptr; })) << "no box appeared";
    // Its flags make OK the default button.
    EXPECT_EQ(BoxOf(ReadMessageBox(box)), SELECT_FIRST);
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
    EXPECT_EQ(BoxOf(boxes[0]), ILLEGAL_INPUT) << Describe(boxes[0]);
    EXPECT_EQ(Take(app), before) << "a refused calculation changed the window";
}

}  // namespace
}  // namespace e2e
