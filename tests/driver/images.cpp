/*
 * Reads what windows show on the screen through GDI. Capture either copies a screen area or draws
 * a system icon over a filled background, in both cases into a top-down 32-bit DIB section.
 * IconShown polls with WaitFor: it captures the icon static's square and compares it pixel for
 * pixel with each standard icon drawn over the colour of the captured top-left pixel. RepaintNow
 * runs RedrawWindow on a thread from StartThread, so a program that never paints costs only
 * timeoutMs. SaveWindowBmp copies a window's screen rectangle into a bottom-up 24-bit BMP file.
 */
#include "images.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "send.h"

namespace e2e {
namespace {

// Pixels of a screen area, or of an icon drawn over a uniform background, as
// 32-bit BGRX values.
std::vector<DWORD> Capture(HDC source, int x, int y, int width, int height, HICON icon,
                           COLORREF background) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so pixels[0] is the top-left pixel, which
    // IconShown takes as the background.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    // bits points into memory owned by bitmap, so the pixels are copied out before DeleteObject
    // frees it.
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (icon) {
        RECT all{0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(background);
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        DrawIconEx(memory, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    } else {
        BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
    }
    // GDI may batch drawing calls; flushing makes the bits complete before they are read through
    // the pointer.
    GdiFlush();
    std::vector<DWORD> pixels(static_cast<const DWORD*>(bits),
                              static_cast<const DWORD*>(bits) + width * height);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    // The fourth byte is unused under BI_RGB and need not agree between a screen copy and a drawn
    // icon, so only blue, green and red take part in comparisons.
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
    int size = GetSystemMetrics(SM_CXICON);
    std::string found;
    const bool matched = WaitFor(
        [&] {
            RECT rect{};
            GetWindowRect(iconStatic, &rect);
            HDC screen = GetDC(nullptr);
            std::vector<DWORD> shown = Capture(screen, rect.left, rect.top, size, size, nullptr, 0);
            ReleaseDC(nullptr, screen);
            DWORD corner = shown[0];
            // The DWORD holds blue in its low byte, but a COLORREF holds red there, so the bytes
            // are swapped. A pixel with red 0x12, green 0x34 and blue 0x56 reads as 0x123456;
            // GetBValue gives 0x12 as red and GetRValue gives 0x56 as blue, and RGB rebuilds
            // 0x563412, the COLORREF of the same colour.
            COLORREF background = RGB(GetBValue(corner), GetGValue(corner), GetRValue(corner));
            for (const Candidate& candidate : candidates) {
                HICON icon = LoadIconW(nullptr, candidate.id);
                // A match needs every pixel equal, including those around the icon's transparent
                // parts, which is why the fill takes the captured corner's colour.
                if (Capture(nullptr, 0, 0, size, size, icon, background) == shown) {
                    found = candidate.name;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return matched ? found : "other";
}

void RepaintNow(HWND hwnd, DWORD timeoutMs) {
    // RDW_UPDATENOW waits for the window's thread to paint, with no bound of its
    // own: made by a thread of its own, which a program that does not paint
    // keeps until it ends.
    struct Outcome {
        bool redrawn = false;
        DWORD error = 0;
    };
    // The outcome is shared with the thread, so the thread can still write to it after a timed-out
    // wait has thrown and left this function.
    auto outcome = std::make_shared<Outcome>();
    HANDLE thread = StartThread([outcome, hwnd] {
        outcome->redrawn = RedrawWindow(hwnd, nullptr, nullptr,
                                        RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN |
                                            RDW_UPDATENOW) != 0;
        // Read at once on the same thread, since the last error is kept per thread.
        outcome->error = GetLastError();
    });
    if (!thread)
        Fail("RedrawWindow", hwnd, "no thread for it, error " + std::to_string(GetLastError()));
    // Only a thread that has ended counts; after a time-out it keeps running, and closing its
    // handle does not stop it.
    const bool finished = WaitForSingleObject(thread, timeoutMs) == WAIT_OBJECT_0;
    CloseHandle(thread);
    if (!finished)
        Fail("RedrawWindow", hwnd,
             "not painted within " + std::to_string(timeoutMs / 1000) + " s");
    if (!outcome->redrawn)
        Fail("RedrawWindow", hwnd, "failed with error " + std::to_string(outcome->error));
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
    const bool copied = BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // The bitmap is deselected before GetDIBits, which needs it not to be selected into a device
    // context.
    SelectObject(memory, old);

    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    // A positive height asks GetDIBits for bottom-up rows, the order a BMP file stores them in.
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes, rounded up to
    // 16.
    DWORD stride = ((static_cast<DWORD>(width) * 3 + 3) & ~3u);
    std::vector<BYTE> pixels(stride * static_cast<DWORD>(height));
    // GetDIBits returns the number of scan lines it copied; anything short of height counts as
    // failure.
    const bool read = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
                                reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS) == height;
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!copied || !read) return false;

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    FILE* out = _wfopen(path.c_str(), L"wb");
    if (!out) return false;
    bool ok = std::fwrite(&file, sizeof file, 1, out) == 1 &&
              std::fwrite(&header, sizeof header, 1, out) == 1 &&
              std::fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
    // fclose is checked too, because buffered bytes are only written out there.
    return std::fclose(out) == 0 && ok;
}

}  // namespace e2e
