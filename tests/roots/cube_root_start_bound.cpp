// Proves the error bound of CubeRootPower's starting value (CubeRootOfReduced in
// core/root_power.cpp, which is compiled into this program with the core's
// options): the polynomial p in the fraction f, with the core's own
// coefficients CUBE_ROOT_START, against the cube root over the whole of [1, 2],
// not at sample points. Fails when the bound proven for the starting value as
// computed exceeds CUBE_ROOT_START_ERROR, on which the core's analysis of the
// steps after it rests, or when a constant of CUBE_ROOT_OF_TWO_TO is not the
// double nearest to its cube root. A test of the native presets.
//
// Usage: build/native/tests/roots/cube_root_start_bound [PIECES]
//
// [1, 2] is cut into PIECES equal pieces (default 2^16: about a second). On
// each piece X with midpoint m, the relative error e(f) = p(f) / cbrt(f) - 1
// lies within e(m) + e'(X) (X - m) (the mean value theorem), where
// e'(f) = (p'(f) - p(f) / (3 f)) / cbrt(f). Both terms are evaluated in
// interval arithmetic on MPFR numbers of 256 bits, every bound rounded outward
// (MPFR's directed rounding, its cube root correctly rounded): the largest
// upper bound over the pieces bounds |e| on [1, 2]. The largest |e(m)| is a
// lower bound, which shows how tight the proof is.
//
// The core evaluates p in double by Horner's rule and multiplies by the cube
// root of 2^(exponent mod 3), itself rounded: the evaluation of degree n adds
// at most γ2n Σ |a_i| 2^i / min p (γk = k u / (1 - k u), u = 2^-53), and the
// constant and the product u each. The second bound printed covers the
// starting value y0 as computed, and is the one held to CUBE_ROOT_START_ERROR.

#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "root_power.cpp"

namespace {

constexpr int DEGREE = static_cast<int>(std::size(CUBE_ROOT_START)) - 1;
constexpr mpfr_prec_t PRECISION = 256;

// A closed interval [lo, hi] of reals, its ends rounded outward.
class Interval {
public:
    Interval() { mpfr_inits2(PRECISION, lo_, hi_, static_cast<mpfr_ptr>(nullptr)); }
    explicit Interval(double value) : Interval() {
        mpfr_set_d(lo_, value, MPFR_RNDD);
        mpfr_set_d(hi_, value, MPFR_RNDU);
    }
    Interval(const Interval& other) : Interval() { *this = other; }
    Interval& operator=(const Interval& other) {
        mpfr_set(lo_, other.lo_, MPFR_RNDD);
        mpfr_set(hi_, other.hi_, MPFR_RNDU);
        return *this;
    }
    ~Interval() { mpfr_clears(lo_, hi_, static_cast<mpfr_ptr>(nullptr)); }

    // [a, b] for a <= b.
    static Interval Between(const mpfr_t a, const mpfr_t b) {
        Interval result;
        mpfr_set(result.lo_, a, MPFR_RNDD);
        mpfr_set(result.hi_, b, MPFR_RNDU);
        return result;
    }

    friend Interval operator+(const Interval& a, const Interval& b) {
        Interval sum;
        mpfr_add(sum.lo_, a.lo_, b.lo_, MPFR_RNDD);
        mpfr_add(sum.hi_, a.hi_, b.hi_, MPFR_RNDU);
        return sum;
    }
    friend Interval operator-(const Interval& a, const Interval& b) {
        Interval difference;
        mpfr_sub(difference.lo_, a.lo_, b.hi_, MPFR_RNDD);
        mpfr_sub(difference.hi_, a.hi_, b.lo_, MPFR_RNDU);
        return difference;
    }
    friend Interval operator*(const Interval& a, const Interval& b) {
        Interval product;
        mpfr_t t;
        mpfr_init2(t, PRECISION);
        bool first = true;
        for (mpfr_srcptr x : {a.lo_, a.hi_}) {
            for (mpfr_srcptr y : {b.lo_, b.hi_}) {
                mpfr_mul(t, x, y, MPFR_RNDD);
                if (first || mpfr_less_p(t, product.lo_)) mpfr_set(product.lo_, t, MPFR_RNDD);
                mpfr_mul(t, x, y, MPFR_RNDU);
                if (first || mpfr_greater_p(t, product.hi_)) mpfr_set(product.hi_, t, MPFR_RNDU);
                first = false;
            }
        }
        mpfr_clear(t);
        return product;
    }
    // 1 / x for x > 0.
    Interval Reciprocal() const {
        Interval result;
        mpfr_ui_div(result.lo_, 1, hi_, MPFR_RNDD);
        mpfr_ui_div(result.hi_, 1, lo_, MPFR_RNDU);
        return result;
    }
    // x^(-1/3) for x > 0.
    Interval InverseCubeRoot() const {
        Interval root;
        mpfr_cbrt(root.lo_, lo_, MPFR_RNDD);
        mpfr_cbrt(root.hi_, hi_, MPFR_RNDU);
        return root.Reciprocal();
    }
    // The largest |x| over the interval, rounded up.
    double Magnitude() const {
        const double low = std::fabs(mpfr_get_d(lo_, MPFR_RNDD));
        const double high = std::fabs(mpfr_get_d(hi_, MPFR_RNDU));
        return std::fmax(std::nextafter(low, INFINITY), high);
    }
    // The least |x| over the interval, rounded down (0 if it holds 0).
    double LeastMagnitude() const {
        if (mpfr_sgn(lo_) <= 0 && mpfr_sgn(hi_) >= 0) return 0;
        const double low = std::fabs(mpfr_get_d(lo_, mpfr_sgn(lo_) > 0 ? MPFR_RNDD : MPFR_RNDU));
        const double high = std::fabs(mpfr_get_d(hi_, mpfr_sgn(hi_) > 0 ? MPFR_RNDD : MPFR_RNDU));
        return std::fmin(low, high);
    }

private:
    mpfr_t lo_, hi_;
};

// p(x) and p'(x) by Horner's rule.
Interval Polynomial(const Interval& x) {
    Interval sum(CUBE_ROOT_START[DEGREE]);
    for (int i = DEGREE - 1; i >= 0; --i) sum = sum * x + Interval(CUBE_ROOT_START[i]);
    return sum;
}

Interval Derivative(const Interval& x) {
    Interval sum = Interval(DEGREE) * Interval(CUBE_ROOT_START[DEGREE]);
    for (int i = DEGREE - 1; i >= 1; --i)
        sum = sum * x + Interval(i) * Interval(CUBE_ROOT_START[i]);
    return sum;
}

}  // namespace

int main(int argc, char** argv) {
    const long pieces = argc == 2 ? std::strtol(argv[1], nullptr, 10) : 1L << 16;
    if (argc > 2 || (argc == 2 && std::string(argv[1]) == "--help") || pieces < 1) {
        std::printf("usage: %s [PIECES]\n"
                    "(see the comment at the head of cube_root_start_bound.cpp)\n",
                    argv[0]);
        return argc == 2 && std::string(argv[1]) == "--help" ? 0 : 2;
    }
    double upper = 0, lower = 0, worstAt = 1;
    mpfr_t a, b, m;
    mpfr_inits2(PRECISION, a, b, m, static_cast<mpfr_ptr>(nullptr));
    const Interval one(1.0), three(3.0);
    for (long k = 0; k < pieces; ++k) {
        // a = 1 + k / pieces, b = 1 + (k + 1) / pieces, m between: exact for a
        // power-of-two count, rounded outward otherwise.
        mpfr_set_si(a, k, MPFR_RNDN);
        mpfr_div_si(a, a, pieces, MPFR_RNDD);
        mpfr_add_ui(a, a, 1, MPFR_RNDD);
        mpfr_set_si(b, k + 1, MPFR_RNDN);
        mpfr_div_si(b, b, pieces, MPFR_RNDU);
        mpfr_add_ui(b, b, 1, MPFR_RNDU);
        mpfr_add(m, a, b, MPFR_RNDN);
        mpfr_div_2ui(m, m, 1, MPFR_RNDN);
        const Interval piece = Interval::Between(a, b);
        const Interval middle = Interval::Between(m, m);

        const Interval errorAtMiddle = Polynomial(middle) * middle.InverseCubeRoot() - one;
        const Interval slope =
            (Derivative(piece) - Polynomial(piece) * (three * piece).Reciprocal()) *
            piece.InverseCubeRoot();
        const Interval offset = piece - middle;  // X - m
        const Interval error = errorAtMiddle + slope * offset;

        upper = std::fmax(upper, error.Magnitude());
        const double atMiddle = errorAtMiddle.LeastMagnitude();
        if (atMiddle > lower) {
            lower = atMiddle;
            worstAt = mpfr_get_d(m, MPFR_RNDN);
        }
    }
    mpfr_clears(a, b, m, static_cast<mpfr_ptr>(nullptr));

    // The constants are the nearest doubles to the cube roots of 2^k.
    bool nearest = true;
    mpfr_t root;
    mpfr_init2(root, 53);
    for (unsigned k = 0; k < std::size(CUBE_ROOT_OF_TWO_TO); ++k) {
        mpfr_set_ui_2exp(root, 1, k, MPFR_RNDN);
        mpfr_cbrt(root, root, MPFR_RNDN);
        if (mpfr_get_d(root, MPFR_RNDN) != CUBE_ROOT_OF_TWO_TO[k]) {
            std::printf("FAILED: CUBE_ROOT_OF_TWO_TO[%u] = %.17g is not the double nearest to the "
                        "cube root of 2^%u, %.17g\n",
                        k, CUBE_ROOT_OF_TWO_TO[k], k, mpfr_get_d(root, MPFR_RNDN));
            nearest = false;
        }
    }
    mpfr_clear(root);

    // The double evaluation: Horner's rule and the scaling by a rounded constant.
    double absoluteSum = 0;  // Σ |a_i| 2^i, exact in double up to its last rounding
    for (int i = DEGREE; i >= 0; --i) absoluteSum = absoluteSum * 2 + std::fabs(CUBE_ROOT_START[i]);
    absoluteSum *= 1 + 0x1p-50;
    const double u = 0x1p-53;
    const double gamma = 2 * DEGREE * u / (1 - 2 * DEGREE * u);
    const double leastP = 1 - upper;  // p(f) >= cbrt(f) (1 - upper) >= 1 - upper
    const double horner = gamma * absoluteSum / leastP * (1 + 0x1p-50);
    // (1 + e)(1 + h)(1 + u)² - 1 is e + h + 2u and products below 2^-44 of that.
    const double computed = (upper + horner + 2 * u) * (1 + 0x1p-40);

    std::printf("|p(f) / cbrt(f) - 1| on [1, 2], %ld pieces:\n", pieces);
    std::printf("  at most  %.6e = 2^%.3f (proven)\n", upper, std::log2(upper));
    std::printf("  at least %.6e = 2^%.3f (near f = %.6f)\n", lower, std::log2(lower), worstAt);
    std::printf("the starting value as computed in double, relative to the root:\n");
    std::printf("  Horner's rule adds at most 2^%.2f, the constant and the product 2^-53 each\n",
                std::log2(horner));
    std::printf("  at most  %.6e = 2^%.3f\n", computed, std::log2(computed));
    // upper < 1 keeps p positive, which the bound of Horner's rule assumes.
    const bool bounded = upper < 1 && computed <= CUBE_ROOT_START_ERROR;
    if (!bounded) {
        std::printf("FAILED: proven only within 2^%.3f, not within CUBE_ROOT_START_ERROR = "
                    "2^%.0f\n",
                    std::log2(computed), std::log2(CUBE_ROOT_START_ERROR));
    }
    return bounded && nearest ? 0 : 1;
}
