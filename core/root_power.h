// The thrust law's two roots, the same to the last bit on every build: each
// returns the double nearest to the exact power (correctly rounded), not an
// approximation whose last bit depends on the C library.
//
// Both assume the default floating-point mode: rounding to nearest, subnormals
// neither flushed to zero nor read as zero (see ieee_arithmetic.h). In another
// mode the error bounds below do not hold and the last bit may be wrong.
#pragma once

// x^0.5: the IEEE square-root operation, which is correctly rounded by
// definition. Special values as pow: +0 for ±0, +inf for +inf, NaN for NaN and
// for every negative x.
double SquareRoot(double x);

// x^0.3333333333333333, the exponent being that double exactly (one third less
// one third of 2^-54), not 1/3. Special values as pow: +0 for ±0, 1 for 1, +inf
// for +inf, NaN for NaN and for every negative x.
//
// Correctly rounded for every x whose power lies farther than 2^-140 times
// itself from the midpoint between two doubles: the exact comparison with that
// midpoint, which decides the close cases, is accurate to about 2^-145. No
// positive double is known to come closer than that; it has not been proven
// that none does (the closest of the 3.7 × 10^8 values searched by
// tests/roots/root_hard_cases lies 2^-83.5 times its power, 2^-30.8 of a unit
// in the last place, from a midpoint; were the distances random, the chance
// that any of the 2^63 doubles fell within 2^-140 would be about 2^-23).
double CubeRootPower(double x);
