// The sections a run may print, in the order they appear in each network.
// A new section is a file of its own and one line here.

#include "cli/section.hpp"

namespace velkaro::cli {

std::vector<std::unique_ptr<Section>> makeSections()
{
    std::vector<std::unique_ptr<Section>> sections;
    return sections;
}

} // namespace velkaro::cli
