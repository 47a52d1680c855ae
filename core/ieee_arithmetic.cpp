#include "ieee_arithmetic.h"

#ifdef __SSE2__
#include <xmmintrin.h>
#endif

bool RoundsEachOperation() {
    // (1 + 2^-30)(1 - 2^-30) = 1 - 2^-60 rounds to 1, so the sum is 0; fused,
    // it is -2^-60. volatile keeps the compiler from folding the constants.
    volatile double a = 1 + 0x1p-30;
    volatile double b = 1 - 0x1p-30;
    volatile double c = -1;
    const double x = a, y = b, z = c;
    return x * y + z == 0;
}

#ifdef __SSE2__
namespace {
// MXCSR after reset: every exception masked, rounding to nearest, no
// flush-to-zero (bit 15) or denormals-are-zero (bit 6), no flags.
constexpr unsigned int MXCSR_DEFAULT = 0x1F80;
}  // namespace
#endif

FloatingPointMode EnterDefaultFloatingPointMode() {
    FloatingPointMode saved{};
    std::fegetenv(&saved.environment);
#ifdef __SSE2__
    saved.controlStatus = _mm_getcsr();
#endif
    std::fesetenv(FE_DFL_ENV);
#ifdef __SSE2__
    _mm_setcsr(MXCSR_DEFAULT);
#endif
    return saved;
}

void RestoreFloatingPointMode(const FloatingPointMode& saved) {
    std::fesetenv(&saved.environment);
#ifdef __SSE2__
    _mm_setcsr(saved.controlStatus);
#endif
}
