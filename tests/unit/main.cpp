// The unit tests' entry: GoogleTest's own, guarded against a case that ends the
// program, with standard output in binary mode on Windows, so that its lines
// end in "\n" under Wine as they do natively, in ctest's logs and reports.
#include <gtest/gtest.h>

#include "run_all_tests.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    testing::InitGoogleTest(&argc, argv);
    return test_support::RunAllTestsGuarded();
}
