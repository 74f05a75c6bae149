#pragma once

#include <string>

namespace velkaro {

// A magnitude rounded to a number of significant digits, in scientific form:
// value = d1.d2d3... x 10^exponent, where digits holds exactly the number of
// digits asked for. d1 is nonzero, except for zero, which is all '0' digits
// with exponent 0.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

// A magnitude rounded to a number of decimals, in fixed-point form:
// value = integerDigits.fractionDigits. integerDigits has no leading zeros
// (it is empty when the rounded value is below 1); fractionDigits holds
// exactly the number of decimals asked for.
struct FixedDigits {
    std::string integerDigits;
    std::string fractionDigits;
};

// Both work on the exact decimal expansion of the single-precision value and
// round half away from zero in decimal, so that printed numbers never depend
// on binary rounding or on ties going to even. The sign of the argument is
// ignored. A non-finite argument is treated as zero; callers deal with it.
// count below 1 is taken as 1; decimals below 0 is taken as 0.
DecimalDigits roundToSignificantDigits(float magnitude, int count);
FixedDigits roundToDecimals(float magnitude, int decimals);

// The exponent of a number written in scientific form, as both the number
// templates and the general number format write it: "E", the sign and at
// least two digits ("E+05", "E-12", "E+123").
std::string exponentText(int power);

} // namespace velkaro
