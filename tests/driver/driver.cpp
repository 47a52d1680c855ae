/*
 * Gives the test process its means of driving another Windows program: sends bounded by timeouts,
 * listing and reading windows and combo boxes, finding, reading and answering message boxes, and
 * recognising a box's icon by comparing screen pixels with stock icons drawn off screen. App holds
 * the started process and its main window. Launch fills them, the control and box helpers go
 * through them, and End releases them. Input is posted as window messages or injected with
 * SendInput, screenshots copy screen pixels into a BMP file, and small helpers convert host paths
 * and measure time.
 */
#include "driver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "resource.h"
#include "text.h"

namespace e2e {
namespace {

// A send that gets no answer within this time returns, leaving its result at 0.
constexpr UINT SEND_MS = 5000;  // bound of one cross-process SendMessage

// Returns the window's result, or 0 when the send failed or timed out; ok, when given, tells these
// apart from a genuine 0. SMTO_ABORTIFHUNG returns at once for a program the system already sees
// as hung.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wp = 0, LPARAM lp = 0, bool* ok = nullptr) {
    DWORD_PTR result = 0;
    LRESULT sent = SendMessageTimeoutW(hwnd, msg, wp, lp, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                                       SEND_MS, &result);
    if (ok) *ok = sent != 0;
    return static_cast<LRESULT>(result);
}

struct EnumState {
    DWORD pid;
    std::vector<HWND>* out;
};

// Called by EnumWindows for each top-level window; returning TRUE keeps the enumeration going, so
// every window of the pid is collected.
BOOL CALLBACK CollectTopLevel(HWND hwnd, LPARAM lp) {
    auto* state = reinterpret_cast<EnumState*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == state->pid) state->out->push_back(hwnd);
    return TRUE;
}

// One send handed to SendThread. It lives on the caller's stack, so the caller must not return
// before the thread is done with it; sent is nonzero only once the send was handled in time.
struct SendJob {
    HWND hwnd;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    DWORD timeoutMs;
    LRESULT sent;
};

DWORD WINAPI SendThread(LPVOID param) {
    auto* job = static_cast<SendJob*>(param);
    DWORD_PTR result = 0;
    // Has no SMTO_ABORTIFHUNG, so a program busy in a modal message box is waited on until
    // timeoutMs rather than given up on at once.
    job->sent = SendMessageTimeoutW(job->hwnd, job->msg, job->wp, job->lp, SMTO_NORMAL,
                                    job->timeoutMs, &result);
    return 0;
}


}  // namespace

bool WaitFor(const std::function<bool()>& cond, DWORD timeoutMs) {
    // The condition is checked once more after the deadline, so one that becomes true during the
    // last sleep still counts; with timeoutMs 0 it is tried twice without sleeping.
    ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        if (cond()) return true;
        if (GetTickCount64() >= end) return cond();
        Sleep(15);  // polling interval, not a wait for an outcome
    }
}

std::wstring Utf16(std::string_view text) {
    // Empty input returns at once, since a zero length would make MultiByteToWideChar fail. The
    // first call measures the result in code units, the second fills it.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    std::wstring out(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)),
                     L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), static_cast<int>(out.size()));
    return out;
}

std::string ClassOf(HWND hwnd) {
    wchar_t buffer[256] = {};
    // The zeroed buffer keeps the result terminated, and empty, if the call fails.
    GetClassNameW(hwnd, buffer, 256);
    return Utf8(Utf16View(buffer));
}

std::string TextOf(HWND hwnd) {
    LRESULT length = Send(hwnd, WM_GETTEXTLENGTH);
    // The 64 spare units cover text that grows between the two sends, and zeroing the last unit
    // keeps the buffer terminated even if the window filled it. A failed length send reads as 0,
    // so 64 units are read.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 64, L'\0');
    Send(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    buffer.back() = L'\0';
    return Utf8(Utf16View(buffer.data()));
}

LONG StyleOf(HWND hwnd) { return GetWindowLongW(hwnd, GWL_STYLE); }
LONG ExStyleOf(HWND hwnd) { return GetWindowLongW(hwnd, GWL_EXSTYLE); }
int IdOf(HWND hwnd) { return GetDlgCtrlID(hwnd); }

RECT ClientRectIn(HWND hwnd, HWND parent) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    // Maps both corners of the window's screen rectangle into parent's client coordinates, so left
    // is the control's x within the parent.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> out;
    // Only direct children, in z-order from the top; grandchildren are not included.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        out.push_back(child);
    return out;
}

std::vector<HWND> TopLevelWindows(DWORD pid) {
    std::vector<HWND> out;
    EnumState state{pid, &out};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&state));
    return out;
}

std::vector<std::string> ListItems(HWND combo) {
    std::vector<std::string> items;
    // A failed count send gives 0 and so an empty list.
    LRESULT count = Send(combo, CB_GETCOUNT);
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT length = Send(combo, CB_GETLBTEXTLEN, i);
        // CB_ERR for a bad index is negative; that item is then read into a buffer of spare units
        // only.
        if (length < 0) length = 0;
        std::vector<wchar_t> buffer(static_cast<size_t>(length) + 64, L'\0');
        Send(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer.data()));
        buffer.back() = L'\0';
        items.push_back(Utf8(Utf16View(buffer.data())));
    }
    return items;
}

// CB_ERR when no item is selected, and 0 if the send itself fails, as Send returns then.
int CurSel(HWND combo) { return static_cast<int>(Send(combo, CB_GETCURSEL)); }

// The first child of class Edit, the entry field of an editable combo box; null when the combo has
// none.
HWND EditOf(HWND combo) { return FindWindowExW(combo, nullptr, L"Edit", nullptr); }

HWND FocusOf(HWND anyWindowOfThread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // The focus is that of the window's own thread, not of the whole desktop; null when the
    // thread's state cannot be read.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(anyWindowOfThread, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

std::string Describe(HWND hwnd) {
    // Checked in this order so that a null or destroyed handle is named rather than sent to.
    if (!hwnd) return "(no window)";
    if (!IsWindow(hwnd)) return "(destroyed window)";
    std::ostringstream out;
    out << ClassOf(hwnd) << " id " << IdOf(hwnd) << " \"" << TextOf(hwnd)
        << "\" style " << Hex(static_cast<unsigned long>(StyleOf(hwnd)));
    return out.str();
}

std::string Describe(const MessageBoxInfo& box) {
    std::ostringstream out;
    out << "box \"" << box.title << "\": \"" << box.text << "\" buttons [";
    for (size_t i = 0; i < box.buttons.size(); ++i) out << (i ? "," : "") << box.buttons[i];
    out << "] default " << box.defaultButton << " icon \"" << box.icon << "\""
        << (box.ownerEnabled ? " owner enabled" : " owner disabled");
    return out.str();
}

// ---- Message boxes ------------------------------------------------------------

HWND FindMessageBox(DWORD pid, HWND owner) {
    for (HWND hwnd : TopLevelWindows(pid)) {
        if (!IsWindowVisible(hwnd) || ClassOf(hwnd) != "#32770") continue;
        if (GetWindow(hwnd, GW_OWNER) != owner) continue;
        bool text = false, button = false;
        for (HWND child : Children(hwnd)) {
            std::string cls = ClassOf(child);
            if (cls == "Static" && IdOf(child) == BOX_TEXT_ID) text = true;
            if (cls == "Button" && IsWindowVisible(child)) button = true;
        }
        if (text && button) return hwnd;
    }
    return nullptr;
}

MessageBoxInfo ReadMessageBox(HWND box) {
    MessageBoxInfo info;
    info.hwnd = box;
    info.owner = GetWindow(box, GW_OWNER);
    info.title = TextOf(box);
    // An ownerless box reports its owner as disabled.
    info.ownerEnabled = info.owner && IsWindowEnabled(info.owner);
    std::vector<std::pair<LONG, int>> buttons;
    for (HWND child : Children(box)) {
        if (!IsWindowVisible(child)) continue;
        std::string cls = ClassOf(child);
        LONG style = StyleOf(child);
        if (cls == "Static" && IdOf(child) == BOX_TEXT_ID) info.text = TextOf(child);
        if (cls == "Static" && (style & SS_TYPEMASK) == SS_ICON) info.icon = IconShown(child);
        if (cls == "Button") buttons.emplace_back(ClientRectIn(child, box).left, IdOf(child));
    }
    std::sort(buttons.begin(), buttons.end());
    for (auto& button : buttons) info.buttons.push_back(button.second);
    // The default button carries BS_DEFPUSHBUTTON (Wine's message box does not
    // report it through DM_GETDEFID); otherwise ask the dialog.
    for (HWND child : Children(box))
        if (ClassOf(child) == "Button" && IsWindowVisible(child) &&
            (StyleOf(child) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            info.defaultButton = IdOf(child);
    if (!info.defaultButton) {
        // DM_GETDEFID puts DC_HASDEFID in the high word when a default exists, and the identifier
        // in the low word.
        LRESULT def = Send(box, DM_GETDEFID);
        if (HIWORD(def) == DC_HASDEFID) info.defaultButton = LOWORD(def);
    }
    return info;
}

namespace {

// Pixels of a screen area, or of an icon drawn over a uniform background, as
// 32-bit BGRX values.
std::vector<DWORD> Capture(HDC source, int x, int y, int width, int height, HICON icon,
                           COLORREF background) {
    // A negative height makes a top-down DIB, so pixels[0] is the top-left pixel and rows follow
    // from the top.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // With an icon, the bitmap is filled with the background first so that the icon's transparent
    // parts match what the screen shows behind it; otherwise the screen area is copied.
    if (icon) {
        RECT all{0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(background);
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        DrawIconEx(memory, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    } else {
        BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
    }
    // GDI may batch drawing; flushing completes the pixels in bits before they are copied out.
    GdiFlush();
    std::vector<DWORD> pixels(static_cast<const DWORD*>(bits),
                              static_cast<const DWORD*>(bits) + width * height);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    // The fourth byte is cleared so that two captures compare by colour alone.
    for (DWORD& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
}

}  // namespace

std::string IconShown(HWND iconStatic, DWORD timeoutMs) {
    struct Candidate {
        const char* name;
        LPCWSTR id;
    };
    const Candidate candidates[] = {{"warning", IDI_WARNING},
                                    {"error", IDI_ERROR},
                                    {"information", IDI_INFORMATION},
                                    {"question", IDI_QUESTION}};
    // The static is read at the system icon size, from its top-left corner.
    int size = GetSystemMetrics(SM_CXICON);
    // Stays "other" when no stock icon matches before the timeout, for example while the box has
    // not yet painted.
    std::string found = "other";
    WaitFor(
        [&] {
            RECT rect{};
            GetWindowRect(iconStatic, &rect);
            HDC screen = GetDC(nullptr);
            std::vector<DWORD> shown = Capture(screen, rect.left, rect.top, size, size, nullptr, 0);
            ReleaseDC(nullptr, screen);
            DWORD corner = shown[0];
            // The captured DWORD holds blue in its low byte, whereas a COLORREF holds red there,
            // so the channels are swapped back before they fill the background.
            COLORREF background = RGB(GetBValue(corner), GetGValue(corner), GetRValue(corner));
            for (const Candidate& candidate : candidates) {
                HICON icon = LoadIconW(nullptr, candidate.id);
                // A match needs every pixel equal, which is why each stock icon is drawn over the
                // same background colour as the screen shows.
                if (Capture(nullptr, 0, 0, size, size, icon, background) == shown) {
                    found = candidate.name;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

bool AnswerMessageBox(HWND box, int buttonId) {
    HWND button = GetDlgItem(box, buttonId);
    if (!button) return false;
    Send(button, BM_CLICK);
    return WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); });
}

// ---- The program under test ---------------------------------------------------

void App::End() {
    // A second call, such as the destructor's after an explicit End, finds the handle cleared and
    // returns.
    if (!pi_.hProcess) return;
    if (Running()) {
        // Exit code 1 marks the forced end, and waiting up to WAIT_MS lets the process finish
        // before its handles are closed.
        TerminateProcess(pi_.hProcess, 1);
        WaitForSingleObject(pi_.hProcess, WAIT_MS);
    }
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
    // Cleared so that Running and Pid report no process afterwards.
    pi_ = {};
    main_ = nullptr;
}

bool App::Launch(const std::wstring& exe, std::string* error) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // The path is quoted so that the program's own command line names it whole even if it contains
    // spaces.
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
                if (IsWindowVisible(hwnd) && TextOf(hwnd) == "Kestrova") {
                    main_ = hwnd;
                    return true;
                }
            }
            // Ending the wait when the process has died avoids waiting out the 30 seconds; main_
            // then stays null, and the check below reports it.
            return !Running();
        },
        30000);
    // found alone is not enough, since the predicate also succeeds when the process ended.
    if (!found || !main_) {
        std::ostringstream out;
        out << "no visible window titled \"Kestrova\" appeared; process "
            << (Running() ? "running" : "ended") << "; its windows:";
        // Lists every top-level window the process has, to show what appeared instead.
        for (HWND hwnd : TopLevelWindows(pi_.dwProcessId)) out << " [" << Describe(hwnd) << "]";
        *error = out.str();
        return false;
    }
    return true;
}

bool App::Running() const {
    // With a zero timeout, WAIT_TIMEOUT means the process object is not yet signalled, so the
    // process still runs.
    return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT;
}

bool App::WaitExit(DWORD* exitCode, DWORD timeoutMs) const {
    // False on timeout or a failed wait; the exit code is read only after the process has ended.
    if (WaitForSingleObject(pi_.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
    return GetExitCodeProcess(pi_.hProcess, exitCode) != 0;
}

void App::SetText(int id, std::u16string_view text) const {
    // A string_view carries no terminator and WM_SETTEXT needs one, which the wstring copy gives.
    // char16_t and wchar_t are both 16 bits on Windows, so each unit goes over unchanged.
    const std::wstring terminated(text.begin(), text.end());
    Send(Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(terminated.c_str()));
}

void App::Type(int id, std::u16string_view text) const {
    HWND edit = EditOf(Item(id));
    // One WM_CHAR per code unit with a repeat count of 1, so a character outside the BMP goes as
    // its two surrogates in order.
    for (char16_t unit : text) Send(edit, WM_CHAR, unit, 1);
}

void App::Pick(int id, int index) const {
    HWND combo = Item(id);
    // CB_SETCURSEL changes the selection without notifying the parent, hence the WM_COMMAND that
    // follows.
    Send(combo, CB_SETCURSEL, static_cast<WPARAM>(index));
    Send(main_, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

bool App::ExpectBox(MessageBoxInfo* info, int buttonId, std::string* error,
                    DWORD timeoutMs) const {
    HWND box = nullptr;
    // The box is read before it is answered, since answering closes it.
    if (!WaitFor([&] { return (box = FindBox()) != nullptr; }, timeoutMs)) {
        *error = "no message box appeared";
        return false;
    }
    *info = ReadMessageBox(box);
    if (!AnswerMessageBox(box, buttonId)) {
        *error = "could not answer " + Describe(*info) + " with button " + std::to_string(buttonId);
        return false;
    }
    return true;
}

bool App::SendAnsweringBoxes(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp,
                             std::vector<MessageBoxInfo>* boxes, std::string* error,
                             int answerId, DWORD timeoutMs) const {
    // sent starts at 0, so a send that never completes counts as not handled.
    SendJob job{hwnd, msg, wp, lp, timeoutMs, 0};
    HANDLE thread = CreateThread(nullptr, 0, SendThread, &job, 0, nullptr);
    if (!thread) {
        *error = "CreateThread failed";
        return false;
    }
    // Allows 5000 ms beyond the send's own bound: with timeoutMs 5000 the loop gives up after 10
    // seconds.
    ULONGLONG end = GetTickCount64() + timeoutMs + 5000;
    bool ok = true;
    // Polls every 10 ms while the send runs; a handler that opens a modal box keeps the send
    // blocked until the box is answered here.
    while (WaitForSingleObject(thread, 10) == WAIT_TIMEOUT) {
        if (GetTickCount64() > end) {
            *error = "the program did not finish handling the message";
            ok = false;
            break;
        }
        HWND box = FindBox();
        if (!box) continue;
        MessageBoxInfo info = ReadMessageBox(box);
        // Every box found is recorded before it is answered, in the order the boxes appeared.
        if (boxes) boxes->push_back(info);
        if (!AnswerMessageBox(box, answerId)) {
            *error = "could not answer " + Describe(info);
            ok = false;
            break;
        }
    }
    if (!ok) {
        // Let the send finish (or time out) before job goes out of scope.
        WaitForSingleObject(thread, timeoutMs + 5000);
    } else if (!job.sent) {
        *error = "the program did not handle the message in time";
        ok = false;
    }
    // Only the handle is closed; the thread is not stopped and ends once its send returns.
    CloseHandle(thread);
    return ok;
}

bool App::Click(int id, std::vector<MessageBoxInfo>* boxes, std::string* error,
                int answerId) const {
    HWND button = Item(id);
    if (!button) {
        *error = "no control " + std::to_string(id);
        return false;
    }
    // Relies on SendAnsweringBoxes's default timeout, SEND_MS.
    return SendAnsweringBoxes(button, BM_CLICK, 0, 0, boxes, error, answerId);
}

bool App::Drain(int rounds) const {
    // The torque result is read-only, so its typing limit is never used by the
    // program: changing it is invisible, and reading it back proves that the
    // posted message, and all posted before it, have been handled.
    HWND marker = Item(IDC_TORQUE);
    for (int round = 0; round < rounds; ++round) {
        // Each round uses a value unlike the last: the first call posts 20001, then 20002, and
        // after 20999 comes 20000, so the read-back cannot match an earlier round's value.
        WPARAM limit = 20000 + static_cast<WPARAM>(++drainCounter_ % 1000);
        // Posted, not sent, so it queues behind the messages already posted to the program.
        if (!PostMessageW(marker, EM_SETLIMITTEXT, limit, 0)) return false;
        if (!WaitFor([&] { return static_cast<WPARAM>(Send(marker, EM_GETLIMITTEXT)) == limit; }))
            return false;
    }
    return true;
}

HWND App::PostCommandOpening(int commandId, const std::string& title) const {
    std::vector<HWND> known = WindowsTitled(title);
    // Posted so that a handler running a modal window does not block the driver; the windows
    // already bearing the title were noted first so they are not taken as new.
    PostMessageW(main_, WM_COMMAND, MAKEWPARAM(commandId, 0), 0);
    return WaitNewWindow(title, known);
}

HWND App::WaitNewWindow(const std::string& title, const std::vector<HWND>& known) const {
    HWND found = nullptr;
    WaitFor([&] {
        for (HWND hwnd : WindowsTitled(title))
            if (std::find(known.begin(), known.end(), hwnd) == known.end()) found = hwnd;
        return found != nullptr;
    });
    return found;
}

std::vector<HWND> App::WindowsTitled(const std::string& title) const {
    std::vector<HWND> out;
    for (HWND hwnd : TopLevelWindows(Pid()))
        if (IsWindowVisible(hwnd) && TextOf(hwnd) == title) out.push_back(hwnd);
    return out;
}

// ---- Input --------------------------------------------------------------------

void PostKey(HWND hwnd, WORD vk, bool alt) {
    // The scan code goes in bits 16 to 23 of lParam.
    LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
    // The low word holds a repeat count of 1, and bit 29, the context code, marks Alt as held for
    // WM_SYSKEYDOWN.
    LPARAM down = 1 | scan | (alt ? (1L << 29) : 0);
    // Bits 30 and 31 mark the key as previously down and now being released.
    LPARAM up = down | (1L << 30) | (1L << 31);
    PostMessageW(hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, down);
    PostMessageW(hwnd, alt ? WM_SYSKEYUP : WM_KEYUP, vk, up);
}

void PostSysKey(HWND hwnd, WORD vk) {
    LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
    // Like PostKey with alt, but without the context bit, as for a system key such as F10 pressed
    // alone.
    PostMessageW(hwnd, WM_SYSKEYDOWN, vk, 1 | scan);
    PostMessageW(hwnd, WM_SYSKEYUP, vk, 1 | scan | (1L << 30) | (1L << 31));
}

void PostClick(HWND hwnd, int x, int y, bool right) {
    // x and y are client coordinates of hwnd, each cut to 16 bits by MAKELPARAM.
    LPARAM pos = MAKELPARAM(x, y);
    // The MK_ flag marks the pressed button on the down message; the up message reports no button
    // held.
    PostMessageW(hwnd, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON, pos);
    PostMessageW(hwnd, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, pos);
}

namespace {

bool CursorAt(POINT screen) {
    POINT at{};
    // A failed query and a mismatch both read as not there.
    return GetCursorPos(&at) && at.x == screen.x && at.y == screen.y;
}

}  // namespace

bool MoveCursorTo(POINT screen) {
    if (!SetCursorPos(screen.x, screen.y)) return false;
    // The cursor may move later than SetCursorPos returns, so success waits until it is seen at
    // the point.
    return WaitFor([&] { return CursorAt(screen); });
}

namespace {

// Two presses of a button close together in place and time make a double
// click. The window system stamps a press when SendInput hands it over, so the
// time of the last press is taken after that call has returned, and another
// press near it waits until the double-click time has passed since then.
class SingleClicks {
public:
    void AwaitBefore(POINT screen, bool right) const {
        // No wait before the first press ever, or when the other button was pressed last.
        if (!last_ || right != lastRight_) return;
        const bool nearby = std::abs(screen.x - lastPoint_.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                            std::abs(screen.y - lastPoint_.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
        if (!nearby) return;
        // With a margin: this process's tick count may lag the window system's.
        const ULONGLONG spacing = GetDoubleClickTime() + 50;
        // For example, a double-click time of 500 ms gives a spacing of 550; if the last press was
        // 200 ms ago, it sleeps 350.
        const ULONGLONG since = GetTickCount64() - last_;
        if (since < spacing) Sleep(static_cast<DWORD>(spacing - since));
    }
    void Pressed(POINT screen, bool right) {
        last_ = GetTickCount64();
        lastPoint_ = screen;
        lastRight_ = right;
    }

private:
    ULONGLONG last_ = 0;
    POINT lastPoint_{};
    bool lastRight_ = false;
};

}  // namespace

bool ClickAtScreen(POINT screen, bool right) {
    // One static record across calls, so the spacing holds between successive clicks made anywhere
    // in this process.
    static SingleClicks singleClicks;
    if (!MoveCursorTo(screen)) return false;
    singleClicks.AwaitBefore(screen, right);
    // Each event carries the point too (normalised to 0..65535 across the
    // screen), so that the press lands there whatever moved the cursor since.
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT press[2] = {};
    for (INPUT& input : press) {
        input.type = INPUT_MOUSE;
        // Rounds up: on a screen 1024 pixels wide, x 512 gives (512*65536+1023)/1024 = 32768.
        input.mi.dx = static_cast<LONG>((screen.x * 65536LL + width - 1) / width);
        input.mi.dy = static_cast<LONG>((screen.y * 65536LL + height - 1) / height);
    }
    const DWORD at = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    press[0].mi.dwFlags = at | (right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    press[1].mi.dwFlags = at | (right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
    // Both events go in one call, so no other input is inserted between press and release.
    const UINT sent = SendInput(2, press, sizeof(INPUT));
    // Recorded before the count is checked, since some events may have been taken even when fewer
    // than two were.
    singleClicks.Pressed(screen, right);
    if (sent != 2) return false;
    // Wine moves the cursor to the events' point on its own time: the click
    // counts once the cursor is seen there.
    return WaitFor([&] { return CursorAt(screen); });
}

LRESULT HitTest(HWND hwnd, POINT screen) {
    // The point is sent in screen coordinates, each cut to 16 bits by MAKELPARAM.
    return Send(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
}

bool CloseBoxRect(HWND hwnd, RECT* screen) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    // The caption band is taken as the frame height plus the caption height below the window's
    // top.
    int captionBottom = rect.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
    auto isClose = [&](int x, int y) { return HitTest(hwnd, POINT{x, y}) == HTCLOSE; };
    // Rows go from the top, each scanned right to left over at most 79 pixels, so the first hit is
    // the topmost, rightmost point of the close button; each probe is its own cross-process send.
    for (int y = rect.top + 1; y < captionBottom; ++y)
        for (int x = rect.right - 1; x > rect.right - 80 && x > rect.left; --x)
            if (isClose(x, y)) {
                // From that point the box grows leftwards along the row and downwards along the
                // column while the hit test still reports HTCLOSE; its right edge stays one past
                // the first hit.
                RECT box{x, y, x + 1, y + 1};
                while (box.left > rect.left && isClose(box.left - 1, y)) --box.left;
                while (box.bottom < captionBottom && isClose(x, box.bottom)) ++box.bottom;
                *screen = box;
                return true;
            }
    return false;
}

POINT CentreOf(HWND hwnd) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    // Integer midpoint of the window's screen rectangle, frame included.
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// ---- Screenshots --------------------------------------------------------------

void RepaintNow(HWND hwnd) {
    // RDW_UPDATENOW has the painting done before the call returns, for the frame and every child
    // too.
    RedrawWindow(hwnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

bool SaveWindowBmp(HWND hwnd, const std::wstring& path) {
    RECT rect{};
    if (!GetWindowRect(hwnd, &rect)) return false;
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Copies from the screen, so whatever covers the window at that moment is in the image too.
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    SelectObject(memory, old);

    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    // A positive height asks GetDIBits for bottom-up rows, the order a BMP file stores.
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // Rows are padded to a multiple of 4 bytes: 101 pixels take 303 bytes, stored as 304.
    DWORD stride = ((static_cast<DWORD>(width) * 3 + 3) & ~3u);
    std::vector<BYTE> pixels(stride * static_cast<DWORD>(height));
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
              reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    // The pixels follow the two headers directly, with no colour table for 24 bits.
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    FILE* out = _wfopen(path.c_str(), L"wb");
    if (!out) return false;
    bool ok = std::fwrite(&file, sizeof file, 1, out) == 1 &&
              std::fwrite(&header, sizeof header, 1, out) == 1 &&
              std::fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
    // The file is closed whether or not a write failed, and both must succeed.
    return std::fclose(out) == 0 && ok;
}

std::wstring WindowsPath(std::wstring path) {
    // For example, "/tmp/a b.exe" becomes "Z:\tmp\a b.exe"; a path not starting with a slash only
    // has its slashes turned.
    if (!path.empty() && path[0] == L'/') path = L"Z:" + path;
    for (wchar_t& ch : path)
        if (ch == L'/') ch = L'\\';
    return path;
}

double NowMs() {
    // The frequency is read once, on the first call.
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    // Counter ticks divided by ticks per second, times 1000; the origin is arbitrary, so only
    // differences between calls mean anything.
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Quantile(std::vector<double> values, double q) {
    // An empty list gives 0.
    if (values.empty()) return 0;
    // The index is q across the sorted positions, rounded: with 5 values, q 0.5 gives 2.5, so
    // index 2 (the median), and q 0.9 gives 4.1, so index 4 (the largest).
    size_t index = static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    // values is a copy, so reordering it leaves the caller's vector as it was; only the element at
    // index is put in its sorted place.
    std::nth_element(values.begin(), values.begin() + index, values.end());
    return values[index];
}

}  // namespace e2e
