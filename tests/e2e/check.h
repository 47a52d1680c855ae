// A small self-contained test runner for the end-to-end tests: named tests in
// groups, checks that report what they saw, and scoped context for table rows.
#pragma once

#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

namespace check {

using TestFunction = void (*)();

struct Registrar {
    Registrar(const char* group, const char* name, TestFunction function);
};

// Thrown by a failed REQUIRE to end the current test.
struct Abort {};

// Collects the message of one failed check; records it when destroyed.
class Failure {
public:
    Failure(const char* file, int line, const std::string& what, bool fatal);
    ~Failure() noexcept(false);
    template <typename T>
    Failure& operator<<(const T& value) {
        message_ << value;
        return *this;
    }
    Failure& operator<<(const std::wstring& value);
    Failure& operator<<(const wchar_t* value);

private:
    std::ostringstream message_;
    std::string where_;
    bool fatal_;
};

// Context printed with every failure while it is alive, e.g. the row of a table.
class Scope {
public:
    explicit Scope(const std::string& context);
    explicit Scope(const std::wstring& context);
    ~Scope();
};

std::string Show(const std::wstring& value);
std::string Show(const wchar_t* value);
std::string Show(const std::string& value);
std::string Show(const std::vector<std::wstring>& value);
template <typename T>
std::string Show(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Runs the tests whose "group.name" begins with one of the filters (all if none).
int RunAll(const std::vector<std::string>& filters);

}  // namespace check

#define CHECK_CONCAT2(a, b) a##b
#define CHECK_CONCAT(a, b) CHECK_CONCAT2(a, b)

#define TEST(group, name)                                                           \
    static void group##_##name();                                                   \
    static ::check::Registrar CHECK_CONCAT(registrar_, __LINE__)(#group, #name,     \
                                                                 &group##_##name);  \
    static void group##_##name()

// The switch keeps an enclosing unbraced if/else unambiguous.
#define CHECK_IMPL(cond, text, fatal) \
    switch (0)                        \
    case 0:                           \
    default:                          \
        if (cond) {                   \
    } else                            \
        ::check::Failure(__FILE__, __LINE__, text, fatal)

#define EXPECT(cond) CHECK_IMPL((cond), #cond, false)
#define REQUIRE(cond) CHECK_IMPL((cond), #cond, true)

#define CHECK_EQ_IMPL(actual, expected, fatal)                                              \
    switch (0)                                                                              \
    case 0:                                                                                 \
    default:                                                                                \
        if (const auto check_a = (actual); check_a == (expected)) {                                 \
    } else                                                                                  \
        ::check::Failure(__FILE__, __LINE__,                                                \
                         std::string(#actual " is ") + ::check::Show(check_a) +             \
                             ", expected " + ::check::Show(expected),                       \
                         fatal)

#define EXPECT_EQ(actual, expected) CHECK_EQ_IMPL(actual, expected, false)
#define REQUIRE_EQ(actual, expected) CHECK_EQ_IMPL(actual, expected, true)
