/*
 * Checks the conversion between code page 437 bytes and Unicode in both directions. Sampled rows
 * pin single entries, while loops over the code range check that the narrow and wide forms agree
 * and that a character leads back to the byte it came from. Code 0 stands outside the round trip:
 * it shows as a space, and a space converts back to 32. The tests share no state and can run in
 * any order.
 */
#include "platform/code_page_437.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace velkaro {
namespace {

// Codes 1, 21, 31 and 127 are control characters in ASCII but visible glyphs here, so passing them
// through unchanged would fail.
TEST(CodePage437, KeyRowsOfTheTable)
{
    EXPECT_EQ(cp437::toUnicode(176), U'░');
    EXPECT_EQ(cp437::toUnicode(179), U'│');
    EXPECT_EQ(cp437::toUnicode(194), U'┬');
    EXPECT_EQ(cp437::toUnicode(196), U'─');
    EXPECT_EQ(cp437::toUnicode(242), U'≥');
    EXPECT_EQ(cp437::toUnicode(21), U'§');
    EXPECT_EQ(cp437::toUnicode(1), U'☺');
    EXPECT_EQ(cp437::toUnicode(31), U'▼');
    EXPECT_EQ(cp437::toUnicode(127), U'⌂');
    EXPECT_EQ(cp437::toUnicode(132), U'ä');
    EXPECT_EQ(cp437::toUnicode(234), U'Ω');
    EXPECT_EQ(cp437::toUnicode(255), U'\u00A0');
}

TEST(CodePage437, NulAndSpaceBothShowAsSpace)
{
    EXPECT_EQ(cp437::toUnicode(0), U' ');
    EXPECT_EQ(cp437::toUnicode(32), U' ');
    EXPECT_EQ(cp437::fromUnicode(U' '), std::optional<std::uint8_t>(32));
}

TEST(CodePage437, AsciiIsItself)
{
    for (int code = 32; code < 127; ++code)
        EXPECT_EQ(cp437::toUnicode(static_cast<std::uint8_t>(code)), static_cast<char32_t>(code)) << code;
}

TEST(CodePage437, WideFormMatches)
{
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never end.
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        EXPECT_EQ(static_cast<char32_t>(cp437::toWide(c)), cp437::toUnicode(c)) << code;
    }
}

TEST(CodePage437, EveryCodeButNulRoundTrips)
{
    for (int code = 1; code < 256; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        EXPECT_EQ(cp437::fromUnicode(cp437::toUnicode(c)), std::optional<std::uint8_t>(c)) << code;
    }
}

TEST(CodePage437, TypedCharacters)
{
    EXPECT_EQ(cp437::fromUnicode(U'§'), std::optional<std::uint8_t>(21));
    EXPECT_EQ(cp437::fromUnicode(U'ä'), std::optional<std::uint8_t>(132));
    EXPECT_EQ(cp437::fromUnicode(U'µ'), std::optional<std::uint8_t>(230));
    // This is the Greek letter mu, the line above has the micro sign. The table holds one
    // character per byte, so at least one of the two must be accepted besides the table's own
    // entry.
    EXPECT_EQ(cp437::fromUnicode(U'μ'), std::optional<std::uint8_t>(230));
    EXPECT_EQ(cp437::fromUnicode(U'Ω'), std::optional<std::uint8_t>(234));
    EXPECT_EQ(cp437::fromUnicode(U'β'), std::optional<std::uint8_t>(225));
}

TEST(CodePage437, CharactersOutsideTheCodePage)
{
    EXPECT_EQ(cp437::fromUnicode(U'€'), std::nullopt);
    EXPECT_EQ(cp437::fromUnicode(U'ł'), std::nullopt);
    EXPECT_EQ(cp437::fromUnicode(U'漢'), std::nullopt);
    EXPECT_EQ(cp437::fromUnicode(U'\U0001F600'), std::nullopt);
}

// Starts at 1 because codes 0 and 32 are both a space and would fail as a pair. With b above a,
// each pair is compared once.
TEST(CodePage437, TableHasNoOtherDuplicates)
{
    const auto& table = cp437::unicodeTable();
    for (int a = 1; a < 256; ++a)
        for (int b = a + 1; b < 256; ++b)
            EXPECT_NE(table[static_cast<std::size_t>(a)], table[static_cast<std::size_t>(b)]) << a << " " << b;
}

} // namespace
} // namespace velkaro
