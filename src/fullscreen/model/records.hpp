#pragma once
// The records that live for the whole run, in the session; every part reads
// and writes them in place.

#include <array>
#include <string>

namespace velkaro {

// The persistent inputs, kept in the state file in this order.
struct DesignValues {
    float Ro1 = 0;
    float Ro2 = 0;
    float L = 0;
    float spareValue = 0;
    float Rt1 = 0; // T analysis: series arm at port 1
    float Rt2 = 0; // T analysis: series arm at port 2
    float Rt3 = 0; // T analysis: shunt arm
    float Rp1 = 0; // Pi analysis: shunt arm at port 1
    float Rp2 = 0; // Pi analysis: shunt arm at port 2
    float Rp3 = 0; // Pi analysis: series arm
    std::array<std::string, 4> spareTexts{};
};

// The synthesised networks; separate from the analysis inputs of the same names.
struct SynthesisResults {
    float Rt1 = 0;
    float Rt2 = 0;
    float Rt3 = 0;
    float Rp1 = 0;
    float Rp2 = 0;
    float Rp3 = 0;
};

struct AnalysisResults {
    float Ri1 = 0;
    float Ri2 = 0;
    float RL1 = 0;
    float RL2 = 0;
    float totalLoss = 0;
};

} // namespace velkaro
