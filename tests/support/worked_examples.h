// The worked calculations: the unit tests run them on the core, the end-to-end
// tests through the window, and the cross-build check (tests/crosscheck) through
// every build of the core.
#pragma once

#include <array>
#include <iterator>
#include <ostream>

#include "calculator_form.h"
#include "form_ops.h"

constexpr int METRIC = 0;
constexpr int IMPERIAL = 1;
constexpr int NO_CELLS = LIST_NONE;

// Index of a blade or cell count in its list.
constexpr int Blades(int count) { return count - 2; }
constexpr int Cells(int count) { return count - 1; }

// In the order of ENTRY_IDS and RESULT_IDS.
using EntryTexts = std::array<const char16_t*, std::size(ENTRY_IDS)>;
using ResultTexts = std::array<const char16_t*, std::size(RESULT_IDS)>;

struct WorkedCase {
    const char* name;
    int unit, blades, cells;
    EntryTexts typed;       // u"" for a blank entry
    EntryTexts entries;     // every entry's text afterwards
    ResultTexts results;    // nullptr: not part of this example
};

// Names the case in GoogleTest's messages; found by argument-dependent lookup.
inline void PrintTo(const WorkedCase& example, std::ostream* out) { *out << example.name; }

// Pitch 120 mm, diameter 250 mm at 8000 rpm: the power chain of every case that
// ends with these three values.
inline constexpr ResultTexts RESULTS_120_250_8000 = {u"1305.300497", u"107.556761",
                                                      u"298.768780", u"26.916106"};
inline constexpr ResultTexts NOT_GIVEN = {nullptr, nullptr, nullptr, nullptr};

inline constexpr WorkedCase WORKED_EXAMPLES[] = {
    WorkedCase{"ThrustFromPitchDiameterRpm", METRIC, Blades(2), Cells(3),
               {u"120", u"250", u"8000", u"", u""},
               {u"120", u"250", u"8000", u"816.000000", u"16.000000"}, RESULTS_120_250_8000},
    WorkedCase{"TypedSlipstreamIsRecomputed", METRIC, Blades(2), Cells(3),
               {u"120", u"250", u"8000", u"", u"20"},
               {u"120", u"250", u"8000", u"816.000000", u"16.000000"}, RESULTS_120_250_8000},
    WorkedCase{"ThreeBlades", METRIC, Blades(3), Cells(3),
               {u"120", u"250", u"8000", u"", u""},
               {u"120", u"250", u"8000", u"1224.000000", u"16.000000"}, RESULTS_120_250_8000},
    WorkedCase{"FourBlades", METRIC, Blades(4), Cells(3),
               {u"120", u"250", u"8000", u"", u""},
               {u"120", u"250", u"8000", u"1632.000000", u"16.000000"}, RESULTS_120_250_8000},
    WorkedCase{"RpmFromThrust", METRIC, Blades(2), Cells(3),
               {u"120", u"250", u"", u"816", u""},
               {u"120", u"250", u"8000.000000", u"816", u"16.000000"}, RESULTS_120_250_8000},
    WorkedCase{"RpmFromThrustOverridesTypedSlipstream", METRIC, Blades(2), Cells(3),
               {u"120", u"250", u"", u"816", u"20"},
               {u"120", u"250", u"8000.000000", u"816", u"16.000000"}, RESULTS_120_250_8000},
    WorkedCase{"DiameterFromThrust", METRIC, Blades(2), Cells(3),
               {u"120", u"", u"8000", u"816", u""},
               {u"120", u"250.000000", u"8000", u"816", u"16.000000"}, RESULTS_120_250_8000},
    WorkedCase{"PitchFromThrust", METRIC, Blades(2), Cells(3),
               {u"", u"250", u"8000", u"816", u""},
               {u"120.000000", u"250", u"8000", u"816", u"16.000000"}, RESULTS_120_250_8000},
    // The typed slipstream speed gives a pitch of 150 mm first; the thrust law's
    // pitch replaces it, and the slipstream speed is rewritten from that pitch.
    WorkedCase{"PitchFromThrustOverridesTypedSlipstream", METRIC, Blades(2), Cells(3),
               {u"", u"250", u"8000", u"816", u"20"},
               {u"120.000000", u"250", u"8000", u"816", u"16.000000"}, RESULTS_120_250_8000},
    WorkedCase{"PitchFromSlipstreamThenThrust", METRIC, Blades(2), Cells(3),
               {u"", u"250", u"8000", u"", u"16"},
               {u"120.000000", u"250", u"8000", u"816.000000", u"16"}, RESULTS_120_250_8000},
    WorkedCase{"RpmFromSlipstreamThenThrust", METRIC, Blades(2), Cells(3),
               {u"120", u"250", u"", u"", u"16"},
               {u"120", u"250", u"8000.000000", u"816.000000", u"16"}, RESULTS_120_250_8000},
    WorkedCase{"NoCellCountGivesInfiniteCurrent", METRIC, Blades(2), NO_CELLS,
               {u"120", u"250", u"8000", u"", u""},
               {u"120", u"250", u"8000", u"816.000000", u"16.000000"},
               {u"1305.300497", u"107.556761", u"298.768780", u"inf"}},
    WorkedCase{"ImperialPitchFromSlipstream", IMPERIAL, Blades(2), Cells(3),
               {u"", u"10", u"6000", u"", u"12.7"},
               {u"5.000000", u"10", u"6000", u"509.467265", u"12.7"}, NOT_GIVEN},
    // Large enough to show the last bit: the pitch from the slipstream speed is
    // divided by 25.4 after the division by the rpm, not merged with it, and
    // not multiplied by 1 ÷ 25.4.
    WorkedCase{"ImperialPitchFromSlipstreamShownInInches", IMPERIAL, Blades(2), Cells(3),
               {u"", u"10", u"2.36794423", u"", u"27435817.8"},
               {u"27369317910.496929", u"10", u"2.36794423", u"434360.868327", u"27435817.8"},
               NOT_GIVEN},
    WorkedCase{"ImperialSlipstreamFromMillimetres", IMPERIAL, Blades(2), Cells(3),
               {u"5", u"10", u"6000", u"", u""},
               {u"5", u"10", u"6000", u"509.467265", u"12.700000"}, NOT_GIVEN},
    WorkedCase{"ImperialPitchFromThrust", IMPERIAL, Blades(2), Cells(3),
               {u"", u"10", u"8000", u"1000", u""},
               {u"5.520472", u"10", u"8000", u"1000", u"18.696000"},
               {u"1625.227089", u"133.918712", u"371.996423", u"33.513191"}},
    WorkedCase{"ImperialDiameterFromThrust", IMPERIAL, Blades(2), Cells(3),
               {u"5", u"", u"8000", u"1000", u""},
               {u"5", u"10.335593", u"8000", u"1000", u"16.933333"},
               {u"1679.768631", nullptr, nullptr, nullptr}}
};
