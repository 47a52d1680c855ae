#include "thrust_power.h"

#include "form_text.h"
#include "propeller_math.h"
#include "resource.h"

namespace {

// The number on the selected item of a list; 0 when nothing is selected.
int ReadListNumber(FormOps& form, int id, char16_t (&text)[TEXT_BUFFER_SIZE]) {
    form.GetText(id, text, TEXT_BUFFER_SIZE);
    return ParseInteger(text, 10);
}

void RewriteSlipstream(FormOps& form, CalculationRecord& r) {
    WriteResult(form, IDC_SLIPSTREAM, r.slipstream.text,
                SlipstreamSpeed(r.pitch.value, r.rpm.value));
}

}  // namespace

ThrustUnknown ThrustStageUnknown(int thrustCode) {
    switch (thrustCode) {
        case 1:  // thrust blank
        case 3:  // rpm and thrust: the kinematic stage solved the rpm
        case 9:  // pitch and thrust: the kinematic stage solved the pitch
            return ThrustUnknown::Thrust;
        case 2:
            return ThrustUnknown::Rpm;
        case 4:
            return ThrustUnknown::Diameter;
        case 8:
            return ThrustUnknown::Pitch;
        default:
            return ThrustUnknown::None;
    }
}

void ThrustStage(FormOps& form, CalculationRecord& r) {
    r.blades = ReadListNumber(form, IDC_BLADES, r.bladeText);
    switch (ThrustStageUnknown(r.thrustCode)) {
        case ThrustUnknown::Thrust:
            WriteResult(form, IDC_THRUST, r.thrust.text,
                        ThrustFromLaw(r.pitch.value, r.diameter.value, r.rpm.value, r.blades));
            break;
        case ThrustUnknown::Rpm:
            r.rpm.value = RpmFromThrust(r.thrust.value, r.pitch.value, r.diameter.value, r.blades);
            WriteResult(form, IDC_RPM, r.rpm.text, r.rpm.value);
            RewriteSlipstream(form, r);
            break;
        case ThrustUnknown::Diameter:
            r.diameter.value =
                DiameterFromThrust(r.thrust.value, r.pitch.value, r.rpm.value, r.blades);
            WriteLength(form, IDC_DIAMETER, r.diameter, r.unit);
            break;
        case ThrustUnknown::Pitch:
            r.pitch.value = PitchFromThrust(r.thrust.value, r.diameter.value, r.rpm.value, r.blades);
            WriteLength(form, IDC_PITCH, r.pitch, r.unit);
            RewriteSlipstream(form, r);
            break;
        case ThrustUnknown::None:
            break;
    }
}

void PowerChain(FormOps& form, CalculationRecord& r) {
    const double torque = Torque(r.pitch.value, r.diameter.value, r.rpm.value);
    WriteResult(form, IDC_TORQUE, r.torqueText, torque);
    const double outputPower = OutputPower(torque, r.rpm.value);
    WriteResult(form, IDC_OUTPUT_POWER, r.outputPowerText, outputPower);
    const double requiredPower = RequiredPower(outputPower);
    WriteResult(form, IDC_REQUIRED_POWER, r.requiredPowerText, requiredPower);
    r.cells = ReadListNumber(form, IDC_CELLS, r.cellText);
    WriteResult(form, IDC_CURRENT, r.currentText, Current(requiredPower, r.cells));
}
