// The main window's form as the tests see it: filling it in, taking a snapshot
// of everything a calculation may change, and a window that has calculated once.
#pragma once

#include <array>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "calculator_form.h"
#include "e2e.h"
#include "refusals.h"
#include "worked_examples.h"

namespace e2e {

constexpr size_t ENTRY_COUNT = std::size(ENTRY_IDS);

using Texts = std::vector<std::string>;

struct FormInput {
    int unit = LIST_NONE;
    int blades = LIST_NONE;
    int cells = LIST_NONE;
    EntryTexts entries;  // pitch, diameter, rpm, thrust, slipstream; u"" for a blank one
};
FormInput InputOf(const WorkedCase& example);
FormInput InputOf(const RefusalCase& refusal);

// The first worked example: metric, 2 blades, 3 cells, pitch 120, diameter 250,
// rpm 8000; it solves the thrust "816.000000" and the slipstream speed.
inline const FormInput THRUST_EXAMPLE = InputOf(WORKED_EXAMPLES[0]);

// Picks the selections (as a user's pick does) and types every entry.
void Fill(const App& app, const FormInput& input);

struct Snapshot {
    std::array<int, std::size(SELECTION_IDS)> selections{};  // unit, blades, cells
    Texts entries;
    Texts results;
    std::vector<Texts> lists;  // history lists of the five entries
    bool operator==(const Snapshot& other) const {
        return selections == other.selections && entries == other.entries &&
               results == other.results && lists == other.lists;
    }
};
Snapshot Take(const App& app);
// For GoogleTest's failure messages: the texts as text.
void PrintTo(const Snapshot& snapshot, std::ostream* out);

// Presses "计算" and records the message boxes it shows (each answered OK).
testing::AssertionResult Calculate(const App& app, std::vector<MessageBoxInfo>* boxes);
// Presses "计算"; fails unless the calculation finishes showing no message box.
testing::AssertionResult CalculateOk(const App& app);
// The message boxes, one a line, for failure messages.
std::string Titles(const std::vector<MessageBoxInfo>& boxes);

// A fresh window that has calculated THRUST_EXAMPLE once, without a message
// box: results and history lists for a test to keep or change.
class AfterOneCalculation : public MainWindow {
protected:
    void SetUp() override;
};

// The same for each row of a table.
template <typename Row>
class AfterOneCalculationWith : public AfterOneCalculation,
                                public testing::WithParamInterface<Row> {};

}  // namespace e2e
