#pragma once
// Numbers for people in engineering notation: a few significant figures and
// an SI prefix from p to T where it reads better than a row of digits
// ("25.975 ohm", "1.2346 kohm", "250 µΩ"). The command line and the exports
// show them in styles of their own, which differ only in what the style
// names.

#include <string>
#include <string_view>

namespace velkaro::text {

struct EngineeringStyle {
    int significantFigures;       // trailing zeros are dropped
    std::string_view microSign;   // "u" where only ASCII will do, "µ" otherwise
    double smallestWithoutPrefix; // from here to 999.9... no prefix: 1, or 0.001 for "0.9 ohm" over "900 mohm"
};

// `value` in `unit`, its prefix chosen on the value as it is rounded, so that
// 999.996 becomes "1 k" and not "1000"; "0 unit" for zero. Beyond the
// prefixes (from a thousand T, or below a thousandth of a p) the value is
// written in scientific notation with no prefix ("4.7e+15 ohm"). `value`
// must not be infinite: what an infinity means (an open arm, no limit) is
// the caller's to say.
std::string engineeringNotation(double value, std::string_view unit, const EngineeringStyle& style);

// `value` to `figures` significant figures, trailing zeros dropped and an
// exponent when it is very large or small, as printf's %g writes it
// ("5.7195", "1e-07", "inf").
std::string withSignificantFigures(double value, int figures);

} // namespace velkaro::text
