#pragma once
// The line of hyphens that opens every report.

#include <string_view>

namespace velkaro {

inline constexpr std::string_view reportRule =
    "-------------------------------------------------------------------------------";
static_assert(reportRule.size() == 79);

} // namespace velkaro
