// The general number format and the number templates on arbitrary floats
// (the first four bytes are the bit pattern, so NaNs, infinities, denormals
// and both zeros all come up) and arbitrary templates. The rounding is
// checked against an exact expansion worked out from the float's bits.

#include "exact_decimal.hpp"
#include "fuzz_check.hpp"

#include "console/general_number_format.hpp"
#include "console/number_syntax.hpp"
#include "console/number_template.hpp"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace velkaro;
using namespace velkaro::fuzzing;

namespace {

std::string powerText(int power)
{
    std::string digits = std::to_string(std::abs(power));
    if (digits.size() < 2)
        digits.insert(digits.begin(), '0');
    return (power < 0 ? "-" : "+") + digits;
}

// The significant digits and the power of ten of the first of them, read
// straight off a text such as "-1.5E-07", "50" or ".0000001".
Significant readBack(std::string text)
{
    if (!text.empty() && text[0] == '-')
        text.erase(0, 1);
    int power = 0;
    const std::size_t e = text.find('E');
    if (e != std::string::npos) {
        power = std::atoi(text.c_str() + e + 1);
        text.erase(e);
    }
    const std::size_t point = text.find('.');
    const std::string integer = text.substr(0, point);
    const std::string all = point == std::string::npos ? integer : integer + text.substr(point + 1);
    const std::size_t first = all.find_first_not_of('0');
    FUZZ_CHECK(first != std::string::npos);
    Significant result;
    result.digits = all.substr(first);
    result.digits.erase(result.digits.find_last_not_of('0') + 1);
    result.exponent = power + static_cast<int>(integer.size()) - static_cast<int>(first) - 1;
    return result;
}

void checkGeneralFormat(float value)
{
    const std::string text = formatGeneralNumber(value);
    if (std::isnan(value)) {
        FUZZ_CHECK(text == "NAN");
        FUZZ_CHECK(scanLeadingNumber(text).length == 0);
        return;
    }
    if (std::isinf(value)) {
        FUZZ_CHECK(text == (value < 0 ? "-INF" : "INF"));
        FUZZ_CHECK(scanLeadingNumber(text).length == 0);
        return;
    }
    if (value == 0.0f) {
        FUZZ_CHECK(text == "0");
        return;
    }
    FUZZ_CHECK(text.size() <= 13); // "-1.234568E-45"
    FUZZ_CHECK(text[value < 0 ? 1 : 0] != '0');

    Significant expected = roundSignificant(expand(value), 7);
    expected.digits.erase(expected.digits.find_last_not_of('0') + 1);
    const Significant shown = readBack(text);
    FUZZ_CHECK(shown.digits == expected.digits);
    FUZZ_CHECK(shown.exponent == expected.exponent);

    // Read back, it is the 7-digit value to the nearest float, never too large.
    const std::string reference = (value < 0 ? "-" : "") + expected.digits.substr(0, 1) + "." +
        expected.digits.substr(1) + "e" + std::to_string(expected.exponent);
    const float referenceValue = std::strtof(reference.c_str(), nullptr);
    const ScannedNumber scanned = scanLeadingNumber(text);
    FUZZ_CHECK(scanned.length == text.size());
    FUZZ_CHECK(!scanned.tooLarge);
    FUZZ_CHECK(std::isfinite(referenceValue));
    FUZZ_CHECK(scanned.value == referenceValue);
}

// One field of integerPlaces '#', a point and decimalPlaces '#', between two
// literal characters.
void checkOneField(float value, std::size_t integerPlaces, std::size_t decimalPlaces)
{
    std::string numberTemplate = "<" + std::string(integerPlaces, '#');
    if (decimalPlaces > 0)
        numberTemplate += "." + std::string(decimalPlaces, '#');
    numberTemplate += ">";
    const std::vector<float> values{value};
    const std::string out = formatThroughTemplate(numberTemplate, values);
    FUZZ_CHECK(out.size() >= 2 && out.front() == '<' && out.back() == '>');
    const std::string field = out.substr(1, out.size() - 2);

    if (!std::isfinite(value)) {
        FUZZ_CHECK(field == std::string("%") + (std::signbit(value) ? '-' : ' ') + (std::isnan(value) ? "NAN" : "INF"));
        return;
    }
    const Expansion exact = expand(value);
    const Fixed rounded = roundDecimals(exact, decimalPlaces);
    const std::string sign = value < 0.0f ? "-" : "";
    const std::string fraction = decimalPlaces > 0 ? "." + rounded.fraction : "";
    const std::size_t taken = sign.size() + rounded.whole.size();

    if (taken <= integerPlaces) {
        FUZZ_CHECK(field.size() == numberTemplate.size() - 2);
        const std::size_t start = field.find_first_not_of(' ');
        FUZZ_CHECK(start != std::string::npos);
        std::string shown = field.substr(start);
        FUZZ_CHECK(shown.compare(0, sign.size(), sign) == 0);
        shown.erase(0, sign.size());
        FUZZ_CHECK(shown.size() >= fraction.size());
        FUZZ_CHECK(shown.substr(shown.size() - fraction.size()) == fraction);
        const std::string whole = shown.substr(0, shown.size() - fraction.size());
        // Below 1 the field shows a 0 where there is room for it.
        if (rounded.whole.empty())
            FUZZ_CHECK(whole == (taken < integerPlaces ? "0" : ""));
        else
            FUZZ_CHECK(whole == rounded.whole);
        return;
    }
    FUZZ_CHECK(field[0] == '%');
    if (taken - integerPlaces <= 4) {
        FUZZ_CHECK(field == "%" + sign + rounded.whole + fraction);
        return;
    }
    // Far too wide: E-notation with as many digits as the field has places.
    std::size_t integerCount = integerPlaces - 1;
    if (integerCount + decimalPlaces == 0)
        integerCount = 1;
    const Significant digits = roundSignificant(exact, integerCount + decimalPlaces);
    std::string expected = "%";
    expected += std::signbit(value) ? '-' : ' ';
    expected += digits.digits.substr(0, integerCount);
    if (digits.digits.size() > integerCount)
        expected += "." + digits.digits.substr(integerCount);
    expected += "E" + powerText(digits.exponent - static_cast<int>(integerCount) + 1);
    FUZZ_CHECK(field == expected);
}

void checkAnyTemplate(const std::string& numberTemplate, float value)
{
    FUZZ_CHECK(formatThroughTemplate(numberTemplate, {}) == numberTemplate.substr(0, numberTemplate.find('#')));
    const std::vector<float> values{value, -value, NAN, -INFINITY, -0.0f, FLT_TRUE_MIN, -FLT_MAX, 0.5f, 1e7f};
    const std::string out = formatThroughTemplate(numberTemplate, values);
    // A field never grows by more than its flag, sign and exponent.
    FUZZ_CHECK(out.size() <= numberTemplate.size() + 16 * values.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t bits[4] = {0, 0, 0, 0};
    std::memcpy(bits, data, size < 4 ? size : 4);
    float value;
    std::memcpy(&value, bits, sizeof value);
    checkGeneralFormat(value);
    checkGeneralFormat(-value);

    const std::uint8_t places = size > 4 ? data[4] : 0;
    checkOneField(value, 1 + places % 12, places / 12 % 9);
    checkOneField(-value, 1 + places % 12, places / 12 % 9);

    if (size > 5)
        checkAnyTemplate(std::string(reinterpret_cast<const char*>(data + 5), size - 5), value);
    return 0;
}
