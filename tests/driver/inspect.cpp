/*
 * Reads another process's windows by two routes. Calls such as class, caption, styles, rectangles,
 * children, top-level windows and focus are answered by the window system itself and need no
 * answer from the target's thread. Texts and combo-box items are read with messages through Send,
 * which throws DriverError when a message goes unanswered. Text arrives as UTF-16 and is converted
 * with Utf8. TextOf and Describe share ReadText: TextOf sends with Send and so throws, while
 * Describe uses TrySend with a short bound, so a failure message can still be built about a window
 * that is not answering.
 */
#include "inspect.h"

#include <sstream>

#include "send.h"
#include "text.h"

namespace e2e {

std::wstring Utf16(std::string_view text) {
    // Empty input returns early, because MultiByteToWideChar fails on a length of 0.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // With a null buffer, this first call only measures: it returns the UTF-16 units needed, and
    // the string is sized to exactly that, with no terminator.
    std::wstring out(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)),
                     L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), static_cast<int>(out.size()));
    return out;
}

std::string ClassOf(HWND hwnd) {
    wchar_t buffer[256] = {};
    GetClassNameW(hwnd, buffer, 256);
    return Utf8(Utf16View(buffer));
}

namespace {

// WM_GETTEXTLENGTH, then WM_GETTEXT, each through send(msg, wp, lp, &answer);
// false if either got no answer.
template <typename SendFn>
bool ReadText(SendFn send, std::string* text) {
    LRESULT length = 0, copied = 0;
    if (!send(WM_GETTEXTLENGTH, 0, 0, &length)) return false;
    // The 64 spare characters allow for text that grows between the two messages; WM_GETTEXT cuts
    // anything longer to the buffer's size.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 64, L'\0');
    if (!send(WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), &copied))
        return false;
    // The last element is forced to zero, so the view ends inside the buffer whatever the window
    // wrote.
    buffer.back() = L'\0';
    *text = Utf8(Utf16View(buffer.data()));
    return true;
}

}  // namespace

std::string TextOf(HWND hwnd) {
    std::string text;
    ReadText(
        [&](UINT msg, WPARAM wp, LPARAM lp, LRESULT* answer) {
            *answer = Send(hwnd, msg, wp, lp);
            return true;
        },
        &text);
    return text;
}

std::string TitleOf(HWND hwnd) {
    wchar_t buffer[256] = {};
    InternalGetWindowText(hwnd, buffer, 256);
    return Utf8(Utf16View(buffer));
}

LONG StyleOf(HWND hwnd) { return GetWindowLongW(hwnd, GWL_STYLE); }
LONG ExStyleOf(HWND hwnd) { return GetWindowLongW(hwnd, GWL_EXSTYLE); }
int IdOf(HWND hwnd) { return GetDlgCtrlID(hwnd); }

RECT WindowRectOf(HWND hwnd) {
    RECT rect{};
    if (!GetWindowRect(hwnd, &rect)) Fail("GetWindowRect", hwnd, "the window does not exist (any more)");
    return rect;
}

RECT ClientRectIn(HWND hwnd, HWND parent) {
    RECT rect = WindowRectOf(hwnd);
    // The rectangle's two corners are mapped as an array of two POINTs, which turns screen
    // coordinates into the parent's client coordinates.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> out;
    // GW_HWNDNEXT walks the siblings of the first child, so only direct children are listed.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        out.push_back(child);
    return out;
}

namespace {

struct EnumState {
    DWORD pid;
    std::vector<HWND>* out;
};

BOOL CALLBACK CollectTopLevel(HWND hwnd, LPARAM lp) {
    auto* state = reinterpret_cast<EnumState*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    // Returning TRUE even after a match keeps the enumeration going, so every top-level window of
    // the process is collected.
    if (pid == state->pid) state->out->push_back(hwnd);
    return TRUE;
}

}  // namespace

std::vector<HWND> TopLevelWindows(DWORD pid) {
    std::vector<HWND> out;
    EnumState state{pid, &out};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&state));
    return out;
}

std::vector<std::string> ListItems(HWND combo) {
    std::vector<std::string> items;
    LRESULT count = Send(combo, CB_GETCOUNT);
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT length = Send(combo, CB_GETLBTEXTLEN, i);
        // An item that has gone since CB_GETCOUNT is reported with its index and the count that
        // was read.
        if (length == CB_ERR)
            Fail(MessageName(CB_GETLBTEXTLEN), combo,
                 "no item " + std::to_string(i) + " of " + std::to_string(count));
        std::vector<wchar_t> buffer(static_cast<size_t>(length) + 64, L'\0');
        Send(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer.data()));
        buffer.back() = L'\0';
        items.push_back(Utf8(Utf16View(buffer.data())));
    }
    return items;
}

int CurSel(HWND combo) { return static_cast<int>(Send(combo, CB_GETCURSEL)); }

HWND EditOf(HWND combo) { return FindWindowExW(combo, nullptr, L"Edit", nullptr); }

HWND FocusOf(HWND anyWindowOfThread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // Focus is kept per thread: the window only names the thread whose state is read, and no
    // message is sent to it.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(anyWindowOfThread, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

std::string Describe(HWND hwnd) {
    if (!hwnd) return "(no window)";
    if (!IsWindow(hwnd)) return "(destroyed window)";
    // A short bound and no error: this describes windows that may already have
    // failed to answer.
    std::string text;
    const bool answered = ReadText(
        [&](UINT msg, WPARAM wp, LPARAM lp, LRESULT* answer) {
            // 5000 ms instead of SEND_MS keeps describing a hung window to a few seconds per
            // message.
            return TrySend(hwnd, msg, wp, lp, 5000, answer);
        },
        &text);
    // A long text is cut at a character's start, where it stops being readable.
    const size_t shown = 80;
    if (text.size() > shown) {
        size_t cut = shown;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text = text.substr(0, cut) + "\"... (" + std::to_string(text.size()) + " bytes in all)";
    } else {
        text += "\"";
    }
    std::ostringstream out;
    // The opening quote is added only when the text was answered; both branches above already
    // added the closing one.
    out << ClassOf(hwnd) << " id " << IdOf(hwnd) << " "
        << (answered ? "\"" + text : "(its text not answered)") << " style "
        << Hex(static_cast<unsigned long>(StyleOf(hwnd)));
    return out.str();
}

}  // namespace e2e
