// RUN_ALL_TESTS, guarded against a program that ends inside a case: an exit()
// deep in the code under test, with status 0, would end the program before its
// cases had all run, and pass. The guard, run at exit, ends such a program with
// status 1 and says so.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace test_support {

inline bool& CasesFinished() {
    static bool finished = false;
    return finished;
}

inline void FailUnfinishedCases() {
    if (CasesFinished()) return;
    std::fputs("the test program ended before its test cases had all run\n", stderr);
    std::fflush(stdout);
    std::_Exit(1);
}

inline int RunAllTestsGuarded() {
    std::atexit(FailUnfinishedCases);
    const int result = RUN_ALL_TESTS();
    CasesFinished() = true;
    return result;
}

}  // namespace test_support
