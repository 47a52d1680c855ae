/*
 * Checks every message sent or posted to the program. Send wraps SendMessageTimeoutW through
 * TrySend and, on failure, throws DriverError through Fail, with a reason taken from the last
 * error. Post and PostUnlessGone use PostMessageW and tell a window that has gone from one that
 * refused the message. Fail builds its text with Describe, which sends only through TrySend.
 * StartThread hands a function held on the heap to a new thread, which then owns and frees it.
 */
#include "send.h"

#include <memory>

#include "inspect.h"
#include "text.h"

namespace e2e {

std::string MessageName(UINT msg) {
    struct Named {
        UINT msg;
        const char* name;
    };
    static const Named NAMES[] = {
        {WM_NULL, "WM_NULL"},               {WM_SETTEXT, "WM_SETTEXT"},         {WM_GETTEXT, "WM_GETTEXT"},
        {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"}, {WM_CLOSE, "WM_CLOSE"},
        {WM_COMMAND, "WM_COMMAND"},         {WM_CHAR, "WM_CHAR"},
        {WM_KEYDOWN, "WM_KEYDOWN"},         {WM_KEYUP, "WM_KEYUP"},
        {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},   {WM_SYSKEYUP, "WM_SYSKEYUP"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"}, {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"}, {WM_RBUTTONUP, "WM_RBUTTONUP"},
        {WM_NCHITTEST, "WM_NCHITTEST"},     {WM_PASTE, "WM_PASTE"},
        {BM_CLICK, "BM_CLICK"},             {DM_GETDEFID, "DM_GETDEFID"},
        {EM_GETLIMITTEXT, "EM_GETLIMITTEXT"}, {EM_SETLIMITTEXT, "EM_SETLIMITTEXT"},
        {CB_GETCOUNT, "CB_GETCOUNT"},       {CB_GETCURSEL, "CB_GETCURSEL"},
        {CB_SETCURSEL, "CB_SETCURSEL"},     {CB_GETLBTEXT, "CB_GETLBTEXT"},
        {CB_GETLBTEXTLEN, "CB_GETLBTEXTLEN"}, {CB_GETDROPPEDSTATE, "CB_GETDROPPEDSTATE"},
        {CB_ADDSTRING, "CB_ADDSTRING"},     {CB_FINDSTRING, "CB_FINDSTRING"},
    };
    for (const Named& named : NAMES)
        if (named.msg == msg) return named.name;
    // Messages not in the table are named by their number.
    return "message " + Hex(static_cast<unsigned long>(msg));
}

void Fail(const std::string& what, HWND hwnd, const std::string& why) {
    throw DriverError(what + " to " + Describe(hwnd) + ": " + why);
}

namespace {

// Why a send or post failed, from the error it left.
std::string Reason(HWND hwnd, DWORD error, DWORD timeoutMs) {
    // Send clears the last error first, so 0 means the call left no error; with the window still
    // there, that is taken as a time-out.
    if (error == ERROR_TIMEOUT || (error == 0 && IsWindow(hwnd)))
        return "not answered within " + std::to_string(timeoutMs / 1000) + " s";
    if (!IsWindow(hwnd)) return "the window does not exist (any more)";
    return "failed with error " + std::to_string(error);
}

}  // namespace

bool TrySend(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, DWORD timeoutMs, LRESULT* answer) {
    DWORD_PTR result = 0;
    // Not SMTO_ABORTIFHUNG: Wine takes a thread that has not looked at its queue
    // for five seconds as hung, and a slow machine keeps a busy one that long.
    const bool sent = SendMessageTimeoutW(hwnd, msg, wp, lp, SMTO_NORMAL, timeoutMs, &result) != 0;
    *answer = static_cast<LRESULT>(result);
    return sent;
}

LRESULT Send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, DWORD timeoutMs) {
    if (!hwnd) Fail(MessageName(msg), hwnd, "there is no window to send it to");
    // Cleared so that Reason can tell a time-out that set no error from a failure that did.
    SetLastError(0);
    LRESULT answer = 0;
    if (!TrySend(hwnd, msg, wp, lp, timeoutMs, &answer))
        Fail(MessageName(msg), hwnd, Reason(hwnd, GetLastError(), timeoutMs));
    return answer;
}

bool PostUnlessGone(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (PostMessageW(hwnd, msg, wp, lp)) return true;
    const DWORD error = GetLastError();
    // A failed post to a window that no longer exists is expected after a press that closed it, so
    // it returns false; any other failure throws.
    if (!IsWindow(hwnd)) return false;
    Fail("posting " + MessageName(msg), hwnd, "failed with error " + std::to_string(error));
}

namespace {

DWORD WINAPI RunCall(LPVOID param) {
    // The thread owns the function from here on and frees it when RunCall returns.
    const std::unique_ptr<std::function<void()>> call(static_cast<std::function<void()>*>(param));
    (*call)();
    return 0;
}

}  // namespace

HANDLE StartThread(std::function<void()> call) {
    auto* held = new std::function<void()>(std::move(call));
    HANDLE thread = CreateThread(nullptr, 0, RunCall, held, 0, nullptr);
    if (!thread) {
        const DWORD error = GetLastError();
        // Without a thread nothing else owns the function; the error is restored afterwards, so
        // the caller's GetLastError still tells why CreateThread failed.
        delete held;
        SetLastError(error);
    }
    return thread;
}

void Post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (!hwnd) Fail("posting " + MessageName(msg), hwnd, "there is no window to post it to");
    // Unlike PostUnlessGone, Post treats a window that has gone as an error.
    if (!PostUnlessGone(hwnd, msg, wp, lp))
        Fail("posting " + MessageName(msg), hwnd, "the window does not exist (any more)");
}

}  // namespace e2e
