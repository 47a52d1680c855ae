#include "root_power.h"

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "ieee_arithmetic.h"

namespace {

constexpr double INFINITE = std::numeric_limits<double>::infinity();
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr std::uint64_t FRACTION_MASK = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t HIDDEN_BIT = std::uint64_t{1} << 52;

std::uint64_t BitsOf(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

double FromBits(std::uint64_t bits) {
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// 2^n for -1022 <= n <= 1023.
double PowerOfTwo(int n) { return FromBits(static_cast<std::uint64_t>(n + 1023) << 52); }

// An unevaluated sum hi + lo with |lo| <= half a unit in the last place of hi:
// about 106 significant bits.
struct DoubleDouble {
    double hi;
    double lo;
};

DoubleDouble TwoSum(double a, double b) {
    const double sum = a + b;
    const double bPart = sum - a;
    return {sum, (a - (sum - bPart)) + (b - bPart)};
}

// Requires |a| >= |b|.
DoubleDouble FastTwoSum(double a, double b) {
    const double sum = a + b;
    return {sum, b - (sum - a)};
}

// Dekker's exact product, without a fused multiply-add (which not every target
// has); arguments far below 2^996, as all of them here are.
DoubleDouble TwoProduct(double a, double b) {
    constexpr double SPLITTER = 134217729.0;  // 2^27 + 1
    const double aScaled = SPLITTER * a;
    const double aHigh = aScaled - (aScaled - a);
    const double aLow = a - aHigh;
    const double bScaled = SPLITTER * b;
    const double bHigh = bScaled - (bScaled - b);
    const double bLow = b - bHigh;
    const double product = a * b;
    return {product, ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow};
}

DoubleDouble Add(DoubleDouble a, DoubleDouble b) {
    DoubleDouble sum = TwoSum(a.hi, b.hi);
    const DoubleDouble low = TwoSum(a.lo, b.lo);
    sum = FastTwoSum(sum.hi, sum.lo + low.hi);
    return FastTwoSum(sum.hi, sum.lo + low.lo);
}

DoubleDouble Negate(DoubleDouble a) { return {-a.hi, -a.lo}; }

DoubleDouble Multiply(DoubleDouble a, DoubleDouble b) {
    const DoubleDouble product = TwoProduct(a.hi, b.hi);
    return FastTwoSum(product.hi, product.lo + (a.hi * b.lo + a.lo * b.hi));
}

// Long division: three quotient digits of 53 bits, each from the remainder.
DoubleDouble Divide(DoubleDouble a, DoubleDouble b) {
    const double q1 = a.hi / b.hi;
    DoubleDouble remainder = Add(a, Negate(Multiply(b, {q1, 0})));
    const double q2 = remainder.hi / b.hi;
    remainder = Add(remainder, Negate(Multiply(b, {q2, 0})));
    const double q3 = remainder.hi / b.hi;
    return Add(FastTwoSum(q1, q2), {q3, 0});
}

DoubleDouble Scale(DoubleDouble a, double powerOfTwo) {
    return {a.hi * powerOfTwo, a.lo * powerOfTwo};
}

constexpr DoubleDouble LN2 = {0.6931471805599453, 2.3190468138462996e-17};
constexpr double SQRT_2 = 1.4142135623730951;

// 1 / (2k + 1) to 106 bits, the coefficients of artanh(s) / s.
constexpr DoubleDouble INVERSE_ODD[] = {
    {1.0, 0.0},
    {0.3333333333333333, 1.850371707708594e-17},
    {0.2, -1.1102230246251566e-17},
    {0.14285714285714285, 7.93016446160826e-18},
    {0.1111111111111111, 6.1679056923619804e-18},
    {0.09090909090909091, -2.523234146875356e-18},
    {0.07692307692307693, -4.270088556250602e-18},
    {0.06666666666666667, 9.251858538542971e-19},
    {0.058823529411764705, 8.163404592832033e-19},
    {0.05263157894736842, 2.921639538487254e-18},
    {0.047619047619047616, 2.64338815386942e-18},
    {0.043478260869565216, 1.206764157201257e-18},
    {0.04, -8.326672684688674e-19},
    {0.037037037037037035, 2.05596856412066e-18},
    {0.034482758620689655, 4.785444071660157e-19},
    {0.03225806451612903, 8.953411488912552e-19},
    {0.030303030303030304, -8.410780489584519e-19},
    {0.02857142857142857, 8.921435019309293e-19},
    {0.02702702702702703, -1.50030138462859e-18},
    {0.02564102564102564, 8.896017825522087e-19},
    {0.024390243902439025, -8.46206573647223e-19},
};

// A positive finite x = mantissa × 2^(exponent - 52) = fraction × 2^exponent,
// 2^52 <= mantissa < 2^53, and its two reductions: x = reduced × 2^(3 thirds)
// with reduced in [1, 8) for the cube root, and x = nearOne × 2^logExponent with
// nearOne in [sqrt(1/2), sqrt(2)] for the logarithm. All exact.
struct Argument {
    std::uint64_t mantissa;
    int exponent;
    double fraction;
    int thirds;
    double reduced;
    int logExponent;
    double nearOne;
};

Argument Decompose(double x) {
    int shift = 0;
    if (x < DBL_MIN) {  // subnormal: made normal by an exact scaling
        x *= 0x1p54;
        shift = 54;
    }
    const std::uint64_t bits = BitsOf(x);
    Argument a;
    a.mantissa = (bits & FRACTION_MASK) | HIDDEN_BIT;
    a.exponent = static_cast<int>(bits >> 52) - 1023 - shift;
    a.thirds = a.exponent >= 0 ? a.exponent / 3 : -((2 - a.exponent) / 3);
    a.fraction = FromBits((bits & FRACTION_MASK) | (std::uint64_t{1023} << 52));
    a.reduced = a.fraction * PowerOfTwo(a.exponent - 3 * a.thirds);
    const bool halve = a.fraction > SQRT_2;
    a.nearOne = halve ? a.fraction * 0.5 : a.fraction;
    a.logExponent = halve ? a.exponent + 1 : a.exponent;
    return a;
}

// log(x) in double for the fast path: log(nearOne) = 2 artanh(s) with
// s = (nearOne - 1) / (nearOne + 1), |s| <= 0.1716, the series to s^19 (the
// rest is below 2^-55 of the sum).
//
// Error: s within 2 ulps; the series' Horner sums, whose later terms are at
// most 0.03 of the earlier, within about 1.1 ulps; the product 2 s × series
// one rounding: |log(nearOne)| within 5 × 2^-53 of itself. logExponent × LN2.hi
// rounds once and LN2.hi is within 2^-54 of ln 2; the sum rounds once. In all,
// within 2^-53 (2.5 |log x| + 2) of log x.
double FastLog(const Argument& a) {
    constexpr int LAST_TERM = 9;
    const double s = (a.nearOne - 1) / (a.nearOne + 1);
    const double s2 = s * s;
    double series = INVERSE_ODD[LAST_TERM].hi;
    for (int k = LAST_TERM - 1; k >= 0; --k) series = series * s2 + INVERSE_ODD[k].hi;
    return a.logExponent * LN2.hi + 2 * s * series;
}

// log(x) to about 2^-93 absolute (|log x| < 745): the same series in double-
// double arithmetic to s^41 (the rest below 2^-104 of the sum), and ln 2 to 106
// bits. For the close cases only.
DoubleDouble PreciseLog(const Argument& a) {
    constexpr int LAST_TERM = 20;
    const DoubleDouble s = Divide({a.nearOne - 1, 0}, TwoSum(a.nearOne, 1));
    const DoubleDouble s2 = Multiply(s, s);
    DoubleDouble series = INVERSE_ODD[LAST_TERM];
    for (int k = LAST_TERM - 1; k >= 0; --k) series = Add(Multiply(series, s2), INVERSE_ODD[k]);
    return Add(Multiply({static_cast<double>(a.logExponent), 0}, LN2),
               Scale(Multiply(s, series), 2));
}

// CubeRootOfReduced's starting value: a polynomial in the fraction (Chebyshev
// interpolation of degree 5 on [1, 2]), its coefficients constant term first,
// times the cube root of 2^(exponent mod 3), the nearest doubles to the cube
// roots of 1, 2 and 4. The relative error of that value, as computed, is at most
// CUBE_ROOT_START_ERROR, on which the analysis of the steps after it rests:
// proven in interval arithmetic by tests/roots/cube_root_start_bound.cpp, a
// test of the native builds, over the whole of [1, 2] and for these constants.
constexpr double CUBE_ROOT_START[] = {0.47514693623890253, 0.8317431442479309,
                                      -0.4602977267696209, 0.19665479701360078,
                                      -0.04831832068166114, 0.005072953325277491};
constexpr double CUBE_ROOT_OF_TWO_TO[] = {1.0, 1.2599210498948732, 1.5874010519681996};
[[maybe_unused]] constexpr double CUBE_ROOT_START_ERROR = 0x1p-19;

// The cube root of reduced (in [1, 8)), as hi + lo within 2^-102 of itself.
//
// The starting value y0 is within CUBE_ROOT_START_ERROR of the root t: the
// polynomial is within 2^-19.097 of the fraction's cube root over the whole of
// [1, 2], and its evaluation in double and the rounded constant add below 2^-46
// (the figures cube_root_start_bound prints). One Halley step,
// y1 = y0 + y0 (M - y0³) / (2 y0³ + M), takes a relative error e to (2/3) e³
// (2^-57.6) in exact arithmetic; rounded, y0³ is within 2^-52 of itself (which
// moves y1 by 2^-52 / 3), M - y0³ is exact (the two are within a factor 2), the
// rest of the correction rounds at relative 2^-53 × e and the final sum once
// (2^-53): y1 is within e1 = 2^-52.1 of t.
//
// A Newton step in double-double finishes: t = y1 + (M - y1³) / (3 y1²) is
// within e1² (1 + 2 e1) of t exactly. y1² = a + b and a y1 = c + d are exact
// products, b y1 rounds by 2^-106 M; M - c is exact, and the two subtractions
// that follow round by 2^-53 of the residual (3 e1 M) each: the residual is
// within 13 × 2^-106 M. The division and 3 a add 3 × 2^-53 of the correction
// (e1 t). In all: 2^-104.2 + 4.4 × 2^-106 + 6 × 2^-106 < 2^-102.
DoubleDouble CubeRootOfReduced(const Argument& a) {
    // Horner's rule over every coefficient there is, so that the polynomial
    // evaluated is the one cube_root_start_bound proves, whatever its degree.
    constexpr int LAST = static_cast<int>(std::size(CUBE_ROOT_START)) - 1;
    const double f = a.fraction;
    double polynomial = CUBE_ROOT_START[LAST];
    for (int k = LAST - 1; k >= 0; --k) polynomial = polynomial * f + CUBE_ROOT_START[k];
    const double initial = polynomial * CUBE_ROOT_OF_TWO_TO[a.exponent - 3 * a.thirds];
    const double reduced = a.reduced;
    const double initialCube = initial * initial * initial;
    const double y = initial + initial * (reduced - initialCube) / (2 * initialCube + reduced);

    const DoubleDouble square = TwoProduct(y, y);
    const DoubleDouble cube = TwoProduct(square.hi, y);
    const double residual = ((reduced - cube.hi) - cube.lo) - square.lo * y;
    return FastTwoSum(y, residual / (3 * square.hi));
}

// |error| of FastPower's hi + lo relative to itself, with a margin of 2^5 over the
// bound derived there. Built with CUBE_ROOT_EXACT_COMPARISON_ONLY (a test build),
// every result is decided by the exact comparison.
#ifdef CUBE_ROOT_EXACT_COMPARISON_ONLY
constexpr double FAST_PATH_ERROR = INFINITE;
#else
constexpr double FAST_PATH_ERROR = 0x1p-90;
#endif

// x^c / 2^thirds as hi + lo, within 2^-95 of itself, where c = 1/3 - δ0 with
// δ0 = 1 / (3 × 2^54): x^c = cbrt(x) exp(-δ), δ = log(x) / (3 × 2^54), and
// cbrt(x) / 2^thirds = cbrt(reduced).
//
// |δ| <= 744.5 / (3 × 2^54) < 2^-46 over all positive doubles, so exp(-δ) =
// 1 + w with w = -δ + δ²/2 up to δ³/6 < 2^-140. δ as computed is within
// 2^-53 (3.5 |δ|) + 2^-108 of itself (FastLog's bound, then one division);
// w and t.hi × w round once each, and t.lo × w (below 2^-53 |w| t) is dropped:
// 6.5 × 2^-53 |δ| < 2^-96.3 of the result. With the cube root's 2^-102 and the
// final sums' 2^-104: within 2^-95.
DoubleDouble FastPower(const Argument& a) {
    const DoubleDouble root = CubeRootOfReduced(a);
    const double delta = FastLog(a) / 0x3p54;
    const double w = delta * (0.5 * delta) - delta;
    const DoubleDouble sum = FastTwoSum(root.hi, root.hi * w);
    return FastTwoSum(sum.hi, sum.lo + root.lo);
}

// Unsigned integers of 192 bits in 32-bit limbs, least significant first: room
// for the cube of a 54-bit midpoint. (No 128-bit type on 32-bit targets.)
struct Wide {
    std::uint32_t limb[6];
};

Wide WideOf(std::uint64_t value) {
    return {{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32), 0, 0, 0, 0}};
}

// a × factor; the product must fit.
Wide Times(const Wide& a, std::uint64_t factor) {
    const std::uint32_t factorLimbs[2] = {static_cast<std::uint32_t>(factor),
                                          static_cast<std::uint32_t>(factor >> 32)};
    Wide product = {};
    for (int j = 0; j < 2; ++j) {
        std::uint64_t carry = 0;
        for (int i = 0; i + j < 6; ++i) {
            const std::uint64_t t =
                std::uint64_t{a.limb[i]} * factorLimbs[j] + product.limb[i + j] + carry;
            product.limb[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }
    return product;
}

// a × 2^shift; the result must fit.
Wide ShiftedLeft(const Wide& a, int shift) {
    const int words = shift / 32;
    const int bits = shift % 32;
    Wide result = {};
    for (int i = words; i < 6; ++i) {
        std::uint64_t v = std::uint64_t{a.limb[i - words]} << bits;
        if (bits != 0 && i - words >= 1) v |= a.limb[i - words - 1] >> (32 - bits);
        result.limb[i] = static_cast<std::uint32_t>(v);
    }
    return result;
}

// a - b as a double-double: exact to 2^-105 of itself.
DoubleDouble Difference(const Wide& a, const Wide& b) {
    Wide magnitude;
    std::uint64_t borrow = 0;
    for (int i = 0; i < 6; ++i) {
        const std::uint64_t t = std::uint64_t{a.limb[i]} - b.limb[i] - borrow;
        magnitude.limb[i] = static_cast<std::uint32_t>(t);
        borrow = t >> 63;
    }
    const bool negative = borrow != 0;
    if (negative) {  // two's complement back to the magnitude
        std::uint64_t carry = 1;
        for (std::uint32_t& limb : magnitude.limb) {
            const std::uint64_t t = std::uint64_t{static_cast<std::uint32_t>(~limb)} + carry;
            limb = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }
    DoubleDouble sum = {0, 0};
    for (int i = 5; i >= 0; --i) sum = Add(sum, {magnitude.limb[i] * PowerOfTwo(32 * i), 0});
    return negative ? Negate(sum) : sum;
}

// Whether x^c / 2^thirds lies below the midpoint μ = midpoint × 2^scale
// (midpoint < 2^54), which is within 2^-50 of it.
//
// 3 log(μ) - 3 log(x^c / 2^thirds) = log(μ³ / reduced) + 2^-54 log(x), both
// terms below 2^-42. μ³ - reduced is an exact integer multiple of 2^(3 scale),
// so η = μ³ / reduced - 1 is known to 2^-104 of itself, and log(1 + η) =
// η - η²/2 + η³/3 to 2^-170; log(x) to 2^-93 adds 2^-147. The sign is right
// whenever |μ - x^c / 2^thirds| > 2^-144 μ.
bool PowerBelowMidpoint(const Argument& a, std::uint64_t midpoint, int scale) {
    const Wide midpointCubed = Times(Times(WideOf(midpoint), midpoint), midpoint);
    // reduced = mantissa × 2^(exponent - 3 thirds - 52), and 3 scale is at most
    // -156 while that exponent is at least -52: the shift is positive.
    const int shift = a.exponent - 3 * a.thirds - 52 - 3 * scale;
    const Wide reducedScaled = ShiftedLeft(WideOf(a.mantissa), shift);
    const DoubleDouble excess = Scale(Difference(midpointCubed, reducedScaled), PowerOfTwo(3 * scale));
    const DoubleDouble eta = Divide(excess, {a.reduced, 0});
    DoubleDouble logRatio = Add(eta, Scale(Multiply(eta, eta), -0.5));
    logRatio = Add(logRatio, {eta.hi * eta.hi * eta.hi / 3, 0});
    const DoubleDouble difference = Add(logRatio, Scale(PreciseLog(a), 0x1p-54));
    return difference.hi > 0;
}

}  // namespace

double SquareRoot(double x) {
    if (x == 0) return 0.0;  // +0 for -0 too, as pow
#ifdef __SSE2__
    // The instruction itself, whatever the optimisation level or errno setting:
    // MinGW-w64's sqrt function rounds the x87 root twice.
    return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(x)));
#else
    return __builtin_sqrt(x);
#endif
}

double CubeRootPower(double x) {
    if (x != x || x == INFINITE) return x;
    if (x <= 0) return x == 0 ? 0.0 : NOT_A_NUMBER;
    const Argument a = Decompose(x);
    const DoubleDouble power = FastPower(a);
    // x^c / 2^thirds is in [1 - 2^-45, 2 + 2^-44]; the result is a normal number
    // (x^c >= 2^-358 for the least subnormal x), so the scaling is exact.
    const double scaling = PowerOfTwo(a.thirds);
    const std::uint64_t bits = BitsOf(power.hi);
    const int exponent = static_cast<int>(bits >> 52) - 1023;
    const bool powerOfTwoBelow = power.lo < 0 && (bits & FRACTION_MASK) == 0;
    // Half the gap to the neighbour on lo's side: hi + lo is at most that far
    // from hi, and the midpoint lies there.
    const double halfGap = PowerOfTwo(exponent - (powerOfTwoBelow ? 54 : 53));
    const double lo = power.lo < 0 ? -power.lo : power.lo;
    if (halfGap - lo > FAST_PATH_ERROR * power.hi) return power.hi * scaling;

    // Too close to the midpoint for the fast evaluation: compare with it exactly.
    const std::uint64_t hiMantissa = (bits & FRACTION_MASK) | HIDDEN_BIT;
    if (power.lo >= 0) {
        const bool below = PowerBelowMidpoint(a, 2 * hiMantissa + 1, exponent - 53);
        return (below ? power.hi : power.hi + 2 * halfGap) * scaling;
    }
    const bool below = powerOfTwoBelow ? PowerBelowMidpoint(a, 4 * hiMantissa - 1, exponent - 54)
                                       : PowerBelowMidpoint(a, 2 * hiMantissa - 1, exponent - 53);
    return (below ? power.hi - 2 * halfGap : power.hi) * scaling;
}
