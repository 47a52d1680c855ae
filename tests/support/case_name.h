// GoogleTest's name for the case of a table row: the row's own name, in CamelCase,
// so a failure or `ctest -N` says which row it is.
#pragma once

#include <gtest/gtest.h>

#include <string>

template <typename Row>
std::string CaseName(const testing::TestParamInfo<Row>& info) {
    return info.param.name;
}
