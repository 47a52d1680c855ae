// The before/after check of the unit tests: a failure names each field that changed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "memory_form.h"

inline testing::AssertionResult Unchanged(const FormState& before, const FormState& after) {
    const std::string changed = Differences(before, after);
    if (changed.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the form changed:\n" << changed;
}
