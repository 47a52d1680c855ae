#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "form_text.h"
#include "propeller_math.h"

namespace {

std::u16string Shown(double value) {
    TextBuffer text;
    FormatResult(text, value);
    return text;
}

// Every inversion of the thrust law gives back the input it solves, over the
// range of model propellers: pitch and diameter 50 to 600 mm, 1000 to 40000 rpm.
TEST(ThrustLaw, InversionsGiveBackTheirInputs) {
    for (double pitch : {50.0, 127.0, 300.0, 600.0}) {
        for (double diameter : {50.0, 254.0, 600.0}) {
            for (double rpm : {1000.0, 8000.0, 40000.0}) {
                for (int blades : {2, 3, 4}) {
                    const double thrust = ThrustFromLaw(pitch, diameter, rpm, blades);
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
    EXPECT_DOUBLE_EQ(ThrustFromLaw(120, 500, 8000, 2), 8 * base);
    EXPECT_DOUBLE_EQ(ThrustFromLaw(120, 250, 16000, 2), 4 * base);
}

TEST(Kinematics, SlipstreamRelationInvertsBothWays) {
    const double speed = SlipstreamSpeed(127, 6000);
    EXPECT_DOUBLE_EQ(speed, 12.7);
    EXPECT_DOUBLE_EQ(RpmFromSlipstream(speed, 127), 6000);
    EXPECT_DOUBLE_EQ(PitchFromSlipstream(speed, 6000), 127);
}

// The digits a user sees follow the grouping of every step exactly. These values
// are large enough for "%f" to show the last bit, and each formula's rows are
// chosen so that any other order or grouping of its operations, a whole power
// or a root taken another way, or two successive operations merged into one
// changes the text of at least one of them. Blades and cells are 3, so that
// moving the blade or cell count is not an exact power-of-two scaling.
struct ExactDigitsCase {
    const char* step;
    double value;
    const char16_t* text;
};

TEST(ExactDigits, FollowTheGroupingOfEveryStep) {
    const ExactDigitsCase cases[] = {
        // ((P × n) ÷ 60) ÷ 1000, not ÷ 60000, ÷ 1000 ÷ 60, × (1 ÷ 60), nor a
        // length or speed divided before the product.
        {"slipstream", SlipstreamSpeed(119288086, 487063770), u"968348414720.737183"},
        // ... nor × 0.001 in place of ÷ 1000.
        {"slipstream", SlipstreamSpeed(382087004, 50593515.8), u"322185414564.144348"},
        // (v × 60000) ÷ X, not v × (60000 ÷ X), (v ÷ X) × 60000, nor
        // v × 60 × 1000 in any order.
        {"rpm from slipstream", RpmFromSlipstream(19243.4416, 0.00111247632),
         u"1037870627214.788696"},
        {"pitch from slipstream", PitchFromSlipstream(19243.4416, 0.00111247632),
         u"1037870627214.788696"},
        // ((K² × (D³ × (P × c))) × B) × 0.5 with K² = K × K and D³ = D × (D × D):
        // not pow(D, 3) nor any other association of K, D, P, c and B (the written
        // order 0.5 × B × c × P × D³ × K² among them).
        {"thrust", ThrustFromLaw(10780.8312, 134.951416, 55523927.5, 3), u"833192040236.495605"},
        // ... nor K² as n × n ÷ 10⁶ or (n × 0.001)², nor (D³ × c) × P, nor B
        // joined to one K.
        {"thrust", ThrustFromLaw(266.674013, 2231604.4, 4408.7673, 3), u"587579788981516.250000"},
        // SquareRoot(x) × 1000 of x = T ÷ c ÷ P ÷ D³, doubled, ÷ B: not
        // sqrt(x × 10⁶), nor T × (1 ÷ c) or ÷ D³ before ÷ P.
        {"rpm from thrust", RpmFromThrust(6916827.01, 0.0028169775, 0.0109213947, 3),
         u"429877315225612.375000"},
        // ... nor pow(D, 3), T ÷ (c × P), nor D³ divided in steps.
        {"rpm from thrust", RpmFromThrust(1.58152917e+13, 0.522409291, 2.11345647, 3),
         u"17731403399600.906250"},
        // x = 4^24 (1 - 2^-53), whose root lies just above the midpoint below 2^24:
        // rounded correctly, not to 2^24 (16777216000.000000).
        {"rpm from thrust", RpmFromThrust(1914029.8416324605, 1, 1, 2), u"16777215999.999998"},
        // CubeRootPower(x), x^0.3333333333333333, of x = T ÷ c ÷ P ÷ K², doubled,
        // ÷ B: not cbrt(x), exp(log(x) ÷ 3) nor another exponent, nor the divisions
        // merged or reordered.
        {"diameter from thrust", DiameterFromThrust(1.25045542e+27, 145.749298, 16.190152, 3),
         u"1474981497810.648193"},
        // ... nor K² as n × n ÷ 10⁶, n × (n ÷ 10⁶) or (n × 0.001)².
        {"diameter from thrust", DiameterFromThrust(6.87315444e+32, 12.0847811, 26.9894258, 3),
         u"197080331547844.437500"},
        // T ÷ ((K² × D³) × c), doubled, ÷ B: not K² × (D³ × c), (c × K²) × D³,
        // T ÷ K² ÷ D³ ÷ c, nor ÷ B first.
        {"pitch from thrust", PitchFromThrust(222535643, 34.808567, 14.0311731, 3),
         u"2627562228867761.500000"},
        // ... nor ÷ (y × B), pow(D, 3), n × n ÷ 10⁶, nor D³ divided in steps.
        {"pitch from thrust", PitchFromThrust(6054973.85, 26.1380912, 48.5125824, 3),
         u"14124780462480.654297"},
        // ((((d × d) × (d × d)) × 0.46) × (n × n)) × P ÷ 25.4 with d = D ÷ 25.4:
        // not d × d × d × d, d × (d × (d × d)), pow(d, 4), D⁴ ÷ 25.4⁴,
        // D × (1 ÷ 25.4), nor 0.46 × n² first.
        {"torque", Torque(450.330757, 4021.09812, 2089978.89), u"22376045663057.664062"},
        // ... nor n × (n × t), P ÷ 25.4 first, ÷ 25.4 before × P, nor × 10⁻⁹ for
        // ÷ 10⁹.
        {"torque", Torque(4051668.56, 39964.2465, 544.260209), u"133205710809260.828125"},
        // (t + 27) ÷ 10⁹, not t ÷ 10⁹ + 27 ÷ 10⁹: 27 still counts at this size.
        {"torque", Torque(1502.85067, 4470.70662, 1640.62396), u"70311742.711490"},
        // ((Q × n) ÷ 100000) × 1.03, not × 1.03 first, ÷ (100000 ÷ 1.03),
        // × 1.03e-5, nor n ÷ 100000 first.
        {"output power", OutputPower(442020588, 31879924.9), u"145143306441.846527"},
        // (W ÷ 0.6) ÷ 0.6, not ÷ 0.36, ÷ (0.6 × 0.6) nor × (1 ÷ 0.36).
        {"required power", RequiredPower(3.53007337e+11), u"980575936111.111328"},
        // (W ÷ 3.7) ÷ C, not ÷ (3.7 × C), ÷ C first, ÷ 11.1 nor × (1 ÷ 3.7).
        {"current", Current(1.52360764e+12, 3), u"137261949549.549545"},
    };
    for (const ExactDigitsCase& c : cases) EXPECT_EQ(Shown(c.value), c.text) << c.step;
}

TEST(PowerChain, ZeroCellsGiveAnInfiniteCurrent) {
    EXPECT_EQ(Current(298.76878, 0), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(Current(0, 0)));
}

}  // namespace
