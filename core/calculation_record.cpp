#include "calculation_record.h"

#include "form_text.h"
#include "propeller_math.h"

void WriteLength(FormOps& form, int id, NumberEntry& entry, UnitSystem unit) {
    const double shown = unit == UnitSystem::Imperial ? entry.value / MM_PER_INCH : entry.value;
    WriteResult(form, id, entry.text, shown);
}
