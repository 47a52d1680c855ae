// The search for CubeRootPower's hard cases: the doubles x whose power
// x^0.3333333333333333 lies closest to a midpoint between two doubles, where
// the fast evaluation cannot decide the last bit and a root computed any less
// carefully rounds the wrong way. It prints the cube-root rows of RootHardCase
// (tests/unit/root_power_test.cpp) in the table's own format.
//
// Usage: build/native/tests/roots/root_hard_cases [COUNT]
//
// Each x is measured with CubeRootPower's own fast double-double evaluation
// (core/root_power.cpp, compiled into this program with the core's options): its
// distance to the nearest midpoint, in units in the last place. The closest few
// of each family are then measured again with MPFR at 400 bits, checked against
// the fast figure and against CubeRootPower, and only MPFR's figures are
// printed. The families:
//   - COUNT random positive doubles over the whole range, subnormals included;
//   - COUNT random doubles over the thrust law's range (root_samples.h);
//   - runs of COUNT / 32 consecutive doubles upward from 0.001, 0.5, 8, 10^6,
//     2.5 × 10^7, 10^9, 6.4 × 10^10 and 10^12;
//   - every odd n³ × 8^j with n³ < 2^53 (scaled perfect cubes, whose power is
//     n × 2^j less a hair): 7.1 × 10^7 of them whatever COUNT;
//   - the doubles within 64 units of every power of two.
// The rows go to standard output, each family's closest to standard error.
//
// COUNT defaults to 2^20 (7.4 × 10^7 values, most of them the cubes). The full
// search, COUNT = 134217728 (2^27: 3.7 × 10^8 values), prints the table's
// cube-root rows. How long each takes, measured with its commit:
// docs/performance.md.
// Exits non-zero when MPFR disagrees with the fast evaluation or with
// CubeRootPower. Not run by ctest: RootHardCase holds the rows it prints.

#include <mpfr.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "root_power.cpp"
#include "root_samples.h"
#include "text.h"

namespace {

constexpr double EXPONENT = 0.3333333333333333;
constexpr std::size_t KEPT = 4;  // per family, for MPFR to measure

// One x and its power's distance to the nearest midpoint, in units in the last
// place (of the binade the midpoint lies in).
struct Candidate {
    double x;
    double units;
    std::string note;  // how the family describes x
};

// The fast evaluation's distance, as CubeRootPower measures it before deciding
// whether to compare with the midpoint exactly.
double FastUnits(double x) {
    const Argument a = Decompose(x);
    const DoubleDouble power = FastPower(a);
    const std::uint64_t bits = BitsOf(power.hi);
    const int exponent = static_cast<int>(bits >> 52) - 1023;
    const bool powerOfTwoBelow = power.lo < 0 && (bits & FRACTION_MASK) == 0;
    const double halfGap = PowerOfTwo(exponent - (powerOfTwoBelow ? 54 : 53));
    return std::fabs(halfGap - std::fabs(power.lo)) / (2 * halfGap);
}

// The closest KEPT of one family, and those in the thrust law's range apart.
struct Closest {
    std::vector<Candidate> all, thrustLaw;
    std::uint64_t count = 0;
    std::uint64_t exactComparisons = 0;  // x left to the exact comparison

    static void Keep(std::vector<Candidate>& kept, double x, double units,
                     const std::function<std::string()>& note) {
        if (kept.size() == KEPT && units >= kept.back().units) return;
        for (const Candidate& c : kept) {
            if (c.x == x) return;
        }
        if (kept.size() == KEPT) kept.pop_back();
        kept.push_back({x, units, note()});
        std::sort(kept.begin(), kept.end(),
                  [](const Candidate& l, const Candidate& r) { return l.units < r.units; });
    }

    void Measure(double x, const std::function<std::string()>& note = [] { return ""; }) {
        ++count;
        const double units = FastUnits(x);
        // halfGap - |lo| against FAST_PATH_ERROR × hi, hi within a factor 2 of
        // 2^53 units: a slightly wider net than CubeRootPower's own.
        if (units < FAST_PATH_ERROR * 0x1p54) ++exactComparisons;
        Keep(all, x, units, note);
        if (InThrustLawRange(x)) Keep(thrustLaw, x, units, note);
    }
};

// MPFR's measure: x^c at 400 bits, its nearest double, and its distance in units
// to the nearer of the midpoints on either side of that double.
struct Confirmed {
    double x;
    double nearest;
    double units;     // in the last place
    double relative;  // distance over the power
};

Confirmed Confirm(double x) {
    mpfr_t base, exponent, power, midpoint, gap, distance;
    mpfr_inits2(400, base, exponent, power, midpoint, gap, distance, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(base, x, MPFR_RNDN);
    mpfr_set_d(exponent, EXPONENT, MPFR_RNDN);
    mpfr_pow(power, base, exponent, MPFR_RNDN);
    const double nearest = mpfr_get_d(power, MPFR_RNDN);
    Confirmed confirmed = {x, nearest, INFINITE, INFINITE};
    for (double neighbour : {std::nextafter(nearest, 0.0), std::nextafter(nearest, INFINITE)}) {
        mpfr_set_d(midpoint, nearest, MPFR_RNDN);
        mpfr_add_d(midpoint, midpoint, neighbour, MPFR_RNDN);
        mpfr_div_2ui(midpoint, midpoint, 1, MPFR_RNDN);  // exact at 400 bits
        mpfr_sub(distance, power, midpoint, MPFR_RNDN);
        mpfr_abs(distance, distance, MPFR_RNDN);
        mpfr_set_d(gap, neighbour, MPFR_RNDN);
        mpfr_sub_d(gap, gap, nearest, MPFR_RNDN);
        mpfr_abs(gap, gap, MPFR_RNDN);
        mpfr_div(gap, distance, gap, MPFR_RNDN);
        const double units = mpfr_get_d(gap, MPFR_RNDN);
        if (units < confirmed.units) {
            confirmed.units = units;
            mpfr_div(distance, distance, power, MPFR_RNDN);
            confirmed.relative = mpfr_get_d(distance, MPFR_RNDN);
        }
    }
    mpfr_clears(base, exponent, power, midpoint, gap, distance, static_cast<mpfr_ptr>(nullptr));
    return confirmed;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char text[200];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

// A row of HARD_CASES, wrapped at 100 columns as the table is.
void PrintRow(const std::string& comment, const char* name, const Confirmed& c) {
    std::printf("    // %s\n", comment.c_str());
    const std::string head = Format("    {\"%s\", Root::Cube, %s,", name, HexFloat(c.x).c_str());
    const std::string tail = HexFloat(c.nearest) + "},";
    if (head.size() + 1 + tail.size() <= 100) {
        std::printf("%s %s\n", head.c_str(), tail.c_str());
    } else {
        std::printf("%s\n     %s\n", head.c_str(), tail.c_str());
    }
}

bool failed = false;

// MPFR's measure of a family's closest, checked against the fast evaluation's
// and against CubeRootPower itself.
Confirmed Best(const std::vector<Candidate>& kept, const char* family) {
    Confirmed best = {0, 0, INFINITE, INFINITE};
    for (const Candidate& c : kept) {
        const Confirmed confirmed = Confirm(c.x);
        if (std::fabs(confirmed.units - c.units) > 0x1p-40) {
            std::fprintf(stderr, "%s: x = %s is %a units from a midpoint, not %a\n", family,
                         HexFloat(c.x).c_str(), confirmed.units, c.units);
            failed = true;
        }
        if (CubeRootPower(c.x) != confirmed.nearest) {
            std::fprintf(stderr, "%s: CubeRootPower(%s) = %s, MPFR %s\n", family, HexFloat(c.x).c_str(),
                         HexFloat(CubeRootPower(c.x)).c_str(), HexFloat(confirmed.nearest).c_str());
            failed = true;
        }
        if (confirmed.units < best.units) best = confirmed;
    }
    return best;
}

const std::string& NoteOf(const std::vector<Candidate>& kept, double x) {
    static const std::string none;
    for (const Candidate& c : kept) {
        if (c.x == x) return c.note;
    }
    return none;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && std::string(argv[1]) == "--help")) {
        std::printf("usage: %s [COUNT]\n(see the comment at the head of root_hard_cases.cpp)\n",
                    argv[0]);
        return argc == 2 ? 0 : 2;
    }
    const std::uint64_t count = argc == 2 ? std::strtoull(argv[1], nullptr, 10) : 1 << 20;
    const std::uint64_t runLength = count / 32;
    const auto start = std::chrono::steady_clock::now();

    struct Family {
        const char* name;
        Closest closest;
    };
    std::vector<Family> families;

    // Random doubles, drawn as the unit tests' samples are (with another seed).
    std::mt19937_64 random(2024);
    families.push_back({"random doubles, whole range", {}});
    for (std::uint64_t i = 0; i < count; ++i) {
        families.back().closest.Measure(AnyPositiveDouble(random));
    }
    families.push_back({"random doubles, thrust law's range", {}});
    for (std::uint64_t i = 0; i < count; ++i) {
        families.back().closest.Measure(ThrustLawDouble(random));
    }

    for (double from : {0.001, 0.5, 8.0, 1e6, 2.5e7, 1e9, 6.4e10, 1e12}) {
        families.push_back({"", {}});
        Closest& closest = families.back().closest;
        std::uint64_t bits = BitsOf(from);
        for (std::uint64_t i = 0; i < runLength; ++i) closest.Measure(FromBits(bits++));
    }

    // n³ × 8^j for odd n: x = n³ × 2^(3j), from the least positive such double
    // to the largest finite one.
    families.push_back({"odd n^3 x 8^j, n^3 < 2^53", {}});
    for (std::uint64_t n = 1; n * n * n < (std::uint64_t{1} << 53); n += 2) {
        const double cube = static_cast<double>(n * n * n);
        for (int j = -358; j <= 341; ++j) {
            const double x = std::ldexp(cube, 3 * j);
            if (x == 0 || x == INFINITE || std::ldexp(x, -3 * j) != cube) continue;
            families.back().closest.Measure(x, [n, j] {
                return j >= 0 && j <= 20 ? Format("%" PRIu64 "\xC2\xB3", n << j)
                              : Format("%" PRIu64 "\xC2\xB3 \xC3\x97 8^%d", n, j);
            });
        }
    }

    families.push_back({"within 64 units of a power of two", {}});
    std::uint64_t lastMeasured = 0;  // the subnormal powers of two lie closer than 64 units
    for (int k = -1074; k <= 1023; ++k) {
        const std::uint64_t bits = BitsOf(std::ldexp(1.0, k));
        for (std::uint64_t b = bits < 64 ? 1 : bits - 64; b <= bits + 64; ++b) {
            if (b <= lastMeasured || b >= BitsOf(INFINITE)) continue;
            lastMeasured = b;
            const std::int64_t d = static_cast<std::int64_t>(b - bits);
            families.back().closest.Measure(FromBits(b), [k, d] {
                return Format("2^%d %s %lld units", k, d < 0 ? "-" : "+",
                              static_cast<long long>(d < 0 ? -d : d));
            });
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // The families, closest first within each, to standard error.
    std::uint64_t total = 0, exactComparisons = 0;
    std::vector<Candidate> overall, thrustLaw;
    const double runStarts[] = {0.001, 0.5, 8.0, 1e6, 2.5e7, 1e9, 6.4e10, 1e12};
    for (std::size_t f = 0; f < families.size(); ++f) {
        const Family& family = families[f];
        const std::string name = *family.name != '\0'
                                     ? family.name
                                     : Format("run from %.17g", runStarts[f - 2]);
        const Confirmed best = Best(family.closest.all, name.c_str());
        std::fprintf(stderr, "%-36s %10" PRIu64 " values, closest 2^%.1f units: x = %s\n",
                     name.c_str(), family.closest.count, std::log2(best.units),
                     HexFloat(best.x).c_str());
        total += family.closest.count;
        exactComparisons += family.closest.exactComparisons;
        for (const Candidate& c : family.closest.all) overall.push_back(c);
        for (const Candidate& c : family.closest.thrustLaw) thrustLaw.push_back(c);
    }
    std::fprintf(stderr, "%" PRIu64 " values in %.1f s; %" PRIu64
                 " left to the exact comparison\n",
                 total, seconds, exactComparisons);

    const Confirmed closest = Best(overall, "overall");
    const Confirmed inThrustLaw = Best(thrustLaw, "thrust law's range");
    const Confirmed cube = Best(families[families.size() - 2].closest.all, "cubes");
    const std::vector<Candidate>& nearPowers = families.back().closest.all;
    const Confirmed nearPower = Best(nearPowers, "powers of two");
    std::fprintf(stderr, "closest: 2^%.1f units, 2^%.1f times the power\n", std::log2(closest.units),
                 std::log2(closest.relative));
    PrintRow(Format("2^%.1f of a unit in the last place from the midpoint: the closest found.",
                    std::log2(closest.units)),
             "CubeRootPower_ClosestFound", closest);
    PrintRow(Format("2^%.1f units, the closest among the thrust law's values (%.17g).",
                    std::log2(inThrustLaw.units), inThrustLaw.x),
             "CubeRootPower_ClosestInThrustLawRange", inThrustLaw);
    PrintRow(Format("2^%.1f units: the closest scaled perfect cube, %s.", std::log2(cube.units),
                    NoteOf(families[families.size() - 2].closest.all, cube.x).c_str()),
             "CubeRootPower_ClosestScaledCube", cube);
    PrintRow(Format("2^%.1f units: the closest near a power of two, %s.", std::log2(nearPower.units),
                    NoteOf(nearPowers, nearPower.x).c_str()),
             "CubeRootPower_ClosestNearPowerOfTwo", nearPower);
    return failed ? 1 : 0;
}
