#include "propeller_math.h"

#include <cmath>

namespace {

double Cube(double x) { return x * (x * x); }

// rpm enters the thrust law in thousands.
double KiloRpmSquared(double rpm) {
    const double k = rpm / 1000;
    return k * k;
}

}  // namespace

double SlipstreamSpeed(double pitch, double rpm) { return pitch * rpm / 60 / 1000; }

double RpmFromSlipstream(double speed, double pitch) { return speed * 60000 / pitch; }

double PitchFromSlipstream(double speed, double rpm) { return speed * 60000 / rpm; }

double ThrustFromLaw(double pitch, double diameter, double rpm, int blades) {
    return KiloRpmSquared(rpm) * (Cube(diameter) * (pitch * THRUST_COEFF)) * blades * 0.5;
}

double RpmFromThrust(double thrust, double pitch, double diameter, int blades) {
    double x = thrust / THRUST_COEFF;
    x = x / pitch;
    x = x / Cube(diameter);
    x = x + x;
    x = x / blades;
    return std::pow(x, SQUARE_ROOT) * 1000;
}

double DiameterFromThrust(double thrust, double pitch, double rpm, int blades) {
    double x = thrust / THRUST_COEFF;
    x = x / pitch;
    x = x / KiloRpmSquared(rpm);
    x = x + x;
    x = x / blades;
    return std::pow(x, CUBE_ROOT);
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
