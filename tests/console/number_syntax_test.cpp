/*
 * Tests the two readers of number text and their agreement with the general number format.
 * scanLeadingNumber takes the longest numeric start of a text and reports its length, while
 * readEntryLine ignores blanks and gives a verdict on the whole line. Tables of examples come
 * first, then random lines that must not upset either reader, and finally a round trip in which
 * written numbers are scanned back.
 */
#include "console/number_syntax.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "console/general_number_format.hpp"

namespace velkaro {
namespace {

// ---- scanLeadingNumber -------------------------------------------------------

struct ScanCase {
    std::string text;
    // Characters consumed, including a type mark or an unfinished exponent; 0 where no number
    // starts.
    std::size_t length;
    // Goes with a value of FLT_MAX carrying the number's sign, not with an infinity.
    bool tooLarge;
    float value;
};

std::ostream& operator<<(std::ostream& os, const ScanCase& c)
{
    return os << '"' << c.text << "\" -> length " << c.length << (c.tooLarge ? " too large" : "") << " value "
              << c.value;
}

class NumberSyntaxScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(NumberSyntaxScan, TakesTheLongestLeadingNumber)
{
    const ScanCase& c = GetParam();
    const ScannedNumber number = scanLeadingNumber(c.text);
    EXPECT_EQ(number.length, c.length);
    EXPECT_EQ(number.tooLarge, c.tooLarge);
    EXPECT_EQ(number.value, c.value);
    // -0.0f equals 0.0f, so the comparison above cannot see a sign left over from "-0" or
    // "-1e-60".
    EXPECT_FALSE(std::signbit(number.value) && number.value == 0.0f) << "zero must carry no sign";
}

// An exponent letter counts even without digits ("1e+" has length 3), and one type mark is taken,
// not two. "&178" stops before the 8: 1 * 8 + 7 = 15. Values must be rounded once from all digits:
// half of denorm_min is about 7.006e-46, so 7.1e-46 rounds up to it and 7e-46 down to zero.
// &HFFFFFF with 26 zeros is (2^24 - 1) * 2^104, exactly FLT_MAX; an 8 as the next digit adds half
// an ulp, and the tie to even leaves the range. Huge exponents must not wrap, and a zero mantissa
// stays zero under them.
const ScanCase kScanCases[] = {
    {"12abc", 2, false, 12.0f},
    {"abc", 0, false, 0.0f},
    {"", 0, false, 0.0f},
    {"1e3", 3, false, 1000.0f},
    {"1D3", 3, false, 1000.0f},
    {"1d-3", 4, false, 0.001f},
    {"1E+39", 5, true, FLT_MAX},
    {"-1E+39", 6, true, -FLT_MAX},
    {"-2.5", 4, false, -2.5f},
    {"+.5", 3, false, 0.5f},
    {"5.", 2, false, 5.0f},
    {".", 1, false, 0.0f},
    {"-", 0, false, 0.0f},
    {"+x", 0, false, 0.0f},
    {"e5", 0, false, 0.0f},
    {"1e", 2, false, 1.0f},
    {"1e+", 3, false, 1.0f},
    {"1ex", 2, false, 1.0f},
    {"1.2.3", 3, false, 1.2f},
    {"12 3", 2, false, 12.0f}, // a blank ends the number
    {"5!", 2, false, 5.0f},
    {"2.5#x", 4, false, 2.5f},
    {"5!!", 2, false, 5.0f},
    {"-0", 2, false, 0.0f},
    {"-1e-60", 6, false, 0.0f},
    {"&H1F", 4, false, 31.0f},
    {"&hff ", 4, false, 255.0f},
    {"&O17", 4, false, 15.0f},
    {"&o17", 4, false, 15.0f},
    {"&17", 3, false, 15.0f},
    {"&178", 3, false, 15.0f},
    {"-&H10", 5, false, -16.0f},
    {"&H", 2, false, 0.0f},
    {"&", 0, false, 0.0f},
    {"&8", 0, false, 0.0f},
    {"&HFFFFFF01", 10, false, 4294967040.0f}, // 2^32 - 255 rounds to 24 bits
    {"&HFFFFFF" + std::string(26, '0'), 34, false, FLT_MAX},
    {"&HFFFFFF8" + std::string(25, '0'), 34, true, FLT_MAX}, // halfway above FLT_MAX
    {"&H" + std::string(32, 'F'), 34, true, FLT_MAX},
    {"&H1" + std::string(32, '0'), 35, true, FLT_MAX},
    // Correct rounding of long digit strings and range edges.
    {"0.1", 3, false, 0.1f},
    {"16777217", 8, false, 16777216.0f},         // tie to even in binary
    {"16777217.000001", 15, false, 16777218.0f}, // just above the tie
    {"3.4028235e38", 12, false, FLT_MAX},
    {"3.40282356e38", 13, false, FLT_MAX}, // below FLT_MAX + half an ulp
    {"3.4028236e38", 12, true, FLT_MAX},
    {"1.401298e-45", 12, false, std::numeric_limits<float>::denorm_min()},
    {"7.1e-46", 7, false, std::numeric_limits<float>::denorm_min()},
    {"7e-46", 5, false, 0.0f},
    {"0.000000000000000000000000000000000000000000001401298", 53, false, std::numeric_limits<float>::denorm_min()},
    {"1" + std::string(60, '0') + "e-60", 65, false, 1.0f},
    {"1e999999999999", 14, true, FLT_MAX},
    {"1e-99999999999", 14, false, 0.0f},
    {"0e999999999999", 14, false, 0.0f},
    {std::string(300, '0') + "5", 301, false, 5.0f},
};

INSTANTIATE_TEST_SUITE_P(NumberSyntax, NumberSyntaxScan, ::testing::ValuesIn(kScanCases));

// ---- readEntryLine -----------------------------------------------------------

struct EntryCase {
    std::string line;
    EntryVerdict verdict;
    // Compared for Number and Overflow only; in RedoFromStart rows it is a filler.
    float value;
};

std::ostream& operator<<(std::ostream& os, const EntryCase& c)
{
    // Indexed by the verdict's numeric value, so the names must stay in the order of the
    // enumerators.
    static const char* const names[] = {"Number", "RedoFromStart", "Overflow"};
    return os << '"' << c.line << "\" -> " << names[static_cast<int>(c.verdict)] << ' ' << c.value;
}

class NumberSyntaxEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(NumberSyntaxEntry, JudgesTheWholeLine)
{
    const EntryCase& c = GetParam();
    const EntryReading reading = readEntryLine(c.line);
    EXPECT_EQ(reading.verdict, c.verdict);
    if (c.verdict != EntryVerdict::RedoFromStart) {
        EXPECT_EQ(reading.value, c.value);
    }
}

// Blanks vanish wherever they stand, so "1 2 3" is 123 here although the scanner ends at the first
// blank. An empty line, a lone sign and a lone point all count as 0. Whatever is left after the
// number means RedoFromStart, and that outranks Overflow, as "1e39x" shows. The row with a NUL
// gives its length explicitly, because a plain literal would end at the NUL and read as a valid 5.
const EntryCase kEntryCases[] = {
    {"", EntryVerdict::Number, 0.0f},
    {"    ", EntryVerdict::Number, 0.0f},
    {"-", EntryVerdict::Number, 0.0f},
    {" + ", EntryVerdict::Number, 0.0f},
    {"-5", EntryVerdict::Number, -5.0f},
    {"  42  ", EntryVerdict::Number, 42.0f},
    {"1 2 3", EntryVerdict::Number, 123.0f},
    {"- 5", EntryVerdict::Number, -5.0f},
    {"1 e 3", EntryVerdict::Number, 1000.0f},
    {"1e3", EntryVerdict::Number, 1000.0f},
    {"&H1F", EntryVerdict::Number, 31.0f},
    {"&O17", EntryVerdict::Number, 15.0f},
    {"&17", EntryVerdict::Number, 15.0f},
    {"5!", EntryVerdict::Number, 5.0f},
    {"2.5#", EntryVerdict::Number, 2.5f},
    {".", EntryVerdict::Number, 0.0f},
    {"abc", EntryVerdict::RedoFromStart, 0.0f},
    {"5,", EntryVerdict::RedoFromStart, 0.0f},
    {"5 x", EntryVerdict::RedoFromStart, 0.0f},
    {"1.2.3", EntryVerdict::RedoFromStart, 0.0f},
    {"--5", EntryVerdict::RedoFromStart, 0.0f},
    {"5!!", EntryVerdict::RedoFromStart, 0.0f},
    {"1e39", EntryVerdict::Overflow, FLT_MAX},
    {"-1e39", EntryVerdict::Overflow, -FLT_MAX},
    {" 1e39 ", EntryVerdict::Overflow, FLT_MAX},
    {"1e39x", EntryVerdict::RedoFromStart, 0.0f},
    {std::string(255, '9'), EntryVerdict::Overflow, FLT_MAX},
    {std::string("5\0", 2), EntryVerdict::RedoFromStart, 0.0f},
};

INSTANTIATE_TEST_SUITE_P(NumberSyntax, NumberSyntaxEntry, ::testing::ValuesIn(kEntryCases));

// Fixed seeds keep the generator's sequence the same from run to run, so a failing line can be met
// again.
TEST(NumberSyntaxEntryRobustness, SurvivesArbitraryBytes)
{
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> length(0, 300);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::string alphabet = " +-.0123456789eEdDhHoO&!#";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int round = 0; round < 20000; ++round) {
        std::string line(static_cast<std::size_t>(length(random)), '\0');
        for (char& c : line) {
            // Odd rounds use arbitrary bytes; even rounds draw from characters that occur in
            // numbers, since purely random bytes would seldom get past the first character of a
            // number.
            c = round % 2 ? static_cast<char>(byte(random)) : alphabet[pick(random)];
        }
        const EntryReading reading = readEntryLine(line);
        // Holds for Overflow too, where the value is FLT_MAX with a sign.
        ASSERT_TRUE(std::isfinite(reading.value)) << line;
        ASSERT_LE(scanLeadingNumber(line).length, line.size()) << line;
    }
}

// ---- round trip through the general number format -----------------------------

// Exact halfway cases at the seventh digit round to even in printf but away
// from zero in the general format; those have their own example rows.
bool isTieAtSevenDigits(float value)
{
    char text[200];
    // A float has at most 112 significant decimal digits, so 150 places spell it exactly and
    // printf rounds nothing away. Dropping the sign keeps the digit positions fixed for the substr
    // below.
    std::snprintf(text, sizeof text, "%.150e", std::fabs(static_cast<double>(value)));
    const std::string exact(text);
    // Index 0 is the first digit, 1 the point and 2 to 7 the next six. 1234567.5 prints as
    // 1.2345675000...e+06, so the rest is a 5 followed by zeros only: a tie.
    const std::string rest = exact.substr(8, exact.find('e') - 8); // the digits after the seventh
    return rest.find_first_not_of('0', 1) == std::string::npos && rest[0] == '5';
}

// Gathers 3000 values: 336 around the powers of ten, where digits carry and the notation changes,
// 277 powers of two from the smallest denormal up, four edge values, and random ones for the
// remainder.
std::vector<float> roundTripValues()
{
    std::vector<float> values;
    for (int power = -45; power <= 38; ++power) {
        const float p = std::strtof(("1e" + std::to_string(power)).c_str(), nullptr);
        // At 1e-45, the smallest denormal, both the third and the next value towards zero are 0,
        // so the list holds zeros as well.
        values.insert(values.end(), {p, -p, p / 3.0f, std::nextafter(p, 0.0f)});
    }
    for (int power = -149; power <= 127; ++power)
        values.push_back(std::ldexp(1.0f, power));
    values.insert(values.end(), {1.0f / 3.0f, FLT_MAX, FLT_MIN, std::numeric_limits<float>::denorm_min()});
    std::mt19937 random(7u);
    while (values.size() < 3000) {
        // Random bits spread over all exponents, where evenly spread values would nearly all be
        // large. Patterns that spell infinity or NaN are dropped below.
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(v))
            values.push_back(v);
    }
    return values;
}

// Seven digits cannot always restore the original float, so the expectation is its seven-digit
// rounding, worked out independently by printf and strtof. 16777216 is written as 1.677722E+07 and
// must read back as 16777220.
TEST(NumberSyntaxRoundTrip, ReadsBackTheSevenDigitRoundingOfWhatTheGeneralFormatWrote)
{
    for (const float value : roundTripValues()) {
        if (value != 0.0f && isTieAtSevenDigits(value))
            continue; // covered by the example rows
        char rounded[64];
        std::snprintf(rounded, sizeof rounded, "%.6e", static_cast<double>(value));
        const float expected = std::strtof(rounded, nullptr);
        const std::string text = formatGeneralNumber(value);
        const ScannedNumber number = scanLeadingNumber(text);
        char bits[32];
        std::snprintf(bits, sizeof bits, "%.9g (bits %08x)", static_cast<double>(value),
            static_cast<unsigned>(std::bit_cast<std::uint32_t>(value)));
        // The scanner has to consume the entire text; a shorter length would mean the format
        // writes something the scanner does not know.
        ASSERT_EQ(number.length, text.size()) << bits << " written as " << text;
        ASSERT_FALSE(number.tooLarge) << bits << " written as " << text;
        ASSERT_EQ(number.value, expected) << bits << " written as " << text;
    }
}

} // namespace
} // namespace velkaro
