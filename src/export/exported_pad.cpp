#include "export/exported_pad.hpp"

namespace velkaro::exports {

Arm singlePart(double ohm) { return Arm{Connection::Single, {ohm}}; }

double armOhm(const Arm& arm)
{
    switch (arm.connection) {
    case Connection::Single: return arm.partOhms.at(0);
    case Connection::Series: return arm.partOhms.at(0) + arm.partOhms.at(1);
    case Connection::Parallel: {
        const double a = arm.partOhms.at(0);
        const double b = arm.partOhms.at(1);
        return a * b / (a + b);
    }
    }
    return arm.partOhms.at(0);
}

ExportedPad exportedPad(std::string label, rf::Pad pad, rf::Analysis analysis, std::optional<double> wantedLossDb)
{
    std::vector<Arm> arms;
    for (const rf::Resistor& resistor : pad.resistors)
        arms.push_back(singlePart(resistor.ohm));
    return ExportedPad{std::move(label), std::move(pad), std::move(arms), analysis, wantedLossDb, ""};
}

std::string padTitle(rf::PadType type)
{
    switch (type) {
    case rf::PadType::T: return "T pad";
    case rf::PadType::Pi: return "Pi pad";
    case rf::PadType::H: return "H pad";
    case rf::PadType::O: return "O pad";
    case rf::PadType::BridgedT: return "bridged T pad";
    case rf::PadType::L: return "L pad";
    }
    return "pad";
}

bool isBalanced(rf::PadType type) { return type == rf::PadType::H || type == rf::PadType::O; }

} // namespace velkaro::exports
