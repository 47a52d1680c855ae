/*
 * Runs a program under test from outside through the Win32 API. App launches it and finds its main
 * window by title. It sets or types entry texts, picks list items, clicks buttons, answers the
 * message boxes that appear, and ends the process, describing crashes by their exit code. A send
 * that may open a modal box runs on a thread of its own while the caller finds and answers boxes.
 * Threads still waiting are kept in sending_ until End closes them. Drain and WaitNewWindow let a
 * test wait until the program has handled what it was sent.
 */
#include "app.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "resource.h"
#include "text.h"

namespace e2e {

// Returns an empty string for an exit code that does not look like a crash. For example,
// 0xC0000005 gives "exception " plus its Hex text and "(access violation)". Any unlisted code at
// or above 0x80000000 is named "unhandled exception".
std::string CrashOf(DWORD exitCode) {
    // The C runtime's abort() ends a process with exit code 3.
    if (exitCode == 3) return "exit code 3, that of abort()";
    // Exit codes from an unhandled exception are its NTSTATUS, warning or error.
    if (exitCode < 0x80000000u) return "";
    struct Named {
        DWORD code;
        const char* name;
    };
    static const Named NAMES[] = {
        {0x80000003u, "breakpoint"},          {0xC0000005u, "access violation"},
        {0xC000001Du, "illegal instruction"}, {0xC0000094u, "integer division by zero"},
        {0xC00000FDu, "stack overflow"},      {0xC0000374u, "heap corruption"},
        {0xC0000409u, "stack buffer overrun"},
    };
    std::string name = "unhandled exception";
    for (const Named& named : NAMES)
        if (named.code == exitCode) name = named.name;
    return "exception " + Hex(exitCode) + " (" + name + ")";
}

namespace {

// The outcome of a send made by a thread of its own (StartThread), shared with
// the caller as long as it waits.
struct SendOutcome {
    // Whether TrySend reported success, and the last error just after it (0 when none was set).
    bool sent = false;
    DWORD error = 0;
};

// Whole seconds, truncated: 1500 ms gives "1 s".
std::string Seconds(DWORD ms) { return std::to_string(ms / 1000) + " s"; }

}  // namespace

// Terminates a still-running process, closes its handles, and then waits up to SEND_MS for each
// leftover sending thread. It returns the first problem met, or an empty string. Launch calls it
// first, so one App drives at most one process.
std::string App::End() {
    std::string problem;
    if (pi_.hProcess) {
        if (Running()) {
            if (!TerminateProcess(pi_.hProcess, 1))
                problem = "TerminateProcess failed with error " + std::to_string(GetLastError());
            else if (WaitForSingleObject(pi_.hProcess, WAIT_MS) != WAIT_OBJECT_0)
                problem = "the program was still running " + Seconds(WAIT_MS) +
                          " after TerminateProcess";
        }
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
        // Cleared so that Running, Crash and the next Launch see no process.
        pi_ = {};
        main_ = nullptr;
    }
    // A send to a process that has ended returns at once.
    for (HANDLE thread : sending_) {
        // Only the first problem is kept, and each handle is closed even when its wait timed out.
        if (WaitForSingleObject(thread, SEND_MS) != WAIT_OBJECT_0 && problem.empty())
            problem = "a thread sending to the program was still waiting " + Seconds(SEND_MS) +
                      " after the program ended";
        CloseHandle(thread);
    }
    sending_.clear();
    return problem;
}

// Runs the executable with its quoted path as the whole command line. It then polls every pollMs,
// up to START_MS, for a visible top-level window of that process with exactly this title. On
// failure, error says whether the process still runs or how it ended, and lists its windows.
bool App::Launch(const std::wstring& exe, std::string* error, const std::string& title,
                 DWORD pollMs) {
    const std::string left = End();
    if (!left.empty()) {
        *error = "ending the program started before: " + left;
        return false;
    }
    STARTUPINFOW si{};
    si.cb = sizeof si;
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &si, &pi_)) {
        *error = "CreateProcessW failed for " + Utf8(Utf16View(exe)) + ", error " +
                 std::to_string(GetLastError());
        return false;
    }
    bool found = WaitFor(
        [&] {
            for (HWND hwnd : TopLevelWindows(pi_.dwProcessId)) {
                if (IsWindowVisible(hwnd) && TitleOf(hwnd) == title) {
                    main_ = hwnd;
                    return true;
                }
            }
            // An exited process ends the wait early with found true and main_ still null, which
            // the check below also catches.
            return !Running();
        },
        START_MS, pollMs);
    if (!found || !main_) {
        std::ostringstream out;
        out << "no visible window titled \"" << title << "\" appeared within " << Seconds(START_MS)
            << "; process ";
        DWORD code = 0;
        // If the exit code cannot be read, nothing follows "process " before the window list.
        if (Running())
            out << "running";
        else if (GetExitCodeProcess(pi_.hProcess, &code))
            out << "ended with " << (CrashOf(code).empty() ? "exit code " + std::to_string(code)
                                                           : CrashOf(code));
        out << "; its windows:";
        for (HWND hwnd : TopLevelWindows(pi_.dwProcessId)) out << " [" << Describe(hwnd) << "]";
        *error = out.str();
        return false;
    }
    return true;
}

// False with no process; a zero-length wait that times out means the process has not ended.
bool App::Running() const {
    return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT;
}

// Needs a started process. Returns false if it has not ended within timeoutMs or its exit code
// cannot be read.
bool App::WaitExit(DWORD* exitCode, DWORD timeoutMs) const {
    if (WaitForSingleObject(pi_.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
    return GetExitCodeProcess(pi_.hProcess, exitCode) != 0;
}

// Empty when there is no process, when it runs without a debugger holding it, or when its exit
// code is not a crash.
std::string App::Crash() const {
    if (!pi_.hProcess) return "";
    if (Running()) {
        // An unhandled exception starts the debugger set up for the system, if
        // any, which holds the process stopped.
        BOOL debugged = FALSE;
        if (CheckRemoteDebuggerPresent(pi_.hProcess, &debugged) && debugged)
            return "held by a debugger, which an unhandled exception starts";
        return "";
    }
    DWORD code = 0;
    return GetExitCodeProcess(pi_.hProcess, &code) ? CrashOf(code) : "";
}

void App::SetText(int id, std::u16string_view text) const {
    // WM_SETTEXT needs a null-terminated string, so the view is copied; char16_t and wchar_t are
    // both UTF-16 units on Windows.
    const std::wstring terminated(text.begin(), text.end());
    HWND item = Item(id);
    const LRESULT answer = Send(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(terminated.c_str()));
    if (answer != TRUE)
        Fail(MessageName(WM_SETTEXT), item,
             "refused " + std::to_string(text.size()) + " characters, answering " +
                 std::to_string(answer));
}

void App::Type(int id, std::u16string_view text) const {
    HWND edit = EditOf(Item(id));
    // One WM_CHAR per UTF-16 unit, with a repeat count of 1, so the edit handles each unit as a
    // keystroke rather than taking the whole text at once as SetText does.
    for (char16_t unit : text) Send(edit, WM_CHAR, unit, 1);
}

void App::Pick(int id, int index) const {
    HWND combo = Item(id);
    const LRESULT answer = Send(combo, CB_SETCURSEL, static_cast<WPARAM>(index));
    // CB_ERR is also the answer for index -1, which clears the selection.
    if (index >= 0 && answer != index)
        Fail(MessageName(CB_SETCURSEL), combo,
             "selecting item " + std::to_string(index) + " answered " + std::to_string(answer));
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's pick would raise is
    // sent by hand.
    Send(main_, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// Waits up to timeoutMs for a box, records its contents in info, and presses buttonId; error says
// which step failed.
bool App::ExpectBox(MessageBoxInfo* info, int buttonId, std::string* error,
                    DWORD timeoutMs) const {
    HWND box = nullptr;
    if (!WaitFor([&] { return (box = FindBox()) != nullptr; }, timeoutMs)) {
        *error = "no message box appeared within " + Seconds(timeoutMs);
        return false;
    }
    *info = ReadMessageBox(box);
    if (!AnswerMessageBox(box, buttonId)) {
        *error = "could not answer " + Describe(*info) + " with button " + std::to_string(buttonId);
        return false;
    }
    return true;
}

// The send runs on its own thread, bounded by timeoutMs. Meanwhile this thread polls every 10 ms,
// reads each box found, records it in boxes when given, and answers it with answerId. This lets a
// send that opens modal boxes complete.
bool App::SendAnsweringBoxes(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp,
                             std::vector<MessageBoxInfo>* boxes, std::string* error,
                             int answerId, DWORD timeoutMs) const {
    // Described only on failure: the description itself asks the window.
    auto what = [&] { return MessageName(msg) + " to " + Describe(hwnd); };
    // lp is no pointer: the caller may be gone before the send is made.
    auto outcome = std::make_shared<SendOutcome>();
    HANDLE thread = StartThread([outcome, hwnd, msg, wp, lp, timeoutMs] {
        SetLastError(0);
        LRESULT answer = 0;
        outcome->sent = TrySend(hwnd, msg, wp, lp, timeoutMs, &answer);
        outcome->error = GetLastError();
    });
    if (!thread) {
        *error = "CreateThread failed with error " + std::to_string(GetLastError());
        return false;
    }
    // The thread's send ends at its own bound; this waits a little longer for it.
    const ULONGLONG end = GetTickCount64() + timeoutMs + 5000;
    bool ok = true;
    try {
        while (ok && WaitForSingleObject(thread, 10) == WAIT_TIMEOUT) {
            if (GetTickCount64() > end) {
                *error = what() + ": the program was still handling it after " + Seconds(timeoutMs);
                ok = false;
                break;
            }
            HWND box = FindBox();
            if (!box) continue;
            MessageBoxInfo info = ReadMessageBox(box);
            if (boxes) boxes->push_back(info);
            if (!AnswerMessageBox(box, answerId)) {
                *error = what() + ": could not answer " + Describe(info) + " with button " +
                         std::to_string(answerId);
                ok = false;
            }
        }
    } catch (...) {
        // The thread may still be sending and writing to the outcome, so its handle is kept rather
        // than closed.
        sending_.push_back(thread);  // End waits for it
        throw;
    }
    if (!ok) {
        // The thread may still be inside its send; End waits for it once the program has ended.
        sending_.push_back(thread);
        return false;
    }
    CloseHandle(thread);
    // An error of 0 or ERROR_TIMEOUT is reported as no answer within the bound; anything else as a
    // failure code.
    if (!outcome->sent) {
        *error = what() + ": " +
                 (outcome->error == ERROR_TIMEOUT || outcome->error == 0
                      ? "not answered within " + Seconds(timeoutMs)
                      : "failed with error " + std::to_string(outcome->error));
        return false;
    }
    return true;
}

bool App::Click(int id, std::vector<MessageBoxInfo>* boxes, std::string* error,
                int answerId) const {
    HWND button = Item(id);
    if (!button) {
        *error = "no control " + std::to_string(id);
        return false;
    }
    return SendAnsweringBoxes(button, BM_CLICK, 0, 0, boxes, error, answerId);
}

// Each round posts a new limit and waits until reading it back returns it. Returns false if a
// round's wait ends without a match.
bool App::Drain(int rounds) const {
    // The torque result is read-only, so its typing limit is never used by the
    // program: changing it is invisible, and reading it back proves that the
    // posted message, and all posted before it, have been handled.
    HWND marker = Item(IDC_TORQUE);
    for (int round = 0; round < rounds; ++round) {
        // Cycles through 20000 to 20999, so each round's limit differs from the one before and a
        // stale read-back cannot match.
        WPARAM limit = 20000 + static_cast<WPARAM>(++drainCounter_ % 1000);
        Post(marker, EM_SETLIMITTEXT, limit, 0);
        if (!WaitFor([&] { return static_cast<WPARAM>(Send(marker, EM_GETLIMITTEXT)) == limit; }))
            return false;
    }
    return true;
}

HWND App::PostCommandOpening(int commandId, const std::string& title) const {
    // Windows with this title that are already open are listed before the post, so only a window
    // opened by the command counts as new.
    std::vector<HWND> known = WindowsTitled(title);
    Post(main_, WM_COMMAND, MAKEWPARAM(commandId, 0), 0);
    return WaitNewWindow(title, known);
}

HWND App::WaitNewWindow(const std::string& title, const std::vector<HWND>& known) const {
    HWND found = nullptr;
    const bool appeared = WaitFor([&] {
        for (HWND hwnd : WindowsTitled(title))
            if (std::find(known.begin(), known.end(), hwnd) == known.end()) found = hwnd;
        return found != nullptr;
    });
    if (!appeared) return nullptr;
    // Answered once the window's thread is back at its message loop: the window
    // is set up, its focus given, as when a user first sees it.
    Send(found, WM_NULL);
    return found;
}

std::vector<HWND> App::WindowsTitled(const std::string& title) const {
    std::vector<HWND> out;
    // Only visible windows whose title matches exactly, as in Launch.
    for (HWND hwnd : TopLevelWindows(Pid()))
        if (IsWindowVisible(hwnd) && TitleOf(hwnd) == title) out.push_back(hwnd);
    return out;
}

// Puts a path starting with '/' on drive Z: and turns every '/' into '\'. For example,
// "/tmp/a.exe" gives "Z:\tmp\a.exe"; any other path only has its slashes flipped.
std::wstring WindowsPath(std::wstring path) {
    if (!path.empty() && path[0] == L'/') path = L"Z:" + path;
    for (wchar_t& ch : path)
        if (ch == L'/') ch = L'\\';
    return path;
}

}  // namespace e2e
