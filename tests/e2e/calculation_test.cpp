// Calculations through the window: the worked examples typed into the entries,
// "计算" pressed, and every entry, result and history list read back.
#include "form.h"

namespace e2e {
namespace {

class Calculation : public MainWindowWith<WorkedCase> {};

TEST_P(Calculation, SolvesTheBlankEntryAndFillsEveryResult) {
    const WorkedCase& example = GetParam();
    Fill(app, InputOf(example));
    std::vector<MessageBoxInfo> boxes;
    ASSERT_TRUE(Calculate(app, &boxes));
    EXPECT_TRUE(boxes.empty()) << Titles(boxes);

    Snapshot after = Take(app);
    for (size_t i = 0; i < ENTRY_COUNT; ++i) {
        EXPECT_EQ(after.entries[i], Utf8(example.entries[i])) << "entry " << ENTRY_IDS[i];
        // One calculation in a fresh window: each list holds what its entry shows.
        EXPECT_EQ(after.lists[i], Texts{after.entries[i]}) << "list of entry " << ENTRY_IDS[i];
    }
    for (size_t i = 0; i < after.results.size(); ++i) {
        if (example.results[i])
            EXPECT_EQ(after.results[i], Utf8(example.results[i])) << "result " << RESULT_IDS[i];
        else
            EXPECT_NE(after.results[i], "") << "result " << RESULT_IDS[i] << " was not written";
    }
    EXPECT_EQ(after.selections[0], example.unit);
    EXPECT_EQ(after.selections[1], example.blades);
    EXPECT_EQ(after.selections[2], example.cells);
}

INSTANTIATE_TEST_SUITE_P(, Calculation, testing::ValuesIn(WORKED_EXAMPLES), CaseName<WorkedCase>);

// The same propeller compared across blade counts, as the help text suggests:
// pick another count, empty the thrust, calculate again.
using Comparison = MainWindow;

TEST_F(Comparison, BladeCountsInOneWindow) {
    Fill(app, THRUST_EXAMPLE);
    const std::pair<int, const char*> steps[] = {
        {2, "816.000000"}, {3, "1224.000000"}, {4, "1632.000000"}};
    const std::string torque = Utf8(RESULTS_120_250_8000[0]);
    for (const auto& [blades, thrust] : steps) {
        SCOPED_TRACE(std::to_string(blades) + " blades");
        app.Pick(IDC_BLADES, Blades(blades));
        app.SetText(IDC_THRUST, u"");
        std::vector<MessageBoxInfo> boxes;
        ASSERT_TRUE(Calculate(app, &boxes));
        EXPECT_TRUE(boxes.empty()) << Titles(boxes);
        EXPECT_EQ(app.Text(IDC_THRUST), thrust);
        EXPECT_EQ(app.Text(IDC_TORQUE), torque);
    }
    // Newest first; the unchanged entries were offered again and added nothing.
    EXPECT_EQ(app.Items(IDC_THRUST), (Texts{"1632.000000", "1224.000000", "816.000000"}));
    EXPECT_EQ(app.Items(IDC_PITCH), Texts{"120"});
    EXPECT_EQ(app.Items(IDC_SLIPSTREAM), Texts{"16.000000"});
    EXPECT_TRUE(Screenshot(app.Main(), L"main")) << "screenshot of the main window";
}

}  // namespace
}  // namespace e2e
