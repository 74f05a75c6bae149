/*
 * Prints values into the '#' fields of a template. The main loop finds the next field, copies the
 * literal text before it, appends the formatted value and moves past the field. Formatting tries
 * an aligned fit first, then a flagged full number, then E-notation.
 */
#include "console/number_template.hpp"

#include <cmath>
#include <optional>

#include "console/decimal_digits.hpp"

namespace velkaro {

namespace {

// Positions in the template, with end one past the last character. integerPlaces is at least 1
// because a field starts at a '#'; scientific relies on that when it subtracts 1.
struct Field {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t integerPlaces = 0;
    std::size_t decimalPlaces = 0;
};

std::optional<Field> findField(std::string_view text, std::size_t from)
{
    const std::size_t begin = text.find('#', from);
    if (begin == std::string_view::npos) {
        return std::nullopt;
    }
    Field field;
    field.begin = begin;
    std::size_t end = begin;
    while (end < text.size() && text[end] == '#') {
        ++end;
    }
    field.integerPlaces = end - begin;
    // The point joins the field only with a '#' behind it, so in "##." it stays literal. In ".##"
    // the search starts at the '#', leaving the point literal and two integer places.
    if (end + 1 < text.size() && text[end] == '.' && text[end + 1] == '#') {
        std::size_t fractionEnd = end + 1;
        while (fractionEnd < text.size() && text[fractionEnd] == '#') {
            ++fractionEnd;
        }
        field.decimalPlaces = fractionEnd - end - 1;
        end = fractionEnd;
    }
    field.end = end;
    return field;
}

std::string withFraction(std::string text, const std::string& fraction)
{
    if (!fraction.empty()) {
        text += '.';
        text += fraction;
    }
    return text;
}

// Far too wide for the field: keep the reader's eye on the magnitude by
// giving as many significant digits as the field has places.
std::string scientific(float value, const Field& field)
{
    // One integer place is set aside for the sign. The lone field "#" would leave no digits, so it
    // gets one.
    std::size_t integerCount = field.integerPlaces - 1;
    const std::size_t fractionCount = field.decimalPlaces;
    if (integerCount + fractionCount == 0) {
        integerCount = 1;
    }
    const DecimalDigits rounded = roundToSignificantDigits(value, static_cast<int>(integerCount + fractionCount));
    std::string text = "%";
    text += std::signbit(value) ? '-' : ' ';
    text += withFraction(rounded.digits.substr(0, integerCount), rounded.digits.substr(integerCount));
    // With "###.##", 1234567890 rounds to digits "1235" and exponent 9. Two digits stand before
    // the point, so the exponent drops to 8: "% 12.35E+08".
    text += exponentText(rounded.exponent - static_cast<int>(integerCount) + 1);
    return text;
}

std::string fillField(float value, const Field& field)
{
    if (!std::isfinite(value)) {
        std::string text = "%";
        text += std::signbit(value) ? '-' : ' ';
        text += std::isnan(value) ? "NAN" : "INF";
        return text;
    }
    const FixedDigits rounded = roundToDecimals(value, static_cast<int>(field.decimalPlaces));
    // -0.0f compares equal to zero and so carries no sign, while a small
    // negative value rounded to zero keeps it.
    const std::string sign = value < 0.0f ? "-" : "";
    std::string whole = rounded.integerDigits;
    const std::size_t taken = sign.size() + whole.size();
    if (taken <= field.integerPlaces) {
        // The zero before the point appears only if there is room: 0.5 in "##.##" gives " 0.50",
        // but -0.5 in "#.##" gives "-.50".
        if (whole.empty() && taken < field.integerPlaces) {
            whole.push_back('0');
        }
        const std::size_t blanks = field.integerPlaces - sign.size() - whole.size();
        return withFraction(std::string(blanks, ' ') + sign + whole, rounded.fractionDigits);
    }
    // 12345 in "##" is three places over and prints as "%12345".
    if (taken - field.integerPlaces <= 4) {
        return withFraction("%" + sign + whole, rounded.fractionDigits);
    }
    return scientific(value, field);
}

} // namespace

std::string formatThroughTemplate(std::string_view numberTemplate, std::span<const float> values)
{
    std::string output;
    std::size_t position = 0;
    for (const float value : values) {
        const std::optional<Field> field = findField(numberTemplate, position);
        if (!field) {
            break;
        }
        output.append(numberTemplate.substr(position, field->begin - position));
        output += fillField(value, *field);
        position = field->end;
    }
    // Serves both ways out of the loop: if fields ran out, this finds none and the rest is copied;
    // if values ran out, output stops before the next field. "X=## Y=##" with only 5 gives "X= 5
    // Y=".
    const std::optional<Field> unfilled = findField(numberTemplate, position);
    const std::size_t stop = unfilled ? unfilled->begin : numberTemplate.size();
    output.append(numberTemplate.substr(position, stop - position));
    return output;
}

} // namespace velkaro
