// The calculator writes the same digits on every build only because every double
// operation in the core rounds once, to double, in the order written. A build
// that would compute other bits is refused here (excess precision, unsafe math)
// or caught by the unit tests (RoundsEachOperation: fused multiply-adds).
//
// The same holds only in the processor's default floating-point mode: rounding
// to nearest, and subnormal numbers kept as they are (on SSE, MXCSR's
// flush-to-zero and denormals-are-zero bits clear). The roots' error bounds and
// the reader's and formatter's digits assume it. Calculate runs in the default
// mode (EnterDefaultFloatingPointMode), since a DLL loaded into the process (a
// printer driver, an input method, a shell extension) may leave another behind.
#pragma once

#include <cfenv>
#include <cfloat>

// The x87 unit keeps intermediates in 80-bit registers and rounds them again
// later (FLT_EVAL_METHOD 2); 32-bit builds must use scalar SSE2
// (-msse2 -mfpmath=sse) instead.
static_assert(FLT_EVAL_METHOD == 0, "double operations must round to double: build with SSE2 arithmetic");

#ifdef __FAST_MATH__
#error "-ffast-math reorders and fuses double operations: the results would differ between builds"
#endif

// True when a × b + c, written so, rounds the product before the sum, as the
// core's own arithmetic does: false in a build that contracts multiplications
// and additions into fused multiply-adds (-mfma with -ffp-contract=fast).
bool RoundsEachOperation();

// The caller's floating-point mode, as EnterDefaultFloatingPointMode found it.
struct FloatingPointMode {
    std::fenv_t environment;
    unsigned int controlStatus;  // SSE builds: MXCSR, which fenv_t need not hold whole
};

// Saves the caller's mode and sets the default one, the mode a program starts
// with: rounding to nearest, exceptions masked, the x87 unit's precision as at
// start (the C library's own conversions may compute there), and on SSE builds
// no flush-to-zero or denormals-are-zero. A pair of calls rather than an object
// with a destructor: a destructor would make the core's callers unwind, which
// links the C++ runtime's exception support into the program.
FloatingPointMode EnterDefaultFloatingPointMode();
// Puts back the mode that EnterDefaultFloatingPointMode saved, flags included.
void RestoreFloatingPointMode(const FloatingPointMode& saved);
