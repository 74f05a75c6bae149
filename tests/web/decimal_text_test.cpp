// The designer's doubles as text and back agree with the C++ library's own
// std::to_chars and std::from_chars, which the page's C++ library lacks.

#include "../../web/designer/decimal_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

std::string libraryText(double value)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Doubles of every kind: any bit pattern, ordinary magnitudes, and powers
// of two and their near neighbours, beside which the doubles below are
// twice as close as those above.
TEST(DecimalText, ShortestTextIsTheLibrarys)
{
    std::mt19937_64 random(1);
    constexpr int draws = 60000;
    int differing = 0;
    for (int i = 0; i < draws; ++i) {
        double value = 0;
        switch (i % 3) {
        case 0: value = std::bit_cast<double>(random()); break;
        case 1: value = std::uniform_real_distribution<double>(-1000, 1000)(random); break;
        default:
            value = std::ldexp(1.0 + static_cast<double>(random() % 16) / 8, static_cast<int>(random() % 2000) - 1000);
        }
        if (!std::isfinite(value))
            continue;
        const std::string expected = libraryText(value);
        if (velkaro::designer::shortestText(value) != expected && ++differing <= 5)
            ADD_FAILURE() << expected << " written " << velkaro::designer::shortestText(value);
    }
    EXPECT_EQ(differing, 0);
    for (double value : {0.0, -0.0, 1.0, 1e6, 1e-7, 0.001, 25.974692664795782, 5e-324, 1.7976931348623157e308})
        EXPECT_EQ(velkaro::designer::shortestText(value), libraryText(value));
}

class DecimalReading : public testing::TestWithParam<const char*> {};

TEST_P(DecimalReading, ReadsAsTheLibraryReads)
{
    const char* word = GetParam();
    const char* last = word + std::strlen(word);
    double expected = -7, read = -7;
    const auto library = std::from_chars(word, last, expected);
    const auto ours = velkaro::designer::readDouble(word, last, read);
    EXPECT_EQ(ours.ptr - word, library.ptr - word);
    EXPECT_EQ(ours.ec, library.ec);
    if (library.ec == std::errc() && !std::isnan(expected)) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Words, DecimalReading,
    testing::Values("10", "-3.5", "1e400", "-1e400", "1e-400", "+1", " 1", "0x10", "inf", "-infinity", "nan", "nan(1)",
        "1.", ".5", "5e", "5e+", "1e5x", "-", "", "2.2M", "1,2", "4.7e3"));

} // namespace
