#pragma once
// Runs ngspice, the independent oracle of the circuit tests, in batch mode on
// a netlist written into a scratch directory, and reads back the figures it
// prints as "name = value" lines.

#include "support/scratch_directory.hpp"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace velkaro::testing {

struct NgspiceRun {
    int status;                            // of `ngspice -b`; 0 when it ran the circuit
    std::string printed;                   // all it wrote, for a failure message
    std::map<std::string, double> figures; // every "name = number" line, by name
};

// The netlist goes to `circuitName` in `directory`, where ngspice also runs,
// so that the files it includes may lie beside it.
inline NgspiceRun runNgspice(
    const std::filesystem::path& directory, const std::string& netlist, const std::string& circuitName = "bench.cir")
{
    writeFile((directory / circuitName).string(), netlist);
    const std::string command =
        "cd '" + directory.string() + "' && ngspice -b '" + circuitName + "' >ngspice-output.txt 2>&1";
    NgspiceRun run;
    run.status = std::system(command.c_str());
    run.printed = contentOf((directory / "ngspice-output.txt").string());
    std::istringstream lines(run.printed);
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find(" = ");
        if (equals == std::string::npos)
            continue;
        const char* number = line.c_str() + equals + 3;
        char* end = nullptr;
        const double value = std::strtod(number, &end);
        if (end != number)
            run.figures[line.substr(0, equals)] = value;
    }
    return run;
}

} // namespace velkaro::testing
