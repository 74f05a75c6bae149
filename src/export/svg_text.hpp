#pragma once
// Text as it may stand in an SVG file's elements and attributes: the
// characters that XML gives a meaning written as entities.

#include <string>
#include <string_view>

namespace velkaro::exports {

std::string svgEscaped(std::string_view text);

} // namespace velkaro::exports
