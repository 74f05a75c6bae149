#pragma once
// Runs ngspice, the independent oracle of the circuit tests, in batch mode on
// a netlist written into a scratch directory, and reads back the figures it
// prints as "name = value" lines.

#include "support/scratch_directory.hpp"

#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace velkaro::testing {

struct NgspiceRun {
    int status;                            // of `ngspice -b`; 0 when it ran the circuit
    std::string printed;                   // all it wrote, for a failure message
    std::map<std::string, double> figures; // every "name = number" line, by name
};

// Exactly, as SPICE reads a number.
inline std::string spiceNumber(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The control lines of a bench that runs one .ac point at each frequency
// and prints the voltage of nodes p1 and p2 there, for portVoltage to read.
inline std::string acPortVoltages(const std::vector<double>& frequencies)
{
    std::ostringstream control;
    control << ".control\nset numdgt=17\n";
    for (std::size_t k = 0; k < frequencies.size(); ++k) {
        const std::string f = spiceNumber(frequencies[k]), index = std::to_string(k);
        control << "ac lin 1 " << f << " " << f << "\n";
        for (const char* port : {"p1", "p2"})
            control << "let re" << port << "k" << index << " = real(v(" << port << "))\n"
                    << "let im" << port << "k" << index << " = imag(v(" << port << "))\n"
                    << "print re" << port << "k" << index << " im" << port << "k" << index << "\n";
    }
    // Without an analysis line of its own, ngspice would end with status 1 though the runs succeeded.
    control << "quit 0\n.endc\n";
    return control.str();
}

// The voltage acPortVoltages printed at `port` ("p1" or "p2") at the k-th frequency.
inline std::complex<double> portVoltage(
    const std::map<std::string, double>& figures, const std::string& port, std::size_t k)
{
    const std::string index = std::to_string(k);
    const auto re = figures.find("re" + port + "k" + index), im = figures.find("im" + port + "k" + index);
    if (re == figures.end() || im == figures.end())
        throw std::runtime_error("v(" + port + ") not printed at frequency " + index);
    return {re->second, im->second};
}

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
