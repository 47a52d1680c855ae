// Cases that must never pass, run only by the test of what the project counts
// (tests/scripts/counting_test.sh), never in a preset's own run (label
// planted): a case that fails must count as failed whatever the caller's
// GoogleTest variables say, and so must one that prints GoogleTest's skip
// line and then fails.
#include <gtest/gtest.h>

#include <cstdio>

TEST(Planted, Fails) {
    FAIL() << "planted";
}

TEST(Planted, PrintsSkippedThenFails) {
    std::puts("[  SKIPPED ]");
    FAIL() << "planted";
}
