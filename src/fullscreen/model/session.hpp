#pragma once
// One run of the program: the console and the records every state works on.

#include "console/console.hpp"
#include "model/records.hpp"

namespace velkaro {

struct Session {
    explicit Session(ConsoleServices& console) : console(console) {}

    ConsoleServices& console;
    DesignValues design;
    SynthesisResults synthesis;
    AnalysisResults tAnalysis;
    AnalysisResults piAnalysis;
    int stateFileNumber = 0; // the load's file number, closed at the fault re-entry point
};

} // namespace velkaro
