// The working record of one calculation, shared by its stages, and the writer of
// the two length entries.
#pragma once

#include "entry_reader.h"
#include "form_ops.h"

// The working record of one calculation. Pitch and diameter values are millimetres
// once the unit has been applied, whatever the unit selection.
struct CalculationRecord {
    NumberEntry pitch;
    NumberEntry diameter;
    NumberEntry rpm;
    NumberEntry thrust;
    NumberEntry slipstream;
    TextBuffer codeText{};  // blank flags as binary digits, read as the two codes
    int thrustCode = 0;     // ThrustBlankCode: pitch 8, diameter 4, rpm 2, thrust 1
    int speedCode = 0;      // SpeedBlankCode: pitch 4, rpm 2, slipstream speed 1
    UnitSystem unit = UnitSystem::Metric;
    TextBuffer bladeText{};
    int blades = 0;
    TextBuffer torqueText{};
    TextBuffer outputPowerText{};
    TextBuffer requiredPowerText{};
    TextBuffer cellText{};
    int cells = 0;
    TextBuffer currentText{};
};

// Writes a length (held in millimetres) into its entry in the selected unit.
void WriteLength(FormOps& form, int id, NumberEntry& entry, UnitSystem unit);
