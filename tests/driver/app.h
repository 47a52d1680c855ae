// The program under test: started, driven through its main window's controls
// and message boxes, and ended. Every call that sends to the program throws
// DriverError when it gets no answer (send.h).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "boxes.h"
#include "inspect.h"
#include "send.h"
#include "timing.h"

namespace e2e {

// Bound of a start, to the main window shown: twice that of a wait, as a
// 32-bit program started under emulation loads every DLL through it.
constexpr DWORD START_MS = 2 * WAIT_MS;

// How a process that has ended did so, if by a crash: "exception 0xc000001d
// (illegal instruction)"; "" for an ordinary exit code.
std::string CrashOf(DWORD exitCode);

class App {
public:
    App() = default;
    // Ends the program as End does; what End would report is lost here, so
    // whoever can report it calls End first.
    ~App() { End(); }
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Starts the program and waits for its visible main window, titled
    // "Kestrova" or as the benchmark's other programs title theirs, looking for
    // it every pollMs.
    [[nodiscard]] bool Launch(const std::wstring& exe, std::string* error,
                              const std::string& title = "Kestrova", DWORD pollMs = POLL_MS);
    // Terminates the process if it is still running, waits for it and for the
    // threads still sending to it, and lets them go. "" or what went wrong.
    std::string End();

    HWND Main() const { return main_; }
    DWORD Pid() const { return pi_.dwProcessId; }
    HANDLE Process() const { return pi_.hProcess; }
    HWND Item(int id) const { return GetDlgItem(main_, id); }

    bool Running() const;
    // Waits for the process to end; stores its exit code.
    [[nodiscard]] bool WaitExit(DWORD* exitCode, DWORD timeoutMs = WAIT_MS) const;
    // How the process ended if it crashed (CrashOf), or that a debugger holds
    // it; "" while it runs or after an ordinary exit.
    std::string Crash() const;

    // Entries and results. Text is put in as UTF-16, any sequence of code units.
    std::string Text(int id) const { return TextOf(Item(id)); }
    void SetText(int id, std::u16string_view text) const;  // WM_SETTEXT
    void Type(int id, std::u16string_view text) const;     // WM_CHAR to the edit child
    std::vector<std::string> Items(int id) const { return ListItems(Item(id)); }
    int Selected(int id) const { return CurSel(Item(id)); }
    // A user's pick of a list item: CB_SETCURSEL, then the CBN_SELCHANGE
    // notification to the dialog as the combo box sends it.
    void Pick(int id, int index) const;

    // Message boxes shown by this program.
    HWND FindBox() const { return FindMessageBox(Pid(), main_); }
    // Waits for a message box, reads it and answers it with buttonId.
    [[nodiscard]] bool ExpectBox(MessageBoxInfo* info, int buttonId, std::string* error,
                                 DWORD timeoutMs = WAIT_MS) const;

    // Sends msg to hwnd from a thread of its own and answers every message box
    // the program opens meanwhile with answerId, recording them in order.
    // Returns false (with a reason) if the send did not finish in time; the
    // thread then finishes on its own, and End waits for it.
    [[nodiscard]] bool SendAnsweringBoxes(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp,
                                          std::vector<MessageBoxInfo>* boxes, std::string* error,
                                          int answerId = IDOK, DWORD timeoutMs = SEND_MS) const;
    // Presses a push button of the main window (BM_CLICK) the same way.
    [[nodiscard]] bool Click(int id, std::vector<MessageBoxInfo>* boxes, std::string* error,
                             int answerId = IDOK) const;
    // Returns once every message posted to the program's thread before the call
    // has been handled: posts a harmless, observable message and waits for its
    // effect, several rounds so that messages posted while handling are covered.
    [[nodiscard]] bool Drain(int rounds = 3) const;

    // Posts a menu command that opens a window (help, about) without waiting for
    // it to return, and waits for a new visible window with that title.
    HWND PostCommandOpening(int commandId, const std::string& title) const;
    // Waits for a new visible window with that title after something else
    // (keys, a click) was done to open it, and for its thread to have set it up
    // and come back to its message loop; known lists the windows before.
    HWND WaitNewWindow(const std::string& title, const std::vector<HWND>& known) const;

    // Windows of this process by title, visible ones only.
    std::vector<HWND> WindowsTitled(const std::string& title) const;

private:
    PROCESS_INFORMATION pi_{};
    HWND main_ = nullptr;
    mutable int drainCounter_ = 0;
    // Threads of SendAnsweringBoxes whose send had not finished when it returned.
    mutable std::vector<HANDLE> sending_;
};

// Host paths as Wine sees them: the host root is drive Z:.
std::wstring WindowsPath(std::wstring path);

}  // namespace e2e
