#pragma once
// Numbers as the exports write them: exact for machines (the shortest text
// that reads back as the same double), engineering notation for people, in
// the exports' style of the routines of src/text.

#include <string>

namespace velkaro::exports {

// The shortest decimal text that reads back as exactly `value` ("75",
// "8.550143003245193", "1e-07"); "0" for either zero.
std::string exactNumber(double value);

// Engineering notation with a unit, for a person: four significant figures,
// trailing zeros dropped, and a prefix from p to T for values of 1000 and
// more or below 0.001 ("0.9 Ω", "8.55 Ω", "141.9 Ω", "1.2 kΩ", "3.3 MΩ").
// The unit follows a space even without a prefix.
std::string engineeringNumber(double value, const std::string& unit);

} // namespace velkaro::exports
