#include "calculate.h"

#include <initializer_list>

#include "calculation_record.h"
#include "form_text.h"
#include "history.h"
#include "ieee_arithmetic.h"
#include "propeller_math.h"
#include "resource.h"
#include "thrust_power.h"

namespace {

constexpr const char16_t* WARNING_TITLE = u"警告";

void Warn(FormOps& form, const char16_t* text) {
    form.ShowMessage(text, WARNING_TITLE, BOX_OK | BOX_ICON_WARNING);
}

bool HasSelection(const FormOps& form, int id) { return form.SelectedIndex(id) != LIST_NONE; }

void ReadEntries(FormOps& form, CalculationRecord& r) {
    ReadNumberField(form, IDC_PITCH, r.pitch.value, r.pitch.text, r.pitch.BlankFlag);
    ReadNumberField(form, IDC_DIAMETER, r.diameter.value, r.diameter.text, r.diameter.BlankFlag);
    ReadNumberField(form, IDC_RPM, r.rpm.value, r.rpm.text, r.rpm.BlankFlag);
    ReadNumberField(form, IDC_THRUST, r.thrust.value, r.thrust.text, r.thrust.BlankFlag);
    ReadNumberField(form, IDC_SLIPSTREAM, r.slipstream.value, r.slipstream.text,
                    r.slipstream.BlankFlag);
}

// Writes the flags as binary digits, most significant first, into the code text.
void WriteFlagDigits(char16_t (&codeText)[TEXT_BUFFER_SIZE], std::initializer_list<int> flags) {
    char16_t* digit = codeText;
    for (int flag : flags) *digit++ = static_cast<char16_t>(u'0' + flag);
    *digit = u'\0';
}

int CountOnes(const char16_t* text) {
    int ones = 0;
    for (; *text; ++text) ones += *text == u'1';
    return ones;
}

// Sets both blank codes; returns how many of pitch, rpm and slipstream are blank.
int FormBlankCodes(CalculationRecord& r) {
    WriteFlagDigits(r.codeText,
                    {r.pitch.BlankFlag, r.diameter.BlankFlag, r.rpm.BlankFlag, r.thrust.BlankFlag});
    r.thrustCode = ParseInteger(r.codeText, 2);
    WriteFlagDigits(r.codeText, {r.pitch.BlankFlag, r.rpm.BlankFlag, r.slipstream.BlankFlag});
    r.speedCode = ParseInteger(r.codeText, 2);
    return CountOnes(r.codeText);
}

// The two stages together solve exactly one quantity. Refused: the thrust blank
// with two or more of pitch, rpm and slipstream speed; and every pattern that
// leaves the thrust stage nothing to solve, among them no blank entry at all and
// only the slipstream speed blank.
bool IsConsistent(const CalculationRecord& r, int speedBlanks) {
    if (speedBlanks > 1 && r.thrust.BlankFlag) return false;
    return ThrustStageUnknown(r.thrustCode) != ThrustUnknown::None;
}

bool AnyRefused(const CalculationRecord& r) {
    return WasRefused(r.pitch) || WasRefused(r.diameter) || WasRefused(r.rpm) ||
           WasRefused(r.thrust) || WasRefused(r.slipstream);
}

void ApplyUnit(FormOps& form, CalculationRecord& r) {
    r.unit = form.SelectedIndex(IDC_UNIT) == 1 ? UnitSystem::Imperial : UnitSystem::Metric;
    if (r.unit != UnitSystem::Imperial) return;
    if (!r.pitch.BlankFlag) r.pitch.value *= MM_PER_INCH;
    if (!r.diameter.BlankFlag) r.diameter.value *= MM_PER_INCH;
}

// Relates pitch, rpm and slipstream speed: solves whichever of them is blank, or
// recomputes the slipstream speed when none is.
void KinematicStage(FormOps& form, CalculationRecord& r) {
    switch (r.speedCode) {
        case 0:
        case 1:
            WriteResult(form, IDC_SLIPSTREAM, r.slipstream.text,
                        SlipstreamSpeed(r.pitch.value, r.rpm.value));
            break;
        case 2:
            r.rpm.value = RpmFromSlipstream(r.slipstream.value, r.pitch.value);
            WriteResult(form, IDC_RPM, r.rpm.text, r.rpm.value);
            break;
        case 4:
            r.pitch.value = PitchFromSlipstream(r.slipstream.value, r.rpm.value);
            WriteLength(form, IDC_PITCH, r.pitch, r.unit);
            break;
        default:  // two or more blank: the thrust stage solves pitch or rpm
            break;
    }
}

bool CalculateInDefaultMode(FormOps& form) {
    if (!HasSelection(form, IDC_UNIT) || !HasSelection(form, IDC_BLADES)) {
        Warn(form, u"必须先选择单位和桨叶数目");
        return false;
    }
    CalculationRecord record;
    ReadEntries(form, record);
    const int speedBlanks = FormBlankCodes(record);
    if (!IsConsistent(record, speedBlanks)) {
        Warn(form, u"输入数据错误");
        return false;
    }
    // The reader has already warned about each entry it refused.
    if (AnyRefused(record)) return false;

    ApplyUnit(form, record);
    KinematicStage(form, record);
    ThrustStage(form, record);
    PowerChain(form, record);
    HistoryStep(form, record);
    return true;
}

}  // namespace

bool Calculate(FormOps& form) {
    const FloatingPointMode callers = EnterDefaultFloatingPointMode();
    const bool calculated = CalculateInDefaultMode(form);
    RestoreFloatingPointMode(callers);
    return calculated;
}
