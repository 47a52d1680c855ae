#include "form.h"

namespace e2e {

const FormInput kWorkedExample{kMetric, Blades(2), Cells(3), {L"120", L"250", L"8000", L"", L""}};

void Fill(const App& app, const FormInput& input) {
    app.Pick(IDC_UNIT, input.unit);
    app.Pick(IDC_BLADES, input.blades);
    app.Pick(IDC_CELLS, input.cells);
    for (size_t i = 0; i < kEntries.size(); ++i) {
        app.SetText(kEntries[i], L"");
        app.Type(kEntries[i], input.entries[i]);
    }
}

Snapshot Take(const App& app) {
    Snapshot snapshot;
    snapshot.selections = {app.Selected(IDC_UNIT), app.Selected(IDC_BLADES),
                           app.Selected(IDC_CELLS)};
    for (int id : kEntries) {
        snapshot.entries.push_back(app.Text(id));
        snapshot.lists.push_back(app.Items(id));
    }
    for (int id : kResults) snapshot.results.push_back(app.Text(id));
    return snapshot;
}

std::ostream& operator<<(std::ostream& out, const Snapshot& snapshot) {
    out << "selections " << snapshot.selections[0] << "," << snapshot.selections[1] << ","
        << snapshot.selections[2] << " entries ";
    PrintWide(snapshot.entries, &out);
    out << " results ";
    PrintWide(snapshot.results, &out);
    out << " lists ";
    PrintWide(snapshot.lists, &out);
    return out;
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

}  // namespace e2e
