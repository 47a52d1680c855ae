// The second half of a calculation: the thrust law and the power chain.
#pragma once

#include "calculation_record.h"

// The quantity the thrust stage solves for a ThrustBlankCode.
enum class ThrustUnknown { None, Thrust, Rpm, Diameter, Pitch };
ThrustUnknown ThrustStageUnknown(int thrustCode);

// Reads the blade count and solves the quantity of ThrustStageUnknown by the thrust
// law; after rpm or pitch it rewrites the slipstream speed.
void ThrustStage(FormOps& form, CalculationRecord& record);

// Writes torque, output power, required power and current from pitch, diameter,
// rpm and the selected cell count (none selected: 0 cells).
void PowerChain(FormOps& form, CalculationRecord& record);
