#include "root_power.h"

#include <cmath>

namespace {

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
constexpr double SQRT_HALF = 0.70710678118654752;

// log(m) for m in [sqrt(1/2), sqrt(2)): 2 artanh(s) with s = (m - 1) / (m + 1),
// |s| < 0.172, whose series 2 (s + s^3/3 + s^5/5 + ...) has shrunk below 2^-106
// by its 23rd term.
DoubleDouble LogNearOne(double m) {
    constexpr int LAST_TERM = 22;
    const DoubleDouble s = Divide({m - 1, 0}, TwoSum(m, 1));
    const DoubleDouble s2 = Multiply(s, s);
    DoubleDouble series = Divide({1, 0}, {2.0 * LAST_TERM + 1, 0});
    for (int k = LAST_TERM - 1; k >= 0; --k) {
        series = Add(Multiply(series, s2), Divide({1, 0}, {2.0 * k + 1, 0}));
    }
    return Scale(Multiply(s, series), 2);
}

// log(x) for a positive finite x = m 2^e.
DoubleDouble Log(double x) {
    int exponent = 0;
    double m = std::frexp(x, &exponent);
    if (m < SQRT_HALF) {
        m *= 2;
        --exponent;
    }
    return Add(Multiply({static_cast<double>(exponent), 0}, LN2), LogNearOne(m));
}

// exp(t) for |t| < 709, as a sum hi + lo: t = k ln 2 + r, |r| <= ln 2 / 2;
// exp(r) = exp(r / 256)^256, the small exponential by its Taylor series.
DoubleDouble Exp(DoubleDouble t, int& binaryExponent) {
    constexpr int SQUARINGS = 8;
    constexpr int TERMS = 12;
    const double k = std::floor(t.hi / LN2.hi + 0.5);
    const DoubleDouble r =
        Scale(Add(t, Negate(Multiply({k, 0}, LN2))), 1.0 / (1 << SQUARINGS));
    DoubleDouble term = r;
    DoubleDouble sum = Add({1, 0}, r);
    for (int n = 2; n <= TERMS; ++n) {
        term = Divide(Multiply(term, r), {static_cast<double>(n), 0});
        sum = Add(sum, term);
    }
    for (int i = 0; i < SQUARINGS; ++i) sum = Multiply(sum, sum);
    binaryExponent = static_cast<int>(k);
    return sum;
}

}  // namespace

double RootPower(double x, double exponent) {
    if (x < 0) return std::nan("");  // as pow: no real root of a negative number
    if (std::isnan(x) || x == 0 || std::isinf(x) || x == 1) return x;
    int binaryExponent = 0;
    const DoubleDouble power = Exp(Multiply(Log(x), {exponent, 0}), binaryExponent);
    // hi is hi + lo rounded to double; for 0 < exponent < 1 the result is a normal
    // number, so the scaling by a power of two is exact.
    return std::ldexp(power.hi, binaryExponent);
}
