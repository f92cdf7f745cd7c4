#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testutil
{
/** Names a parameterised case after its description (`what`), keeping its
    letters and digits: "stereo, mono side-chain" reads stereomonosidechain. */
struct CaseName
{
    template <typename Case> std::string operator() (const ::testing::TestParamInfo<Case>& info) const
    {
        std::string name;
        for (const char* c = info.param.what; *c != 0; ++c)
            if (std::isalnum ((unsigned char) *c))
                name += *c;
        return name;
    }
};
} // namespace testutil
