// The entries' history lists and the Clear-all command.
#pragma once

#include "calculation_record.h"

enum class HistoryPlacement { Top, Sorted };

// Adds text to the list of entry id unless an item already begins with it
// (ignoring case); an item found keeps its place.
void AddToHistory(FormOps& form, int id, const char16_t* text, HistoryPlacement placement);

// Offers the five entry texts of a finished calculation to their lists: newest
// first, except the rpm list, which stays sorted as text.
void HistoryStep(FormOps& form, const CalculationRecord& record);

// Empties the five entries and their lists; selections and results stay.
void ClearAllEntries(FormOps& form);
