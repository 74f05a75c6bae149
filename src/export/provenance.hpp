#pragma once
// Which program, which version and which command line wrote an export, so
// that a file found later can be traced and made again.

#include <string>
#include <vector>

namespace velkaro::exports {

struct Provenance {
    std::string program;     // "velkaro"
    std::string version;     // "1.2.0"
    std::string commandLine; // as a shell would take it back, printable ASCII only
};

// The arguments as one line a POSIX shell reads back as the same arguments:
// plain words as they are, others in single quotes, and any byte that is not
// printable ASCII (a newline, a tab, UTF-8) in $'...' escapes, so the line
// fits in a comment of any format.
std::string shellCommandLine(const std::vector<std::string>& arguments);

// "Written by velkaro 1.2.0 from: velkaro design --ro1 75 ..."
std::string provenanceLine(const Provenance& provenance);

} // namespace velkaro::exports
