/*
 * Turns typed or stored text into single-precision numbers. The scanner takes the longest leading
 * number and gathers its digits as text; a decimal or binary helper settles zero and far
 * out-of-range cases, and strtof does the one rounding of the rest. The helpers work on
 * magnitudes, and the scanner applies the sign last. The entry-line reader strips blanks, runs the
 * same scanner and requires it to use up the whole line.
 */
#include "console/number_syntax.hpp"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

namespace velkaro {

namespace {

// Far beyond any exponent that can matter for single precision, yet small
// enough that adding digit counts to it cannot overflow.
constexpr long long kExponentCap = 1'000'000'000LL;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// An absolute value; when tooLarge is set, value is FLT_MAX and never infinity.
struct Magnitude {
    float value = 0.0f;
    bool tooLarge = false;
};

Magnitude fromStrtof(const std::string& text)
{
    errno = 0;
    const float value = std::strtof(text.c_str(), nullptr);
    // Testing the rounded result means a number slightly above FLT_MAX that still rounds down to
    // it is not reported as too large.
    if (std::isinf(value)) {
        return {FLT_MAX, true};
    }
    return {value, false};
}

// significant = digits without leading zeros; value = significant x 10^power.
Magnitude decimalMagnitude(std::string significant, long long power)
{
    // The scanner passes digits as typed, so leading zeros go here. An empty string, which "."
    // produces, also finds no nonzero digit and gives 0.
    const std::size_t firstNonZero = significant.find_first_not_of('0');
    if (firstNonZero == std::string::npos) {
        return {};
    }
    significant.erase(0, firstNonZero);
    const std::size_t lastNonZero = significant.find_last_not_of('0');
    // Trailing zeros move into the power: "1500" with power -2 becomes "15" with power 0, and
    // order is then 2.
    power += static_cast<long long>(significant.size() - lastNonZero - 1);
    significant.erase(lastNonZero + 1);
    // value = 0.significant x 10^order: FLT_MAX is below 10^39 and half the
    // smallest denormal above 10^-46, so outside these orders the answer is
    // known without handing strtof an enormous exponent.
    const long long order = static_cast<long long>(significant.size()) + power;
    // Order 39 must still reach strtof, because 3.4E38 is "34" with power 37, order 39, and fits.
    if (order > 39) {
        return {FLT_MAX, true};
    }
    if (order < -46) {
        return {};
    }
    // Digits and an integer exponent only, so the locale's decimal point
    // cannot interfere.
    return fromStrtof(significant + "e" + std::to_string(power));
}

// bits: binary digits of a whole number, most significant first.
Magnitude binaryMagnitude(const std::string& bits)
{
    // Leading zero bits are dropped so that the length test below counts only bits that matter. No
    // bits at all, as after a bare "&H", gives 0.
    const std::size_t first = bits.find('1');
    if (first == std::string::npos) {
        return {};
    }
    const std::string_view significant = std::string_view(bits).substr(first);
    // Exactly 128 bits may still fit. If rounding carries them up to 2^128, fromStrtof sees
    // infinity and reports it.
    if (significant.size() > 128) { // at least 2^128, beyond FLT_MAX
        return {FLT_MAX, true};
    }
    // strtof rounds hexadecimal input correctly; pad at the front to whole nibbles.
    std::string padded(static_cast<std::size_t>((4 - significant.size() % 4) % 4), '0');
    // "&O21" gives bits 010001, significant part 10001; three zeros in front make 00010001,
    // written 0x11, which is 17.
    padded += significant;
    std::string hex = "0x";
    for (std::size_t i = 0; i < padded.size(); i += 4) {
        int nibble = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            nibble = nibble * 2 + (padded[i + j] - '0');
        }
        hex += "0123456789abcdef"[nibble];
    }
    return fromStrtof(hex);
}

} // namespace

// Every path that finds no number returns length 0. Callers must test length, since value 0 is
// also a valid reading.
ScannedNumber scanLeadingNumber(std::string_view text)
{
    const std::size_t size = text.size();
    std::size_t pos = 0;
    bool negative = false;
    if (pos < size && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    Magnitude magnitude;
    if (pos < size && text[pos] == '&') {
        ++pos;
        std::string bits;
        if (pos < size && (text[pos] == 'H' || text[pos] == 'h')) {
            ++pos;
            for (; pos < size && hexValue(text[pos]) >= 0; ++pos) {
                const int digit = hexValue(text[pos]);
                // A hex digit adds four bits and an octal digit three, highest first, so both
                // bases end in the same binary conversion.
                for (int bit = 3; bit >= 0; --bit)
                    bits += ((digit >> bit) & 1) ? '1' : '0';
            }
        } else {
            if (pos < size && (text[pos] == 'O' || text[pos] == 'o')) {
                // With the letter present no digit is required; without it the next character must
                // be an octal digit.
                ++pos;
            } else if (pos >= size || !isOctalDigit(text[pos])) {
                return {};
            }
            for (; pos < size && isOctalDigit(text[pos]); ++pos) {
                const int digit = text[pos] - '0';
                for (int bit = 2; bit >= 0; --bit)
                    bits += ((digit >> bit) & 1) ? '1' : '0';
            }
        }
        magnitude = binaryMagnitude(bits);
    } else {
        std::string digits;
        long long fractionDigits = 0;
        bool sawPoint = false;
        for (; pos < size; ++pos) {
            if (isDigit(text[pos])) {
                digits += text[pos];
                if (sawPoint)
                    ++fractionDigits;
            } else if (text[pos] == '.' && !sawPoint) {
                // Only the first point is taken; a second one ends the number, so "1.2.3" yields
                // 1.2 with length 3.
                sawPoint = true;
            } else {
                break;
            }
        }
        if (digits.empty() && !sawPoint) {
            return {};
        }
        long long exponent = 0;
        if (pos < size && (text[pos] == 'E' || text[pos] == 'e' || text[pos] == 'D' || text[pos] == 'd')) {
            ++pos;
            bool negativeExponent = false;
            if (pos < size && (text[pos] == '+' || text[pos] == '-')) {
                negativeExponent = text[pos] == '-';
                ++pos;
            }
            for (; pos < size && isDigit(text[pos]); ++pos) {
                // Once the cap is reached, further digits are still consumed, so length covers
                // them, but they no longer change the exponent.
                if (exponent < kExponentCap)
                    exponent = exponent * 10 + (text[pos] - '0');
            }
            if (negativeExponent)
                exponent = -exponent;
        }
        // "12.5E3" arrives as digits "125" with power 3 - 1 = 2, which is 12500.
        magnitude = decimalMagnitude(std::move(digits), exponent - fractionDigits);
    }

    // The suffix counts towards length but has no effect on the value.
    if (pos < size && (text[pos] == '!' || text[pos] == '#')) {
        ++pos;
    }
    ScannedNumber result;
    result.length = pos;
    result.tooLarge = magnitude.tooLarge;
    result.value = (negative && magnitude.value != 0.0f) ? -magnitude.value : magnitude.value;
    return result;
}

EntryReading readEntryLine(std::string_view line)
{
    std::string compact;
    compact.reserve(line.size());
    for (const char c : line) {
        if (c != ' ' && c != '\t')
            compact += c;
    }
    // These cases are settled first because the scanner would find no number in them and the line
    // would be refused.
    if (compact.empty() || compact == "+" || compact == "-") {
        return {EntryVerdict::Number, 0.0f};
    }
    const ScannedNumber number = scanLeadingNumber(compact);
    if (number.length == 0 || number.length != compact.size()) {
        return {EntryVerdict::RedoFromStart, 0.0f};
    }
    return {number.tooLarge ? EntryVerdict::Overflow : EntryVerdict::Number, number.value};
}

} // namespace velkaro
