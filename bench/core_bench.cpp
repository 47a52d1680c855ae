// The calculation core's own time for one calculation on the in-memory form,
// against the bare arithmetic of the same calculation.
#include <benchmark/benchmark.h>

#include "calculate.h"
#include "memory_form.h"
#include "propeller_math.h"
#include "resource.h"

namespace {

// Metric, 2 blades, 3 cells, pitch 120, diameter 250, rpm 8000: the slipstream
// speed, the thrust and the four results are written. The same texts every time,
// so the history lists stop growing after the first calculation.
void CalculateOnMemoryForm(benchmark::State& state) {
    MemoryForm form;
    form.Select(IDC_UNIT, 0);
    form.Select(IDC_BLADES, 0);
    form.Select(IDC_CELLS, 2);
    for (auto _ : state) {
        form.Type(IDC_PITCH, u"120");
        form.Type(IDC_DIAMETER, u"250");
        form.Type(IDC_RPM, u"8000");
        form.Type(IDC_THRUST, u"");
        form.Type(IDC_SLIPSTREAM, u"");
        bool solved = Calculate(form);
        benchmark::DoNotOptimize(solved);
    }
}
BENCHMARK(CalculateOnMemoryForm);

// The same numbers through the pure functions alone.
void BareArithmetic(benchmark::State& state) {
    double pitch = 120, diameter = 250, rpm = 8000;
    int blades = 2, cells = 3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pitch);
        benchmark::DoNotOptimize(diameter);
        benchmark::DoNotOptimize(rpm);
        benchmark::DoNotOptimize(blades);
        benchmark::DoNotOptimize(cells);
        double speed = SlipstreamSpeed(pitch, rpm);
        double thrust = ThrustFromLaw(pitch, diameter, rpm, blades);
        double torque = Torque(pitch, diameter, rpm);
        double output = OutputPower(torque, rpm);
        double required = RequiredPower(output);
        double current = Current(required, cells);
        benchmark::DoNotOptimize(speed);
        benchmark::DoNotOptimize(thrust);
        benchmark::DoNotOptimize(current);
    }
}
BENCHMARK(BareArithmetic);

// The thrust law solved for rpm (a square root) or for diameter (a cube-root
// power) from pitch and the other known factor, over thrusts that change every
// call, as a user's entries would.
using Inversion = double (*)(double thrust, double pitch, double known, int blades);

void ThrustLawInversion(benchmark::State& state, Inversion inversion, double known) {
    constexpr double THRUSTS[] = {812.5,    1914029.8416324605, 3.5,       44107.25,
                                  9.81e7,   0.0625,             1234.5678, 6.02e11};
    double pitch = 120;
    int blades = 2;
    unsigned i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pitch);
        double solved = inversion(THRUSTS[i++ % 8], pitch, known, blades);
        benchmark::DoNotOptimize(solved);
    }
}
BENCHMARK_CAPTURE(ThrustLawInversion, RpmFromThrust, RpmFromThrust, 250.0);
BENCHMARK_CAPTURE(ThrustLawInversion, DiameterFromThrust, DiameterFromThrust, 8000.0);

}  // namespace

BENCHMARK_MAIN();
