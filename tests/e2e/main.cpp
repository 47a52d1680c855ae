// Test program entry: GoogleTest's options (--gtest_filter=Group.* and the
// others), then --exe=PATH of kestrova.exe and --shots=FOLDER for screenshots.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <memory>
#include <string>

#include "e2e.h"
#include "run_all_tests.h"

namespace {

// GoogleTest's printer, with failures printed to the output alone. The printer
// also hands each failure to a debugger (OutputDebugStringA), which raises an
// exception in the test program; 32-bit Wine run by QEMU's user-mode emulation
// crashes on an exception raised once a second thread has run (the driver's
// sending threads), so the first failure would end the whole run.
class OutputOnlyPrinter : public testing::TestEventListener {
public:
    explicit OutputOnlyPrinter(testing::TestEventListener* printer) : printer_(printer) {}

    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (result.type() == testing::TestPartResult::kSuccess) return;
        // As GoogleTest prints it: "file:line: Failure" and the message.
        std::string where = result.file_name() ? result.file_name() : "unknown file";
        if (result.line_number() >= 0) where += ":" + std::to_string(result.line_number());
        std::printf("%s: %s\n%s\n", where.c_str(), result.skipped() ? "Skipped" : "Failure",
                    result.message());
        std::fflush(stdout);
    }

    void OnTestProgramStart(const testing::UnitTest& u) override { printer_->OnTestProgramStart(u); }
    void OnTestIterationStart(const testing::UnitTest& u, int i) override {
        printer_->OnTestIterationStart(u, i);
    }
    void OnEnvironmentsSetUpStart(const testing::UnitTest& u) override {
        printer_->OnEnvironmentsSetUpStart(u);
    }
    void OnEnvironmentsSetUpEnd(const testing::UnitTest& u) override {
        printer_->OnEnvironmentsSetUpEnd(u);
    }
    void OnTestSuiteStart(const testing::TestSuite& s) override { printer_->OnTestSuiteStart(s); }
    void OnTestCaseStart(const testing::TestCase& s) override { printer_->OnTestCaseStart(s); }
    void OnTestStart(const testing::TestInfo& t) override { printer_->OnTestStart(t); }
    void OnTestDisabled(const testing::TestInfo& t) override { printer_->OnTestDisabled(t); }
    void OnTestEnd(const testing::TestInfo& t) override { printer_->OnTestEnd(t); }
    void OnTestSuiteEnd(const testing::TestSuite& s) override { printer_->OnTestSuiteEnd(s); }
    void OnTestCaseEnd(const testing::TestCase& s) override { printer_->OnTestCaseEnd(s); }
    void OnEnvironmentsTearDownStart(const testing::UnitTest& u) override {
        printer_->OnEnvironmentsTearDownStart(u);
    }
    void OnEnvironmentsTearDownEnd(const testing::UnitTest& u) override {
        printer_->OnEnvironmentsTearDownEnd(u);
    }
    void OnTestIterationEnd(const testing::UnitTest& u, int i) override {
        printer_->OnTestIterationEnd(u, i);
    }
    void OnTestProgramEnd(const testing::UnitTest& u) override { printer_->OnTestProgramEnd(u); }

private:
    std::unique_ptr<testing::TestEventListener> printer_;
};

// A crash of the test program itself ends it at once with the test and the
// exception named, instead of waiting for a debugger.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(stderr, "kestrova_e2e crashed in %s.%s: %s at %p\n",
                 test ? test->test_suite_name() : "(no test)", test ? test->name() : "",
                 e2e::CrashOf(info->ExceptionRecord->ExceptionCode).c_str(),
                 info->ExceptionRecord->ExceptionAddress);
    std::fflush(stderr);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Lines end in "\n" alone, as natively, in ctest's logs and reports.
    _setmode(_fileno(stdout), _O_BINARY);
    testing::InitGoogleTest(&argc, argv);
    SetUnhandledExceptionFilter(ReportCrash);
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    listeners.Append(new OutputOnlyPrinter(listeners.Release(listeners.default_result_printer())));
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
    int result = test_support::RunAllTestsGuarded();
    // A filter that selects nothing is a mistake in the command, not a pass.
    if (!listing && testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::fprintf(stderr, "no test matched the filter\n");
        return 1;
    }
    return result;
}
