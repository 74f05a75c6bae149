#pragma once

#include <string>

namespace velkaro {

// The general number format, as the state file spells numbers: the value
// rounded half away from zero to 7 significant digits, trailing zeros
// dropped, in the shortest of plain or E-notation: "50", ".5", "-3.25",
// ".0000001", "1.234568E+07", "1.5E-07". No leading zero before the point,
// no blank for a positive sign; zero (either sign) is "0".
// A non-finite value is written as "INF", "-INF" or "NAN"; reading those back
// gives no number, which is wanted: they never belong in a state file.
std::string formatGeneralNumber(float value);

} // namespace velkaro
