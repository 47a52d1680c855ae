#include "form.h"

namespace e2e {

FormInput InputOf(const WorkedCase& example) {
    return {example.unit, example.blades, example.cells, example.typed};
}

FormInput InputOf(const RefusalCase& refusal) {
    return {refusal.unit, refusal.blades, refusal.cells, refusal.typed};
}

void Fill(const App& app, const FormInput& input) {
    app.Pick(IDC_UNIT, input.unit);
    app.Pick(IDC_BLADES, input.blades);
    app.Pick(IDC_CELLS, input.cells);
    for (size_t i = 0; i < ENTRY_COUNT; ++i) {
        app.SetText(ENTRY_IDS[i], u"");
        app.Type(ENTRY_IDS[i], input.entries[i]);
    }
}

Snapshot Take(const App& app) {
    Snapshot snapshot;
    for (size_t i = 0; i < snapshot.selections.size(); ++i)
        snapshot.selections[i] = app.Selected(SELECTION_IDS[i]);
    for (int id : ENTRY_IDS) {
        snapshot.entries.push_back(app.Text(id));
        snapshot.lists.push_back(app.Items(id));
    }
    for (int id : RESULT_IDS) snapshot.results.push_back(app.Text(id));
    return snapshot;
}

namespace {

void PrintTexts(const Texts& texts, std::ostream* out) {
    *out << "{";
    for (size_t i = 0; i < texts.size(); ++i) *out << (i ? ", \"" : "\"") << texts[i] << "\"";
    *out << "}";
}

}  // namespace

void PrintTo(const Snapshot& snapshot, std::ostream* out) {
    *out << "selections " << snapshot.selections[0] << "," << snapshot.selections[1] << ","
         << snapshot.selections[2] << " entries ";
    PrintTexts(snapshot.entries, out);
    *out << " results ";
    PrintTexts(snapshot.results, out);
    *out << " lists {";
    for (size_t i = 0; i < snapshot.lists.size(); ++i) {
        if (i) *out << ", ";
        PrintTexts(snapshot.lists[i], out);
    }
    *out << "}";
}

testing::AssertionResult Calculate(const App& app, std::vector<MessageBoxInfo>* boxes) {
    return Press(app, IDC_CALCULATE, boxes);
}

std::string Titles(const std::vector<MessageBoxInfo>& boxes) {
    std::string out;
    for (const MessageBoxInfo& box : boxes) out += "\n        " + Describe(box);
    return out.empty() ? "no message box" : out;
}

testing::AssertionResult CalculateOk(const App& app) {
    std::vector<MessageBoxInfo> boxes;
    testing::AssertionResult pressed = Calculate(app, &boxes);
    if (!pressed) return pressed;
    if (!boxes.empty()) return testing::AssertionFailure() << "计算 showed " << Titles(boxes);
    return testing::AssertionSuccess();
}

void AfterOneCalculation::SetUp() {
    MainWindow::SetUp();
    if (HasFatalFailure()) return;
    Fill(app, THRUST_EXAMPLE);
    ASSERT_TRUE(CalculateOk(app)) << "the first calculation";
}

}  // namespace e2e
