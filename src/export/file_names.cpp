#include "export/file_names.hpp"

#include <algorithm>

namespace velkaro::exports {

std::vector<std::string> padLabels(const std::vector<rf::PadType>& types)
{
    std::vector<rf::PadType> sorted = types;
    std::sort(sorted.begin(), sorted.end());
    const bool eachTypeOnce = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < types.size(); ++i)
        labels.push_back(eachTypeOnce ? std::string(rf::padTypeName(types[i])) : placedLabel(types[i], i));
    return labels;
}

std::string placedLabel(rf::PadType type, std::size_t place)
{
    return std::string(rf::padTypeName(type)) + "-" + std::to_string(place + 1);
}

std::string fileForPad(const std::string& given, const std::string& label, std::size_t count)
{
    if (count == 1)
        return given;
    // The extension is what follows the last dot of the last path component,
    // unless that dot begins the component (".s2p" alone has no extension).
    const std::size_t slash = given.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = given.rfind('.');
    if (dot == std::string::npos || dot <= nameStart)
        return given + "-" + label;
    return given.substr(0, dot) + "-" + label + given.substr(dot);
}

} // namespace velkaro::exports
