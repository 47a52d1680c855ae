#include "input.h"

#include <cstdlib>

#include "inspect.h"
#include "send.h"
#include "timing.h"

namespace e2e {

// The release that ends a press is posted unless the press has closed the
// window: a real keyboard or mouse would not deliver it there either.

void PostKey(HWND hwnd, WORD vk, bool alt) {
    LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
    LPARAM down = 1 | scan | (alt ? (1L << 29) : 0);
    LPARAM up = down | (1L << 30) | (1L << 31);
    Post(hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, down);
    PostUnlessGone(hwnd, alt ? WM_SYSKEYUP : WM_KEYUP, vk, up);
}

void PostSysKey(HWND hwnd, WORD vk) {
    LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
    Post(hwnd, WM_SYSKEYDOWN, vk, 1 | scan);
    PostUnlessGone(hwnd, WM_SYSKEYUP, vk, 1 | scan | (1L << 30) | (1L << 31));
}

void PostClick(HWND hwnd, int x, int y, bool right) {
    LPARAM pos = MAKELPARAM(x, y);
    Post(hwnd, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON, pos);
    PostUnlessGone(hwnd, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, pos);
}

namespace {

bool CursorAt(POINT screen) {
    POINT at{};
    return GetCursorPos(&at) && at.x == screen.x && at.y == screen.y;
}

}  // namespace

bool MoveCursorTo(POINT screen) {
    if (!SetCursorPos(screen.x, screen.y)) return false;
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
        if (!last_ || right != lastRight_) return;
        const bool nearby = std::abs(screen.x - lastPoint_.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                            std::abs(screen.y - lastPoint_.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
        if (!nearby) return;
        // With a margin: this process's tick count may lag the window system's.
        const ULONGLONG spacing = GetDoubleClickTime() + 50;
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
    static SingleClicks singleClicks;
    if (!MoveCursorTo(screen)) return false;
    singleClicks.AwaitBefore(screen, right);
    // Each event carries the point too (normalised to 0..65535 across the
    // screen), so that the press lands there whatever moved the cursor since.
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT press[2] = {};
    for (INPUT& input : press) {
        input.type = INPUT_MOUSE;
        input.mi.dx = static_cast<LONG>((screen.x * 65536LL + width - 1) / width);
        input.mi.dy = static_cast<LONG>((screen.y * 65536LL + height - 1) / height);
    }
    const DWORD at = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    press[0].mi.dwFlags = at | (right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    press[1].mi.dwFlags = at | (right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
    const UINT sent = SendInput(2, press, sizeof(INPUT));
    singleClicks.Pressed(screen, right);
    if (sent != 2) return false;
    // Wine moves the cursor to the events' point on its own time: the click
    // counts once the cursor is seen there.
    return WaitFor([&] { return CursorAt(screen); });
}

LRESULT HitTest(HWND hwnd, POINT screen) {
    return Send(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
}

bool CloseBoxRect(HWND hwnd, RECT* screen) {
    const RECT rect = WindowRectOf(hwnd);
    int captionBottom = rect.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
    auto isClose = [&](int x, int y) { return HitTest(hwnd, POINT{x, y}) == HTCLOSE; };
    for (int y = rect.top + 1; y < captionBottom; ++y)
        for (int x = rect.right - 1; x > rect.right - 80 && x > rect.left; --x)
            if (isClose(x, y)) {
                RECT box{x, y, x + 1, y + 1};
                while (box.left > rect.left && isClose(box.left - 1, y)) --box.left;
                while (box.bottom < captionBottom && isClose(x, box.bottom)) ++box.bottom;
                *screen = box;
                return true;
            }
    return false;
}

POINT CentreOf(HWND hwnd) {
    const RECT rect = WindowRectOf(hwnd);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

}  // namespace e2e
