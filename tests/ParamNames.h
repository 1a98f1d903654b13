#pragma once
// A parameterised case named by how its parameter prints (its PrintTo), so the name reads in
// ctest's list and stays the same from build to build.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace rs::test {

struct PrintedName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        std::string name;
        for (const char c : ::testing::PrintToString(info.param))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    }
};

}  // namespace rs::test
