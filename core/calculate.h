// The Calculate command: one calculation over the form.
#pragma once

#include "form_ops.h"

// Runs one calculation: checks the unit and blade selections, reads the five
// entries, refuses inconsistent or illegal input with a message, solves the one
// quantity left empty, writes torque, powers and current, and adds the entry
// texts to their history lists. Returns false when it refused; a refused
// calculation changes nothing on the form.
bool Calculate(FormOps& form);
