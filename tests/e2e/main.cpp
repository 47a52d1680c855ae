// Test program entry: GoogleTest's options (--gtest_filter=Group.* and the
// others), then --exe=PATH of kestrova.exe and --shots=FOLDER for screenshots.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "e2e.h"

int wmain(int argc, wchar_t** argv) {
    // Lines end in "\n" alone, as natively: ctest reads the list of tests.
    _setmode(_fileno(stdout), _O_BINARY);
    testing::InitGoogleTest(&argc, argv);
    std::wstring exe;
    std::wstring shots;
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        if (arg.rfind(L"--exe=", 0) == 0) {
            exe = e2e::WindowsPath(arg.substr(6));
        } else if (arg.rfind(L"--shots=", 0) == 0) {
            shots = e2e::WindowsPath(arg.substr(8));
        } else {
            std::fprintf(stderr, "unknown option %s\n", Utf8(Utf16View(arg)).c_str());
            return 2;
        }
    }
    const bool listing = GTEST_FLAG_GET(list_tests);
    if (exe.empty() && !listing) {
        std::fprintf(stderr, "usage: kestrova_e2e [--gtest_filter=Group.*] --exe=PATH [--shots=FOLDER]\n");
        return 2;
    }
    if (!shots.empty()) CreateDirectoryW(shots.c_str(), nullptr);
    e2e::UseProgram(exe, shots);
    int result = RUN_ALL_TESTS();
    // A filter that selects nothing is a mistake in the command, not a pass.
    if (!listing && testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::fprintf(stderr, "no test matched the filter\n");
        return 1;
    }
    return result;
}
