#include "export/provenance.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace velkaro::exports {

namespace {

bool isPlainWordCharacter(char c)
{
    constexpr std::string_view plain = "+,-./:=@_%^";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        plain.find(c) != std::string_view::npos;
}

bool isPrintableAscii(char c) { return c >= ' ' && c <= '~'; }

std::string ansiCQuoted(const std::string& argument)
{
    std::string quoted = "$'";
    for (const char c : argument) {
        if (c == '\\' || c == '\'') {
            quoted += '\\';
            quoted += c;
        } else if (isPrintableAscii(c)) {
            quoted += c;
        } else {
            std::array<char, 8> escape{};
            std::snprintf(escape.data(), escape.size(), "\\x%02x", static_cast<unsigned char>(c));
            quoted += escape.data();
        }
    }
    return quoted + "'";
}

std::string singleQuoted(const std::string& argument)
{
    std::string quoted = "'";
    for (const char c : argument)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string shellWord(const std::string& argument)
{
    if (!argument.empty() && std::all_of(argument.begin(), argument.end(), isPlainWordCharacter))
        return argument;
    if (std::all_of(argument.begin(), argument.end(), isPrintableAscii))
        return singleQuoted(argument);
    return ansiCQuoted(argument);
}

} // namespace

std::string shellCommandLine(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty())
            line += ' ';
        line += shellWord(argument);
    }
    return line;
}

std::string provenanceLine(const Provenance& provenance)
{
    return "Written by " + provenance.program + " " + provenance.version + " from: " + provenance.commandLine;
}

} // namespace velkaro::exports
