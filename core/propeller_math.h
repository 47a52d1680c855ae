// The arithmetic of the calculator: the kinematic relation, the thrust law with its
// inversions, and the power chain. Lengths in millimetres, speeds in revolutions per
// minute, thrust in grams. Every operation runs in the order written, so results
// are the same to the last bit on every platform.
#pragma once

constexpr double MM_PER_INCH = 25.4;
constexpr double THRUST_COEFF = 6.8e-9;
constexpr double TORQUE_COEFF = 0.46;
constexpr double TORQUE_OFFSET = 27;
constexpr double POWER_FACTOR = 1.03;
constexpr double STAGE_EFFICIENCY = 0.6;
constexpr double CELL_VOLTAGE = 3.7;

// Slipstream speed in metres per second: pitch travelled per minute.
double SlipstreamSpeed(double pitch, double rpm);
// The kinematic relation solved for rpm, or for pitch.
double RpmFromSlipstream(double speed, double pitch);
double PitchFromSlipstream(double speed, double rpm);

// The thrust law T = 0.5 × B × THRUST_COEFF × P × D³ × (n / 1000)², and its
// inversions for rpm, diameter and pitch: rpm by the square root, diameter by
// the power 0.3333333333333333 (see root_power.h).
double ThrustFromLaw(double pitch, double diameter, double rpm, int blades);
double RpmFromThrust(double thrust, double pitch, double diameter, int blades);
double DiameterFromThrust(double thrust, double pitch, double rpm, int blades);
double PitchFromThrust(double thrust, double diameter, double rpm, int blades);

// The power chain: torque in gram-force centimetres, powers in watts, current in
// amperes. A cell count of 0 gives an infinite (or NaN) current.
double Torque(double pitch, double diameter, double rpm);
double OutputPower(double torque, double rpm);
double RequiredPower(double outputPower);
double Current(double requiredPower, int cells);
