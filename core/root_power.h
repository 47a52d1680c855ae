// x raised to a power between 0 and 1, the same to the last bit on every platform.
#pragma once

// x^exponent for x >= 0 (or NaN) and 0 < exponent < 1, correctly rounded but in
// the rare cases that need more than about 95 bits to decide (the square root of
// the largest double is one). The C library's pow and sqrt are not the same
// functions everywhere: 32-bit and 64-bit MinGW-w64 and glibc give results one
// unit in the last place apart for some arguments (MinGW-w64's sqrt rounds the
// x87 unit's 64-bit root again to 53 bits). This one uses only additions,
// multiplications and divisions of doubles, each rounded once to double, so every
// build computes the same bits. (Built for the x87 unit, whose registers round
// to 64 bits first, its error terms come out wrong.)
double RootPower(double x, double exponent);
