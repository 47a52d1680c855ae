#include "propeller_math.h"

#include "ieee_arithmetic.h"
#include "root_power.h"

namespace {

double Cube(double x) { return x * (x * x); }

// rpm enters the thrust law in thousands.
double KiloRpmSquared(double rpm) {
    const double k = rpm / 1000;
    return k * k;
}

// The thrust law solved for the one factor left out of known1 × known2:
// T / THRUST_COEFF / known1 / known2, doubled, over the blade count.
double ThrustLawRemainder(double thrust, double known1, double known2, int blades) {
    double x = thrust / THRUST_COEFF;
    x = x / known1;
    x = x / known2;
    x = x + x;
    return x / blades;
}

}  // namespace

double SlipstreamSpeed(double pitch, double rpm) { return pitch * rpm / 60 / 1000; }

double RpmFromSlipstream(double speed, double pitch) { return speed * 60000 / pitch; }

double PitchFromSlipstream(double speed, double rpm) { return speed * 60000 / rpm; }

double ThrustFromLaw(double pitch, double diameter, double rpm, int blades) {
    return KiloRpmSquared(rpm) * (Cube(diameter) * (pitch * THRUST_COEFF)) * blades * 0.5;
}

double RpmFromThrust(double thrust, double pitch, double diameter, int blades) {
    return SquareRoot(ThrustLawRemainder(thrust, pitch, Cube(diameter), blades)) * 1000;
}

double DiameterFromThrust(double thrust, double pitch, double rpm, int blades) {
    return CubeRootPower(ThrustLawRemainder(thrust, pitch, KiloRpmSquared(rpm), blades));
}

double PitchFromThrust(double thrust, double diameter, double rpm, int blades) {
    const double y = KiloRpmSquared(rpm) * Cube(diameter) * THRUST_COEFF;
    double pitch = thrust / y;
    pitch = pitch + pitch;
    return pitch / blades;
}

double Torque(double pitch, double diameter, double rpm) {
    const double inches = diameter / MM_PER_INCH;
    double t = (inches * inches) * (inches * inches) * TORQUE_COEFF;
    t = (rpm * rpm) * t;
    t = t * pitch;
    t = t / MM_PER_INCH;
    t = t + TORQUE_OFFSET;
    return t / 1e9;
}

double OutputPower(double torque, double rpm) { return torque * rpm / 100000 * POWER_FACTOR; }

double RequiredPower(double outputPower) {
    return outputPower / STAGE_EFFICIENCY / STAGE_EFFICIENCY;
}

double Current(double requiredPower, int cells) { return requiredPower / CELL_VOLTAGE / cells; }
