#include "history.h"

#include "calculator_form.h"

void AddToHistory(FormOps& form, int id, const char16_t* text, HistoryPlacement placement) {
    if (form.FindPrefix(id, text) != LIST_NONE) return;
    if (placement == HistoryPlacement::Sorted) {
        form.AddSortedItem(id, text);
    } else {
        form.InsertItem(id, LIST_TOP, text);
    }
}

void HistoryStep(FormOps& form, const CalculationRecord& r) {
    AddToHistory(form, IDC_PITCH, r.pitch.text, HistoryPlacement::Top);
    AddToHistory(form, IDC_DIAMETER, r.diameter.text, HistoryPlacement::Top);
    AddToHistory(form, IDC_RPM, r.rpm.text, HistoryPlacement::Sorted);
    AddToHistory(form, IDC_THRUST, r.thrust.text, HistoryPlacement::Top);
    AddToHistory(form, IDC_SLIPSTREAM, r.slipstream.text, HistoryPlacement::Top);
}

void ClearAllEntries(FormOps& form) {
    for (int id : ENTRY_IDS) {
        form.ResetContent(id);
    }
}
