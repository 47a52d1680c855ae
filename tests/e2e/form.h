// The main window's form as the tests see it: filling it in and taking a
// snapshot of everything a calculation may change.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "e2e.h"

namespace e2e {

// Entries in reading order, results in writing order.
constexpr std::array<int, 5> kEntries{IDC_PITCH, IDC_DIAMETER, IDC_RPM, IDC_THRUST,
                                      IDC_SLIPSTREAM};
constexpr std::array<int, 4> kResults{IDC_TORQUE, IDC_OUTPUT_POWER, IDC_REQUIRED_POWER,
                                      IDC_CURRENT};
constexpr int kMetric = 0, kImperial = 1;
constexpr int kNone = -1;  // no item selected

// List indexes of blade and cell counts.
constexpr int Blades(int count) { return count - 2; }
constexpr int Cells(int count) { return count - 1; }

using Texts = std::vector<std::wstring>;

struct FormInput {
    int unit = kNone;
    int blades = kNone;
    int cells = kNone;
    std::array<std::wstring, 5> entries;  // pitch, diameter, rpm, thrust, slipstream
};

// The worked example: metric, 2 blades, 3 cells, pitch 120, diameter 250, rpm
// 8000; it solves the thrust "816.000000" and the slipstream speed.
extern const FormInput kWorkedExample;

// Picks the selections (as a user's pick does) and types every entry.
void Fill(const App& app, const FormInput& input);

struct Snapshot {
    std::array<int, 3> selections{};  // unit, blades, cells
    Texts entries;
    Texts results;
    std::vector<Texts> lists;  // history lists of the five entries
    bool operator==(const Snapshot& other) const {
        return selections == other.selections && entries == other.entries &&
               results == other.results && lists == other.lists;
    }
};
Snapshot Take(const App& app);
std::ostream& operator<<(std::ostream& out, const Snapshot& snapshot);

// Presses "计算" and records the message boxes it shows (each answered OK).
testing::AssertionResult Calculate(const App& app, std::vector<MessageBoxInfo>* boxes);
// Presses "计算"; fails unless the calculation finishes showing no message box.
testing::AssertionResult CalculateOk(const App& app);
// The message boxes, one a line, for failure messages.
std::string Titles(const std::vector<MessageBoxInfo>& boxes);

}  // namespace e2e
