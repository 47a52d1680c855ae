// Cross-build check: one fixed table of calculations run through the calculation
// core on an in-memory form, every text it writes printed one line a case. The
// program is built natively with GCC and with clang, and for 64-bit and 32-bit
// Windows; scripts/crosscheck compares the four outputs, which must be identical.
//
// The table: the unit tests' worked examples, then generated calculations over the
// whole input range (zero, tiny, ordinary, huge and full-length entries; every
// blank pattern; both units; every blade and cell selection and none), then the
// functions the arithmetic leans on, bit for bit: the square root and the
// cube-root power of the thrust law's inversions, and strtod as the entry reader
// calls it. Every random draw is made into a named variable, one statement after
// another, so that every compiler draws the same table (the operands of one
// expression may be evaluated in any order).
//
//   crosscheck [CALCULATIONS]   (default 20000; the generator's seed is fixed)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "calculate.h"
#include "calculator_form.h"
#include "memory_form.h"
#include "propeller_math.h"
#include "random.h"
#include "root_power.h"
#include "text.h"
#include "worked_examples.h"

namespace {

constexpr int MAX_ENTRY = TEXT_BUFFER_SIZE - 1;

// Every table starts from the same seed: the same texts on every build.
constexpr std::uint64_t SEED = 20260101;

std::string Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

void Emit(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

struct Calculation {
    int unit, blades, cells;
    std::u16string typed[5];
};

// The inputs, then every entry and result text and every message afterwards.
void RunCalculation(const std::string& label, const Calculation& c) {
    MemoryForm form;
    form.Select(IDC_UNIT, c.unit);
    form.Select(IDC_BLADES, c.blades);
    form.Select(IDC_CELLS, c.cells);
    std::string line = label + " " + std::to_string(c.unit) + " " + std::to_string(c.blades) +
                       " " + std::to_string(c.cells);
    for (int i = 0; i < 5; ++i) {
        form.Type(ENTRY_IDS[i], c.typed[i]);
        line += " [" + Utf8(c.typed[i]) + "]";
    }
    line += Calculate(form) ? " =>" : " refused";
    for (int id : ENTRY_IDS) line += " " + Utf8(form.Text(id));
    for (int id : RESULT_IDS) line += " " + Utf8(form.Text(id));
    for (const Box& box : form.messages) line += " !" + Utf8(box.text);
    Emit(line);
}

void RunWorkedExamples() {
    for (const WorkedCase& example : WORKED_EXAMPLES) {
        Calculation c{example.unit, example.blades, example.cells, {}};
        for (int i = 0; i < 5; ++i) c.typed[i] = example.typed[i];
        RunCalculation(example.name, c);
    }
    // Metric, 2 blades, 3 cells: the square root of 4^24 (1 - 2^-53), just below a
    // midpoint, gives 16777215999.999998 rpm (not 16777216000), and an output
    // power of 2116343511.866188.
    RunCalculation("rpm-below-midpoint",
                   {0, 0, 2, {u"1", u"1", u"", u"1914029.8416324605", u""}});
}

std::u16string Digits(SplitMix64& random, int count) {
    std::u16string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char16_t>(u'0' + random.Below(10));
    return digits;
}

// Plain decimal text accepted by the entries, of a random magnitude class.
std::u16string NumberText(SplitMix64& random) {
    switch (random.Below(8)) {
        case 0: {  // zero, written several ways
            const int zeros = 1 + random.Below(3);
            const bool point = random.Below(2) != 0;
            return std::u16string(zeros, u'0') + (point ? u".0" : u"");
        }
        case 1: {  // tiny: up to the full entry length of leading zeros
            const int zeros = random.Below(MAX_ENTRY - 12);
            const int length = 1 + random.Below(9);
            const std::u16string digits = Digits(random, length);
            return u"0." + std::u16string(zeros, u'0') + digits;
        }
        case 2: {  // huge whole numbers, up to the full entry length
            const int length = random.Below(MAX_ENTRY);
            return u"9" + Digits(random, length);
        }
        case 3: {  // large: results that overflow, or need the exponent form
            const int length = 20 + random.Below(140);
            return Digits(random, length);
        }
        case 4: {  // many significant digits on both sides of the point
            const int wholeLength = 1 + random.Below(20);
            const std::u16string whole = Digits(random, wholeLength);
            const int fractionLength = 1 + random.Below(30);
            const std::u16string fraction = Digits(random, fractionLength);
            return whole + u"." + fraction;
        }
        default: {  // what a pilot types
            const int wholeLength = 1 + random.Below(5);
            const std::u16string whole = Digits(random, wholeLength);
            if (random.Below(2) == 0) return whole;
            const int fractionLength = 1 + random.Below(3);
            return whole + u"." + Digits(random, fractionLength);
        }
    }
}

// Selections: mostly valid, sometimes none (LIST_NONE), to reach every message.
int Selection(SplitMix64& random, int items) {
    return random.Below(20) == 0 ? LIST_NONE : random.Below(items);
}

void RunGeneratedCalculations(int count) {
    SplitMix64 random(SEED);
    for (int n = 0; n < count; ++n) {
        const int unit = Selection(random, 2);
        const int blades = Selection(random, 3);
        const int cells = Selection(random, 6);
        Calculation c{unit, blades, cells, {}};
        const int blank = n % 32;  // every blank pattern in turn
        for (int i = 0; i < 5; ++i) {
            if (!(blank >> i & 1)) c.typed[i] = NumberText(random);
        }
        RunCalculation("g" + std::to_string(n), c);
    }
}

// A positive double from random bits over the whole exponent range. A NaN is made
// quiet: arithmetic never yields a signalling one, and the x87 unit quiets it.
double RandomPositive(SplitMix64& random) {
    std::uint64_t bits = random.Next() & 0x7FFFFFFFFFFFFFFFu;
    if ((bits >> 52) == 0x7FF) bits |= 0x0008000000000000u;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void EmitRoots(double x) {
    Emit("root " + Bits(x) + " " + Bits(SquareRoot(x)) + " " + Bits(CubeRootPower(x)));
}

// The roots as the thrust law's inversions take them: of every magnitude, and a
// few special values.
void RunRoots(int count) {
    const double special[] = {0.0, 1.0, 2.0, 8.0, 1e-310, 1e308, HUGE_VAL, std::nan("")};
    for (double x : special) EmitRoots(x);
    SplitMix64 random(SEED);
    for (int n = 0; n < count; ++n) {
        EmitRoots(RandomPositive(random));
        const std::uint64_t bits = random.Next();
        const int shift = random.Below(64);
        EmitRoots(static_cast<double>(bits >> shift));  // whole numbers
    }
}

// strtod as the entry reader calls it, on the same kind of text users type.
void RunStrtod(int count) {
    SplitMix64 random(SEED);
    for (int n = 0; n < count; ++n) {
        const std::string text = Utf8(NumberText(random));
        Emit("strtod " + text + " " + Bits(std::strtod(text.c_str(), nullptr)));
    }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // "\n" stays one byte, as on Linux
#endif
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    RunWorkedExamples();
    RunGeneratedCalculations(count);
    RunRoots(count);
    RunStrtod(count);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
