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
#include <iterator>
#include <string>
#include <vector>

#include "calculator_form.h"
#include "driver.h"
#include "resource.h"
#include "text.h"
#include "worked_examples.h"

namespace {

// Polling interval of the timings' waits: a millisecond or so.
constexpr DWORD TIMING_POLL_MS = 1;

struct Launch {
    double shownMs = -1, endedMs = -1;
};

// Starts exe, times until its visible window exists, asks it to close (answering
// Yes to the question if it asks one) and times until the process has ended. A
// failure is reported here or thrown as DriverError; the program is ended either way.
bool LaunchOnce(const std::wstring& exe, const char* title, bool asks, Launch* out) {
    e2e::App app;
    std::string error;
    const double start = e2e::NowMs();
    if (!app.Launch(exe, &error, title, TIMING_POLL_MS)) {
        std::fprintf(stderr, "%ls did not start: %s\n", exe.c_str(), error.c_str());
        return false;
    }
    out->shownMs = e2e::NowMs() - start;
    e2e::Post(app.Main(), WM_CLOSE);
    if (asks) {
        HWND box = nullptr;
        if (!e2e::WaitFor([&] { return (box = app.FindBox()) != nullptr; }, e2e::WAIT_MS,
                          TIMING_POLL_MS)) {
            std::fprintf(stderr, "%ls asked nothing on WM_CLOSE\n", exe.c_str());
            return false;
        }
        e2e::Send(GetDlgItem(box, IDYES), BM_CLICK);
    }
    DWORD code = 1;
    if (!app.WaitExit(&code)) {
        std::fprintf(stderr, "%ls did not end after WM_CLOSE\n", exe.c_str());
        return false;
    }
    out->endedMs = e2e::NowMs() - start;
    return true;
}

// Clicks "计算" of exe's main window, the entries typed as for the first worked
// example each time. kestrova.exe, its selections picked as the example's, must
// write the example's texts and close with code 0 after its question; the
// template floor, whose lists are empty and whose button does nothing, just closes.
bool ClickBench(const std::wstring& exe, bool isKestrova, int clicks, std::vector<double>* times) {
    const WorkedCase& example = WORKED_EXAMPLES[0];
    e2e::App app;
    std::string error;
    if (!app.Launch(exe, &error)) {
        std::fprintf(stderr, "%ls did not start: %s\n", exe.c_str(), error.c_str());
        return false;
    }
    if (isKestrova) {
        app.Pick(IDC_UNIT, example.unit);
        app.Pick(IDC_BLADES, example.blades);
        app.Pick(IDC_CELLS, example.cells);
    }
    HWND button = app.Item(IDC_CALCULATE);
    for (int i = 0; i < clicks; ++i) {
        for (size_t k = 0; k < std::size(ENTRY_IDS); ++k)
            app.SetText(ENTRY_IDS[k], example.typed[k]);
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
    bool written = true;
    for (size_t k = 0; k < std::size(ENTRY_IDS); ++k)
        written = written && app.Text(ENTRY_IDS[k]) == Utf8(example.entries[k]);
    for (size_t k = 0; k < std::size(RESULT_IDS); ++k)
        written = written && app.Text(RESULT_IDS[k]) == Utf8(example.results[k]);
    if (!written) std::fprintf(stderr, "the texts are not the worked example's\n");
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
    const char* title;
    bool asks;  // the exit question comes before it ends
    std::vector<double> shown, ended;
};

int Bench(int argc, wchar_t** argv) {
    Program kestrova{L"", "Kestrova", true, {}, {}}, floor{L"", "Floor", false, {}, {}},
        templateFloor{L"", "Kestrova", false, {}, {}};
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
