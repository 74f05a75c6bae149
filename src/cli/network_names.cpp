#include "cli/network_names.hpp"

namespace velkaro::cli {

std::string_view padTitle(rf::PadType type)
{
    switch (type) {
    case rf::PadType::T: return "T pad";
    case rf::PadType::Pi: return "Pi pad";
    case rf::PadType::H: return "H pad (balanced T)";
    case rf::PadType::O: return "O pad (balanced Pi)";
    case rf::PadType::BridgedT: return "bridged T pad";
    case rf::PadType::L: return "L pad (minimum loss)";
    }
    return "pad";
}

} // namespace velkaro::cli
