/*
 * Checks the propeller formulas against each other, not against tabulated values: each inverse of
 * the thrust law must return the input that produced a thrust, thrust must scale by fixed powers
 * of its inputs, the slipstream relation must invert both ways, and zero cells must yield infinity
 * or NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "propeller_math.h"

namespace {

// Every inversion of the thrust law gives back the input it solves, over the
// range of model propellers: pitch and diameter 50 to 600 mm, 1000 to 40000 rpm.
TEST(ThrustLaw, InversionsGiveBackTheirInputs) {
    for (double pitch : {50.0, 127.0, 300.0, 600.0}) {
        for (double diameter : {50.0, 254.0, 600.0}) {
            for (double rpm : {1000.0, 8000.0, 40000.0}) {
                for (int blades : {2, 3, 4}) {
                    const double thrust = ThrustFromLaw(pitch, diameter, rpm, blades);
                    // The tolerance is relative, 1e-12 of the expected value, so at 40000 rpm the
                    // result may differ by 4e-8.
                    EXPECT_NEAR(RpmFromThrust(thrust, pitch, diameter, blades), rpm, rpm * 1e-12);
                    EXPECT_NEAR(DiameterFromThrust(thrust, pitch, rpm, blades), diameter,
                                diameter * 1e-12);
                    EXPECT_NEAR(PitchFromThrust(thrust, diameter, rpm, blades), pitch,
                                pitch * 1e-12);
                }
            }
        }
    }
}

TEST(ThrustLaw, ScalesWithBladesPitchAndTheCubeOfDiameter) {
    const double base = ThrustFromLaw(120, 250, 8000, 2);
    EXPECT_DOUBLE_EQ(ThrustFromLaw(120, 250, 8000, 4), 2 * base);
    EXPECT_DOUBLE_EQ(ThrustFromLaw(240, 250, 8000, 2), 2 * base);
    // Doubling diameter from 250 to 500 multiplies thrust by 2³ = 8, while doubling rpm on the
    // next line gives 4, a square law.
    EXPECT_DOUBLE_EQ(ThrustFromLaw(120, 500, 8000, 2), 8 * base);
    EXPECT_DOUBLE_EQ(ThrustFromLaw(120, 250, 16000, 2), 4 * base);
}

TEST(Kinematics, SlipstreamRelationInvertsBothWays) {
    const double speed = SlipstreamSpeed(127, 6000);
    // 12.7 is 127 × 6000 / 60000.
    EXPECT_DOUBLE_EQ(speed, 12.7);
    EXPECT_DOUBLE_EQ(RpmFromSlipstream(speed, 127), 6000);
    EXPECT_DOUBLE_EQ(PitchFromSlipstream(speed, 6000), 127);
}

TEST(PowerChain, ZeroCellsGiveAnInfiniteCurrent) {
    EXPECT_EQ(Current(298.76878, 0), std::numeric_limits<double>::infinity());
    // Zero with zero cells gives NaN rather than infinity, checked with isnan because NaN never
    // compares equal.
    EXPECT_TRUE(std::isnan(Current(0, 0)));
}

}  // namespace
