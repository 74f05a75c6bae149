#pragma once
// A CSV line's fields, split at each comma: the program's CSV quotes no
// field, so a comma always ends one, and a line ending in a comma ends in
// an empty field.

#include <sstream>
#include <string>
#include <vector>

namespace velkaro::testing {

inline std::vector<std::string> csvFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, ',');)
        fields.push_back(field);
    if (!line.empty() && line.back() == ',')
        fields.emplace_back();
    return fields;
}

} // namespace velkaro::testing
