#pragma once

#include <span>
#include <string>
#include <string_view>

namespace velkaro {

// Writes values through a number template: a text in which every run of '#',
// optionally followed by '.' and more '#', is a numeric field, and everything
// else is literal text copied unchanged (a '.' not followed by '#' is literal).
// The values fill the fields in order; the rest of the template after the
// last filled field, trailing blanks included, follows. With fewer values
// than fields the output stops in front of the first field left without a
// value; extra values are ignored.
//
// A field with I places before the point and D after it holds the value
// right-aligned, rounded half away from zero to D decimals, in I + 1 + D
// characters (no point when D is 0). A value too wide for it is flagged with
// a leading '%': in full when it overflows by at most four places, otherwise
// in E-notation with I - 1 + D significant digits. A non-finite value is
// written as "%" then '-' or a blank, then "INF" or "NAN".
std::string formatThroughTemplate(std::string_view numberTemplate, std::span<const float> values);

} // namespace velkaro
