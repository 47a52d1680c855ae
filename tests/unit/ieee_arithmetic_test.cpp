#include <gtest/gtest.h>

#include "ieee_arithmetic.h"

namespace {

// Compiled with the core's own options: a build that fuses a × b + c computes
// other digits, and the roots' error terms lose their meaning.
TEST(IeeeArithmetic, RoundsEachOperation) {
    EXPECT_TRUE(RoundsEachOperation()) << "this build fuses multiplications and additions "
                                          "(-ffp-contract=fast with FMA instructions)";
}

}  // namespace
