#pragma once

#include "console/console.hpp"
#include "model/session.hpp"

namespace velkaro {

// Runs the program from its start to the end of the run; returns the exit status.
int runProgram(ConsoleServices& console);
int runProgram(Session& session);

} // namespace velkaro
