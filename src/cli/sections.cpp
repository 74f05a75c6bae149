// The sections a run may print, in the order they appear in each network.
// A new section is a file of its own and one line here.

#include "cli/export_section.hpp"
#include "cli/section.hpp"

namespace velkaro::cli {

std::unique_ptr<Section> makeBuildableSection();
std::unique_ptr<Section> makeChipModelSection();

std::vector<std::unique_ptr<Section>> makeSections()
{
    std::vector<std::unique_ptr<Section>> sections;
    sections.push_back(makeBuildableSection());
    // After the buildable pad, whose chosen values and sizes it builds from.
    sections.push_back(makeChipModelSection());
    // After the sections that may choose standard values, whose pad it writes.
    sections.push_back(makeExportSection());
    return sections;
}

} // namespace velkaro::cli
