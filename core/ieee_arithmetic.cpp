#include "ieee_arithmetic.h"

bool RoundsEachOperation() {
    // (1 + 2^-30)(1 - 2^-30) = 1 - 2^-60 rounds to 1, so the sum is 0; fused,
    // it is -2^-60. volatile keeps the compiler from folding the constants.
    volatile double a = 1 + 0x1p-30;
    volatile double b = 1 - 0x1p-30;
    volatile double c = -1;
    const double x = a, y = b, z = c;
    return x * y + z == 0;
}
