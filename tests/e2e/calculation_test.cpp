// Calculations through the window: the worked examples typed into the entries,
// "计算" pressed, and every entry, result and history list read back.
#include "e2e.h"
#include "form.h"

namespace e2e {
namespace {

// Results of metric, 120 mm pitch, 250 mm diameter, 8000 rpm, 3 cells: the power
// chain depends on pitch, diameter and rpm alone, so every inversion that gives
// back these inputs gives back these results.
const Texts kBaseResults{L"1305.300497", L"107.556761", L"298.768780", L"26.916106"};
const std::wstring kAny = L"<any>";  // written, but its value is not one of the worked examples

struct Case {
    const char* name;
    FormInput input;
    Texts entries;  // after the calculation
    Texts results;
};

const Case kCases[] = {
    {"metric thrust from pitch, diameter and rpm",
     {kMetric, Blades(2), Cells(3), {L"120", L"250", L"8000", L"", L""}},
     {L"120", L"250", L"8000", L"816.000000", L"16.000000"}, kBaseResults},
    {"three blades",
     {kMetric, Blades(3), Cells(3), {L"120", L"250", L"8000", L"", L""}},
     {L"120", L"250", L"8000", L"1224.000000", L"16.000000"}, kBaseResults},
    {"four blades",
     {kMetric, Blades(4), Cells(3), {L"120", L"250", L"8000", L"", L""}},
     {L"120", L"250", L"8000", L"1632.000000", L"16.000000"}, kBaseResults},
    {"typed slipstream speed is recomputed",
     {kMetric, Blades(2), Cells(3), {L"120", L"250", L"8000", L"", L"20"}},
     {L"120", L"250", L"8000", L"816.000000", L"16.000000"}, kBaseResults},
    {"rpm from the thrust law",
     {kMetric, Blades(2), Cells(3), {L"120", L"250", L"", L"816", L""}},
     {L"120", L"250", L"8000.000000", L"816", L"16.000000"}, kBaseResults},
    {"rpm from the thrust law overrides a typed slipstream speed",
     {kMetric, Blades(2), Cells(3), {L"120", L"250", L"", L"816", L"20"}},
     {L"120", L"250", L"8000.000000", L"816", L"16.000000"}, kBaseResults},
    {"diameter from the thrust law",
     {kMetric, Blades(2), Cells(3), {L"120", L"", L"8000", L"816", L""}},
     {L"120", L"250.000000", L"8000", L"816", L"16.000000"}, kBaseResults},
    {"pitch from the thrust law",
     {kMetric, Blades(2), Cells(3), {L"", L"250", L"8000", L"816", L""}},
     {L"120.000000", L"250", L"8000", L"816", L"16.000000"}, kBaseResults},
    {"pitch from the slipstream speed, then the thrust",
     {kMetric, Blades(2), Cells(3), {L"", L"250", L"8000", L"", L"16"}},
     {L"120.000000", L"250", L"8000", L"816.000000", L"16"}, kBaseResults},
    {"rpm from the slipstream speed, then the thrust",
     {kMetric, Blades(2), Cells(3), {L"120", L"250", L"", L"", L"16"}},
     {L"120", L"250", L"8000.000000", L"816.000000", L"16"}, kBaseResults},
    {"no cell count: infinite current",
     {kMetric, Blades(2), kNone, {L"120", L"250", L"8000", L"", L""}},
     {L"120", L"250", L"8000", L"816.000000", L"16.000000"},
     {L"1305.300497", L"107.556761", L"298.768780", L"inf"}},
    {"imperial pitch in inches",
     {kImperial, Blades(2), Cells(3), {L"", L"10", L"8000", L"1000", L""}},
     {L"5.520472", L"10", L"8000", L"1000", L"18.696000"},
     {L"1625.227089", L"133.918712", L"371.996423", L"33.513191"}},
    {"imperial diameter in inches",
     {kImperial, Blades(2), Cells(3), {L"5", L"", L"8000", L"1000", L""}},
     {L"5", L"10.335593", L"8000", L"1000", kAny},
     {L"1679.768631", kAny, kAny, kAny}},
    {"imperial pitch from the slipstream speed, thrust from millimetres",
     {kImperial, Blades(2), Cells(3), {L"", L"10", L"6000", L"", L"12.7"}},
     {L"5.000000", L"10", L"6000", L"509.467265", L"12.7"}, {kAny, kAny, kAny, kAny}},
    {"imperial slipstream speed from the pitch in millimetres",
     {kImperial, Blades(2), Cells(3), {L"5", L"10", L"6000", L"", L""}},
     {L"5", L"10", L"6000", L"509.467265", L"12.700000"}, {kAny, kAny, kAny, kAny}},
};

void ExpectTexts(const Texts& actual, const Texts& expected, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == kAny)
            EXPECT_FALSE(actual[i].empty()) << what << " " << i << " was not written";
        else
            EXPECT_EQ(actual[i], expected[i]) << what << " " << i;
    }
}

TEST(Calculation, WorkedExamples) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        App app;
        ASSERT_TRUE(Start(app));
        Fill(app, c.input);
        std::vector<MessageBoxInfo> boxes;
        ASSERT_TRUE(Calculate(app, &boxes));
        EXPECT_TRUE(boxes.empty()) << Titles(boxes);

        Snapshot after = Take(app);
        ExpectTexts(after.entries, c.entries, "entry");
        ExpectTexts(after.results, c.results, "result");
        // One calculation in a fresh window: each list holds what its entry shows.
        for (size_t i = 0; i < kEntries.size(); ++i)
            EXPECT_EQ(after.lists[i], Texts{after.entries[i]}) << "list of entry " << i;
        EXPECT_EQ(after.selections[0], c.input.unit);
        EXPECT_EQ(after.selections[1], c.input.blades);
        EXPECT_EQ(after.selections[2], c.input.cells);
    }
}

// The same propeller compared across blade counts, as the help text suggests:
// pick another count, empty the thrust, calculate again.
TEST(Calculation, ComparingBladeCountsInOneWindow) {
    App app;
    ASSERT_TRUE(Start(app));
    Fill(app, kWorkedExample);
    const std::pair<int, const wchar_t*> steps[] = {
        {2, L"816.000000"}, {3, L"1224.000000"}, {4, L"1632.000000"}};
    for (const auto& [blades, thrust] : steps) {
        SCOPED_TRACE(std::to_string(blades) + " blades");
        app.Pick(IDC_BLADES, Blades(blades));
        app.SetText(IDC_THRUST, L"");
        std::vector<MessageBoxInfo> boxes;
        ASSERT_TRUE(Calculate(app, &boxes));
        EXPECT_TRUE(boxes.empty()) << Titles(boxes);
        EXPECT_EQ(app.Text(IDC_THRUST), std::wstring(thrust));
        EXPECT_EQ(app.Text(IDC_TORQUE), kBaseResults[0]);
    }
    // Newest first; the unchanged entries were offered again and added nothing.
    EXPECT_EQ(app.Items(IDC_THRUST), (Texts{L"1632.000000", L"1224.000000", L"816.000000"}));
    EXPECT_EQ(app.Items(IDC_PITCH), Texts{L"120"});
    EXPECT_EQ(app.Items(IDC_SLIPSTREAM), Texts{L"16.000000"});
    EXPECT_TRUE(Screenshot(app.Main(), L"main")) << "screenshot of the main window";
}

}  // namespace
}  // namespace e2e
