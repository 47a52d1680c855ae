// Waiting for something to happen in another process, and timing it.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace e2e {

// Default bound of every wait, in milliseconds: long enough for 32-bit Wine
// emulated on a busy machine. A bound only costs time when something is wrong.
constexpr DWORD WAIT_MS = 60000;

// Default interval of polling, in milliseconds: short beside what a test waits
// for, long enough to leave the processor to the program. A timing polls at a
// finer one.
constexpr DWORD POLL_MS = 15;

// Polls cond every pollMs until it is true or timeoutMs has passed; true when
// cond held. The caller checks the result: a wait that ran out is a failure to
// report.
[[nodiscard]] bool WaitFor(const std::function<bool()>& cond, DWORD timeoutMs = WAIT_MS,
                           DWORD pollMs = POLL_MS);

// A steady clock in milliseconds, for timings.
double NowMs();
// The q-quantile (0.5: the median) of values; 0 when there are none.
double Quantile(std::vector<double> values, double q);

}  // namespace e2e
