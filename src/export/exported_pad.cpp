#include "export/exported_pad.hpp"

namespace velkaro::exports {

rf::ArmBuild singlePart(double ohm) { return rf::ArmBuild{rf::Connection::Single, ohm, 0}; }

ExportedPad exportedPad(std::string label, rf::Pad pad, rf::Analysis analysis, std::optional<double> wantedLossDb)
{
    std::vector<rf::ArmBuild> arms;
    for (const rf::Resistor& resistor : pad.resistors)
        arms.push_back(singlePart(resistor.ohm));
    return ExportedPad{std::move(label), std::move(pad), std::move(arms), analysis, wantedLossDb, ""};
}

bool isBalanced(rf::PadType type) { return type == rf::PadType::H || type == rf::PadType::O; }

} // namespace velkaro::exports
