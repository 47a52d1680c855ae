#include "calculator_form.h"

namespace {

template <int N>
void AppendItems(FormOps& form, int id, const char16_t* const (&items)[N]) {
    for (const char16_t* item : items) form.InsertItem(id, LIST_END, item);
}

}  // namespace

void FillSelectionLists(FormOps& form) {
    AppendItems(form, IDC_UNIT, UNIT_ITEMS);
    AppendItems(form, IDC_BLADES, BLADE_ITEMS);
    AppendItems(form, IDC_CELLS, CELL_ITEMS);
}
