// Drives a running kestrova.exe from outside, the way a user or an accessibility
// tool would: windows found by title and process, controls by identifier, text
// read and written with window messages, keys and clicks posted as the window
// system delivers them, or clicks made with the mouse where its way through the
// window system matters. Every wait polls a condition with a time-out.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "text.h"

namespace e2e {

// Default bound of every wait, in milliseconds.
constexpr DWORD WAIT_MS = 10000;

// Polls cond until it is true or timeoutMs has passed; true when cond held.
bool WaitFor(const std::function<bool()>& cond, DWORD timeoutMs = WAIT_MS);

// ---- Text ---------------------------------------------------------------------
// The windows hold UTF-16; what is read from them is handed out as UTF-8
// (Utf8 in text.h), the text GoogleTest and the consoles print as it is.

// Well-formed UTF-8 as the UTF-16 of the window system's calls.
std::wstring Utf16(std::string_view text);

// ---- Reading windows of any process -------------------------------------------

std::string ClassOf(HWND hwnd);
std::string TextOf(HWND hwnd);  // WM_GETTEXTLENGTH + WM_GETTEXT
LONG StyleOf(HWND hwnd);
LONG ExStyleOf(HWND hwnd);
int IdOf(HWND hwnd);
RECT ClientRectIn(HWND hwnd, HWND parent);  // window rect in parent's client coordinates
std::vector<HWND> Children(HWND parent);    // direct children, in z (creation) order
std::vector<HWND> TopLevelWindows(DWORD pid);

// Combo boxes.
std::vector<std::string> ListItems(HWND combo);   // CB_GETCOUNT + CB_GETLBTEXT
int CurSel(HWND combo);                           // CB_GETCURSEL
HWND EditOf(HWND combo);                          // the edit child of a CBS_DROPDOWN

// Keyboard focus of the thread that owns hwnd (GetGUIThreadInfo).
HWND FocusOf(HWND anyWindowOfThread);
// Describes a window for failure messages: class, id and text.
std::string Describe(HWND hwnd);

// ---- Message boxes ------------------------------------------------------------

// The identifier of a message box's text static (IDC_STATIC, -1, as a WORD).
constexpr int BOX_TEXT_ID = 0xFFFF;

struct MessageBoxInfo {
    HWND hwnd = nullptr;
    HWND owner = nullptr;
    std::string title;
    std::string text;             // the static BOX_TEXT_ID
    std::vector<int> buttons;     // identifiers of the visible buttons, left to right
    int defaultButton = 0;        // DM_GETDEFID
    std::string icon;             // "warning", "error", "information", "question",
                                  // "other" (an unknown image) or "" (none)
    bool ownerEnabled = true;     // IsWindowEnabled(owner) while the box is open
};
std::string Describe(const MessageBoxInfo& box);

// A visible message box of the process owned by owner: a "#32770" window with at
// least one visible push button and a text static BOX_TEXT_ID.
HWND FindMessageBox(DWORD pid, HWND owner);
MessageBoxInfo ReadMessageBox(HWND box);
// Tells which standard icon an SS_ICON static shows, by comparing its pixels on
// the screen with the system icons drawn here: icon handles of another process
// cannot be read. Polls until the image matches one, up to timeoutMs.
std::string IconShown(HWND iconStatic, DWORD timeoutMs = 3000);
// Presses a button of the box (BM_CLICK) and waits until the box is gone.
bool AnswerMessageBox(HWND box, int buttonId);

// ---- The program under test ---------------------------------------------------

class App {
public:
    App() = default;
    ~App() { End(); }
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Starts the program and waits for its visible main window "Kestrova".
    bool Launch(const std::wstring& exe, std::string* error);
    // Terminates the process if it is still running and lets it go.
    void End();

    HWND Main() const { return main_; }
    DWORD Pid() const { return pi_.dwProcessId; }
    HANDLE Process() const { return pi_.hProcess; }
    HWND Item(int id) const { return GetDlgItem(main_, id); }

    bool Running() const;
    // Waits for the process to end; stores its exit code.
    bool WaitExit(DWORD* exitCode, DWORD timeoutMs = WAIT_MS) const;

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
    bool ExpectBox(MessageBoxInfo* info, int buttonId, std::string* error,
                   DWORD timeoutMs = WAIT_MS) const;

    // Sends msg to hwnd from a helper thread and answers every message box the
    // program opens meanwhile with answerId, recording them in order. Returns
    // false (with a reason) if the send did not finish in time.
    bool SendAnsweringBoxes(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp,
                            std::vector<MessageBoxInfo>* boxes, std::string* error,
                            int answerId = IDOK, DWORD timeoutMs = 30000) const;
    // Presses a push button of the main window (BM_CLICK) the same way.
    bool Click(int id, std::vector<MessageBoxInfo>* boxes, std::string* error,
               int answerId = IDOK) const;
    // Returns once every message posted to the program's thread before the call
    // has been handled: posts a harmless, observable message and waits for its
    // effect, several rounds so that messages posted while handling are covered.
    bool Drain(int rounds = 3) const;

    // Posts a menu command that opens a window (help, about) without waiting for
    // it to return, and waits for a new visible window with that title.
    HWND PostCommandOpening(int commandId, const std::string& title) const;
    // Waits for a new visible window with that title after something else
    // (keys, a click) was done to open it; known lists the windows before.
    HWND WaitNewWindow(const std::string& title, const std::vector<HWND>& known) const;

    // Windows of this process by title, visible ones only.
    std::vector<HWND> WindowsTitled(const std::string& title) const;

private:
    PROCESS_INFORMATION pi_{};
    HWND main_ = nullptr;
    mutable int drainCounter_ = 0;
};

// ---- For the programs that drive kestrova.exe -----------------------------------

// Host paths as Wine sees them: the host root is drive Z:.
std::wstring WindowsPath(std::wstring path);
// A steady clock in milliseconds, for timings.
double NowMs();
// The q-quantile (0.5: the median) of values; 0 when there are none.
double Quantile(std::vector<double> values, double q);

// ---- Input --------------------------------------------------------------------
// Keys and clicks posted to the window that would receive them test the
// program's reaction; a click whose way through the window system matters
// (which window is under the point, what part of it) is made as mouse input.

// Posts a key press (WM_KEYDOWN + WM_KEYUP) to a window; with alt, the system
// key messages that Alt+key produces (WM_SYSKEYDOWN with the context bit).
void PostKey(HWND hwnd, WORD vk, bool alt = false);
// Posts a system key press (WM_SYSKEYDOWN + WM_SYSKEYUP) as F10 produces it.
void PostSysKey(HWND hwnd, WORD vk);
// Mouse press at a point in hwnd's client area, as posted client messages.
void PostClick(HWND hwnd, int x, int y, bool right = false);

// Moves the mouse cursor to a screen point and waits until it is there.
bool MoveCursorTo(POINT screen);
// A press and release of the left (or right) mouse button at a screen point,
// as synthesized input (SendInput): the window system hit-tests the point and
// delivers the messages itself. Never the second half of a double click. True
// once the cursor is seen at the point, within the bound of every wait.
bool ClickAtScreen(POINT screen, bool right = false);

// What a window says lies at a screen point (WM_NCHITTEST): HTCLIENT, HTCLOSE, ...
LRESULT HitTest(HWND hwnd, POINT screen);
// The screen rectangle of a window's close box, found by asking the window what
// lies under points of its title bar (WM_NCHITTEST); false if there is none.
bool CloseBoxRect(HWND hwnd, RECT* screen);
// The centre of a window on the screen.
POINT CentreOf(HWND hwnd);

// ---- Screenshots --------------------------------------------------------------

// Repaints a window and its children now (WM_PAINT sent, not queued), so that
// the screen shows its current state.
void RepaintNow(HWND hwnd);
// Saves the screen area of a window as a 24-bit BMP file.
bool SaveWindowBmp(HWND hwnd, const std::wstring& path);

}  // namespace e2e
