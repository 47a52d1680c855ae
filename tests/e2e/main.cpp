// Test program entry: kestrova_e2e --exe=PATH [--shots=FOLDER] [--filter=TEXT,...]
// runs the tests whose "group.name" begins with one of the filter texts.
#include <cstdio>
#include <string>
#include <vector>

#include "e2e.h"

namespace e2e {
namespace {

std::wstring g_exe;
std::wstring g_shots;

}  // namespace

const std::wstring& ExePath() { return g_exe; }
const std::wstring& ShotsDir() { return g_shots; }

bool Screenshot(HWND window, const std::wstring& name) {
    if (g_shots.empty()) return true;
    RepaintNow(window);
    return SaveWindowBmp(window, g_shots + L"\\" + name + L".bmp");
}

}  // namespace e2e

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> filters;
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        if (arg.rfind(L"--exe=", 0) == 0) e2e::g_exe = e2e::WindowsPath(arg.substr(6));
        if (arg.rfind(L"--shots=", 0) == 0) e2e::g_shots = e2e::WindowsPath(arg.substr(8));
        if (arg.rfind(L"--filter=", 0) == 0) {
            std::string list = e2e::Narrow(arg.substr(9));
            for (size_t start = 0, comma; start <= list.size(); start = comma + 1) {
                comma = list.find(',', start);
                if (comma == std::string::npos) comma = list.size();
                if (comma > start) filters.push_back(list.substr(start, comma - start));
            }
        }
    }
    if (e2e::g_exe.empty()) {
        std::fprintf(stderr, "usage: kestrova_e2e --exe=PATH [--shots=FOLDER] [--filter=TEXT,...]\n");
        return 2;
    }
    if (!e2e::g_shots.empty()) CreateDirectoryW(e2e::g_shots.c_str(), nullptr);
    return check::RunAll(filters);
}
