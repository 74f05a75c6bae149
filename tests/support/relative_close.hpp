#pragma once
// Comparing the engine's doubles: to a share of the expected value, and an
// infinity (an open arm, an unbounded return loss) exactly.

#include <gtest/gtest.h>

#include <cmath>

namespace velkaro::testing {

inline void expectRelativelyClose(double actual, double expected, double relative)
{
    if (std::isinf(expected))
        EXPECT_EQ(actual, expected);
    else
        EXPECT_NEAR(actual, expected, relative * std::fabs(expected)) << "expected " << expected;
}

} // namespace velkaro::testing
