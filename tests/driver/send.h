// Messages to the windows of another process, checked: a message that is not
// delivered, or not answered in time, is an error of the driver call that sent
// it, thrown as DriverError with the message and the window named. A test
// fails with that text (GoogleTest reports an exception thrown in a test as a
// failure of that test); the soak test and the benchmark report it and stop.
#pragma once

#include <windows.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace e2e {

// Bound of one message sent to another process, in milliseconds. It is sized
// for the slowest place the program runs: 32-bit Wine emulated on a busy
// machine, where a 5,000-character WM_SETTEXT takes seconds. A bound only costs
// time when something is wrong.
constexpr DWORD SEND_MS = 60000;

// A driver call that could not do its part: what it sent, to which window, and why.
class DriverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The name of a window message, for error messages: "WM_SETTEXT", or its number.
std::string MessageName(UINT msg);

// Sends msg to hwnd and returns the window's answer; throws DriverError if the
// window does not exist or does not answer within timeoutMs.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wp = 0, LPARAM lp = 0, DWORD timeoutMs = SEND_MS);
// The same without throwing, for descriptions made while something already
// failed: false if the window did not answer within timeoutMs.
bool TrySend(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, DWORD timeoutMs, LRESULT* answer);
// Posts msg to hwnd; throws DriverError if hwnd is no window (a message posted
// to no window would go to this thread's own queue) or the post fails.
void Post(HWND hwnd, UINT msg, WPARAM wp = 0, LPARAM lp = 0);
// Posts msg to hwnd; false if hwnd is no window (any more), DriverError if a
// window refuses it.
bool PostUnlessGone(HWND hwnd, UINT msg, WPARAM wp = 0, LPARAM lp = 0);

// Starts call on a thread of its own, for a call to the program that has no
// bound of its own: the caller waits for the thread as long as it chooses.
// nullptr (GetLastError says why) if no thread could be made. call holds only
// values and shared_ptr: a caller that stops waiting leaves it to the thread.
HANDLE StartThread(std::function<void()> call);

// Throws DriverError saying that what was done to hwnd failed, and why.
[[noreturn]] void Fail(const std::string& what, HWND hwnd, const std::string& why);

}  // namespace e2e
