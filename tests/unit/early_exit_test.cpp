// A test program whose case ends it with status 0 before its cases are done, as
// an exit() deep in the code under test would: ctest must count it failed. The
// guard of the tests' main (tests/support/run_all_tests.h) ends it with status 1
// and says so, which is what this test requires.
#include <gtest/gtest.h>

#include <cstdlib>

TEST(EarlyExit, EndsTheProgramWithStatusZero) {
    std::exit(0);
}
