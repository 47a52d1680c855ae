// The calculator writes the same digits on every build only because every double
// operation in the core rounds once, to double, in the order written. A build
// that would compute other bits is refused here (excess precision, unsafe math)
// or caught by the unit tests (RoundsEachOperation: fused multiply-adds).
#pragma once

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
