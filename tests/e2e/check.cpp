#include "check.h"

#include "driver.h"

#include <cstdio>

namespace check {
namespace {

struct Test {
    std::string group, name;
    TestFunction function;
};

std::vector<Test>& Tests() {
    static std::vector<Test> tests;
    return tests;
}

std::vector<std::string>& Context() {
    static std::vector<std::string> context;
    return context;
}

int g_failures = 0;

}  // namespace

Registrar::Registrar(const char* group, const char* name, TestFunction function) {
    Tests().push_back({group, name, function});
}

std::string Show(const std::wstring& value) { return "\"" + e2e::Narrow(value) + "\""; }
std::string Show(const wchar_t* value) { return Show(std::wstring(value ? value : L"")); }
std::string Show(const std::string& value) { return "\"" + value + "\""; }
std::string Show(const std::vector<std::wstring>& value) {
    std::string out = "{";
    for (size_t i = 0; i < value.size(); ++i) out += (i ? ", " : "") + Show(value[i]);
    return out + "}";
}

Failure::Failure(const char* file, int line, const std::string& what, bool fatal)
    : fatal_(fatal) {
    const char* base = file;
    for (const char* p = file; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    where_ = std::string(base) + ":" + std::to_string(line) + ": " + what;
}

Failure& Failure::operator<<(const std::wstring& value) {
    message_ << e2e::Narrow(value);
    return *this;
}

Failure& Failure::operator<<(const wchar_t* value) { return *this << std::wstring(value); }

Failure::~Failure() noexcept(false) {
    ++g_failures;
    std::string text = "    FAILED " + where_;
    std::string message = message_.str();
    if (!message.empty()) text += "\n      saw: " + message;
    for (const std::string& context : Context()) text += "\n      in: " + context;
    std::fprintf(stdout, "%s\n", text.c_str());
    std::fflush(stdout);
    if (fatal_) throw Abort{};
}

Scope::Scope(const std::string& context) { Context().push_back(context); }
Scope::Scope(const std::wstring& context) { Context().push_back(e2e::Narrow(context)); }
Scope::~Scope() { Context().pop_back(); }

int RunAll(const std::vector<std::string>& filters) {
    int run = 0, failed = 0;
    for (const Test& test : Tests()) {
        std::string full = test.group + "." + test.name;
        bool selected = filters.empty();
        for (const std::string& filter : filters)
            if (full.rfind(filter, 0) == 0) selected = true;
        if (!selected) continue;
        ++run;
        std::fprintf(stdout, "[ RUN    ] %s\n", full.c_str());
        std::fflush(stdout);
        int before = g_failures;
        ULONGLONG start = GetTickCount64();
        try {
            test.function();
        } catch (const Abort&) {
        } catch (const std::exception& e) {
            ++g_failures;
            std::fprintf(stdout, "    FAILED with exception: %s\n", e.what());
        }
        Context().clear();
        bool ok = g_failures == before;
        if (!ok) ++failed;
        std::fprintf(stdout, "[ %s ] %s (%llu ms)\n", ok ? "    OK" : "FAILED", full.c_str(),
                     static_cast<unsigned long long>(GetTickCount64() - start));
        std::fflush(stdout);
    }
    std::fprintf(stdout, "%d tests run, %d failed\n", run, failed);
    if (run == 0) {
        std::fprintf(stdout, "no test matched the filter\n");
        return 1;
    }
    return failed ? 1 : 0;
}

}  // namespace check
