// The main window's fixed content: its selection lists, its entries and its results.
#pragma once

#include "form_ops.h"
#include "resource.h"

// The three selection lists, the five entries and the four results, each in
// reading order.
constexpr int SELECTION_IDS[] = {IDC_UNIT, IDC_BLADES, IDC_CELLS};
constexpr int ENTRY_IDS[] = {IDC_PITCH, IDC_DIAMETER, IDC_RPM, IDC_THRUST, IDC_SLIPSTREAM};
constexpr int RESULT_IDS[] = {IDC_TORQUE, IDC_OUTPUT_POWER, IDC_REQUIRED_POWER, IDC_CURRENT};

// Item texts of the three selection lists, index 0 first.
constexpr const char16_t* UNIT_ITEMS[] = {u"公制", u"英制"};  // UnitSystem order
constexpr const char16_t* BLADE_ITEMS[] = {u"2", u"3", u"4"};
constexpr const char16_t* CELL_ITEMS[] = {u"1", u"2", u"3", u"4", u"5", u"6"};

// Appends the items to the unit, blade and cell lists in order, selecting none.
void FillSelectionLists(FormOps& form);
