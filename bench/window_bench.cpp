// Measures kestrova.exe through its real window under the same Wine and display
// as two floor programs, an empty dialog and kestrova.exe's main window template
// with a procedure that does nothing: start-up to the main window shown and start
// to exit, the three programs taking turns run by run; then the time from a click
// on "计算" to the four results written, over many calculations, and the same
// click on the template floor, where it does nothing. Prints key=value lines.
//
//   kestrova_window_bench --kestrova=PATH --floor=PATH --template=PATH
//                         [--launches=20] [--clicks=1000]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "driver.h"
#include "resource.h"

namespace {

// Polls cond every millisecond or so until it holds or the bound of every wait has passed.
template <typename Cond>
bool Poll(Cond cond) {
    double end = e2e::NowMs() + e2e::WAIT_MS;
    while (!cond()) {
        if (e2e::NowMs() > end) return false;
        Sleep(1);
    }
    return true;
}

HWND VisibleWindowTitled(DWORD pid, const wchar_t* title) {
    for (HWND hwnd : e2e::TopLevelWindows(pid)) {
        wchar_t text[64] = {};
        GetWindowTextW(hwnd, text, 64);
        if (IsWindowVisible(hwnd) && wcscmp(text, title) == 0) return hwnd;
    }
    return nullptr;
}

struct Launch {
    double shownMs = -1, endedMs = -1;
};

// Starts exe, times until its visible window exists, asks it to close (answering
// Yes to a question if one comes) and times until the process has ended.
bool LaunchOnce(const std::wstring& exe, const wchar_t* title, bool asks, Launch* out) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring commandLine = L"\"" + exe + L"\"";
    double start = e2e::NowMs();
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &si, &pi))
        return false;
    HWND main = nullptr;
    bool ok = Poll([&] { return (main = VisibleWindowTitled(pi.dwProcessId, title)) != nullptr; });
    out->shownMs = e2e::NowMs() - start;
    // Failures here end in a terminated process, not an exception, so nothing is left running.
    if (ok) ok = PostMessageW(main, WM_CLOSE, 0, 0) != 0;
    if (ok) {
        if (asks) {
            HWND box = nullptr;
            ok = Poll([&] { return (box = e2e::FindMessageBox(pi.dwProcessId, main)) != nullptr; });
            DWORD_PTR result = 0;
            if (ok)
                ok = SendMessageTimeoutW(GetDlgItem(box, IDYES), BM_CLICK, 0, 0, SMTO_NORMAL,
                                         e2e::SEND_MS, &result) != 0;
        }
    }
    ok = ok && WaitForSingleObject(pi.hProcess, e2e::WAIT_MS) == WAIT_OBJECT_0;
    out->endedMs = e2e::NowMs() - start;
    if (!ok) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return ok;
}

// Clicks "计算" of exe's main window, the form filled in as for the worked
// example each time. kestrova.exe must answer with its results and close with
// code 0 after its question; the template floor just closes.
bool ClickBench(const std::wstring& exe, bool isKestrova, int clicks, std::vector<double>* times) {
    e2e::App app;
    std::string error;
    if (!app.Launch(exe, &error)) {
        std::fprintf(stderr, "%ls did not start: %s\n", exe.c_str(), error.c_str());
        return false;
    }
    app.Pick(IDC_UNIT, 0);
    app.Pick(IDC_BLADES, 0);
    app.Pick(IDC_CELLS, 2);
    HWND button = app.Item(IDC_CALCULATE);
    for (int i = 0; i < clicks; ++i) {
        app.SetText(IDC_PITCH, u"120");
        app.SetText(IDC_DIAMETER, u"250");
        app.SetText(IDC_RPM, u"8000");
        app.SetText(IDC_THRUST, u"");
        app.SetText(IDC_SLIPSTREAM, u"");
        if (i == 0 && !app.Text(IDC_CURRENT).empty()) {
            std::fprintf(stderr, "the current shows a result before any calculation\n");
            return false;
        }
        double start = e2e::NowMs();
        // Returns once the click's handler, and so the calculation, has finished.
        e2e::Send(button, BM_CLICK);
        double end = e2e::NowMs();
        times->push_back(end - start);
    }
    if (!isKestrova) {
        e2e::Post(app.Main(), WM_CLOSE);
        DWORD code = 1;
        return app.WaitExit(&code);
    }
    const bool written = app.Text(IDC_THRUST) == "816.000000" &&
                         app.Text(IDC_TORQUE) == "1305.300497" &&
                         app.Text(IDC_OUTPUT_POWER) == "107.556761" &&
                         app.Text(IDC_REQUIRED_POWER) == "298.768780" &&
                         app.Text(IDC_CURRENT) == "26.916106";
    if (!written) std::fprintf(stderr, "the results are not the expected ones\n");
    std::vector<e2e::MessageBoxInfo> boxes;
    if (!app.SendAnsweringBoxes(app.Main(), WM_CLOSE, 0, 0, &boxes, &error, IDYES)) {
        std::fprintf(stderr, "closing: %s\n", error.c_str());
        return false;
    }
    DWORD code = 1;
    return written && app.WaitExit(&code) && code == 0;
}

struct Program {
    std::wstring path;
    const wchar_t* title;
    bool asks;  // the exit question comes before it ends
    std::vector<double> shown, ended;
};

int Bench(int argc, wchar_t** argv) {
    Program kestrova{L"", L"Kestrova", true, {}, {}}, floor{L"", L"Floor", false, {}, {}},
        templateFloor{L"", L"Kestrova", false, {}, {}};
    int launches = 20, clicks = 1000;
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        if (arg.rfind(L"--kestrova=", 0) == 0) kestrova.path = e2e::WindowsPath(arg.substr(11));
        else if (arg.rfind(L"--floor=", 0) == 0) floor.path = e2e::WindowsPath(arg.substr(8));
        else if (arg.rfind(L"--template=", 0) == 0) templateFloor.path = e2e::WindowsPath(arg.substr(11));
        else if (arg.rfind(L"--launches=", 0) == 0) launches = _wtoi(arg.c_str() + 11);
        else if (arg.rfind(L"--clicks=", 0) == 0) clicks = _wtoi(arg.c_str() + 9);
    }
    if (kestrova.path.empty() || floor.path.empty() || templateFloor.path.empty() ||
        launches < 1 || clicks < 1) {
        std::fprintf(stderr, "usage: kestrova_window_bench --kestrova=PATH --floor=PATH "
                             "--template=PATH [--launches=N] [--clicks=N]\n");
        return 2;
    }

    Program* programs[] = {&kestrova, &floor, &templateFloor};
    // One start of each first, not counted: files read into the cache.
    for (Program* p : programs) {
        Launch warm;
        if (!LaunchOnce(p->path, p->title, p->asks, &warm)) {
            std::fprintf(stderr, "%ls did not start and close\n", p->path.c_str());
            return 1;
        }
    }
    for (int i = 0; i < launches; ++i) {
        // The programs take turns at going first.
        for (int k = 0; k < 3; ++k) {
            Program* p = programs[(i + k) % 3];
            Launch launch;
            if (!LaunchOnce(p->path, p->title, p->asks, &launch)) {
                std::fprintf(stderr, "launch %d of %ls failed\n", i + 1, p->path.c_str());
                return 1;
            }
            p->shown.push_back(launch.shownMs);
            p->ended.push_back(launch.endedMs);
        }
    }
    std::printf("launches=%d\n", launches);
    const char* names[] = {"kestrova", "floor", "template"};
    for (int k = 0; k < 3; ++k)
        std::printf("%s_shown_ms=%.1f\n%s_exit_ms=%.1f\n", names[k],
                    e2e::Quantile(programs[k]->shown, 0.5), names[k], e2e::Quantile(programs[k]->ended, 0.5));

    std::vector<double> times, templateTimes;
    if (!ClickBench(kestrova.path, true, clicks, &times) ||
        !ClickBench(templateFloor.path, false, clicks, &templateTimes))
        return 1;
    std::printf("clicks=%d\nclick_median_ms=%.3f\nclick_p99_ms=%.3f\n", clicks,
                e2e::Quantile(times, 0.5), e2e::Quantile(times, 0.99));
    std::printf("template_click_median_ms=%.3f\ntemplate_click_p99_ms=%.3f\n",
                e2e::Quantile(templateTimes, 0.5), e2e::Quantile(templateTimes, 0.99));
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        return Bench(argc, argv);
    } catch (const e2e::DriverError& error) {
        std::fprintf(stderr, "FAILED: %s\n", error.what());
        return 1;
    }
}
