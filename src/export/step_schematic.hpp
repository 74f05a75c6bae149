#pragma once
// A step attenuator's sections as one SVG drawing: each section's schematic
// (schematic.hpp) side by side, section 0 on the left, at the scale each is
// drawn at alone.

#include "export/exported_pad.hpp"
#include "export/provenance.hpp"

#include <string>
#include <vector>

namespace velkaro::exports {

std::string stepSchematic(const std::vector<ExportedPad>& sections, const Provenance& provenance);

} // namespace velkaro::exports
