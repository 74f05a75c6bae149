#pragma once
// Port resistances, return losses and total loss of a T or Pi network
// between the terminations Ro1 and Ro2. Each result is stored in its record
// as soon as it is computed, so a fault part-way leaves those before it.

#include "model/records.hpp"

namespace velkaro {

// The three arms of a network, in cell order: arm at port 1, arm at port 2, middle arm.
struct NetworkArms {
    float& arm1;
    float& arm2;
    float& arm3;
};

// T network: Rt1 series at port 1, Rt2 series at port 2, Rt3 shunt.
void analyseTFormulas(float Ro1, float Ro2, NetworkArms arms, AnalysisResults& results);

// Pi network: Rp1 shunt at port 1, Rp2 shunt at port 2, Rp3 series.
void analysePiFormulas(float Ro1, float Ro2, NetworkArms arms, AnalysisResults& results);

} // namespace velkaro
