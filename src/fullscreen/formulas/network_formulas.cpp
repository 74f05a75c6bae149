#include "formulas/network_formulas.hpp"

#include "console/checked_math.hpp"

#include <cmath>

namespace velkaro {

namespace {

// The constants, as the single-precision values they are.
constexpr float shortedArm = 1e-7f;
constexpr float matchedPortOffset = 1e-5f;
constexpr float returnLossFactor = -8.6859f;
constexpr float totalLossFactor = -4.3429f;

Extended reciprocal(Extended value) { return divide(1, value); }

Extended parallel(Extended a, Extended b) { return reciprocal(reciprocal(a) + reciprocal(b)); }

// A short-circuited arm may be entered as 0: it becomes 1e-7 ohm in its cell.
void replaceZeroArms(NetworkArms arms)
{
    for (float* arm : {&arms.arm1, &arms.arm2, &arms.arm3})
        if (*arm == 0)
            *arm = shortedArm;
}

// An exactly matched port would take the logarithm of zero. From 256 ohm up,
// 1e-5 ohm is lost when rounded to single precision; the next float above the
// termination stands in then, so the run does not fault on everyday terminations.
void separateMatchedPort(float& Ri, float Ro)
{
    if (static_cast<Extended>(Ri) - Ro != 0)
        return;
    Ri = storeSingle(static_cast<Extended>(Ro) + matchedPortOffset);
    if (Ri == Ro)
        Ri = std::nextafter(Ro, HUGE_VALF);
}

float returnLoss(float Ri, float Ro)
{
    const Extended ri = Ri;
    const Extended ro = Ro;
    return storeSingle(returnLossFactor * naturalLogarithm(std::fabs(divide(ri - ro, ri + ro))));
}

void computeReturnLosses(float Ro1, float Ro2, AnalysisResults& results)
{
    separateMatchedPort(results.Ri1, Ro1);
    separateMatchedPort(results.Ri2, Ro2);
    results.RL1 = returnLoss(results.Ri1, Ro1);
    results.RL2 = returnLoss(results.Ri2, Ro2);
}

// G = X² Ro1 / Ro2 × 4, the power delivered to Ro2 as a fraction of the power
// available. When G underflows to zero in single precision (losses of
// several hundred dB) its extended value gives the loss instead of a fault.
float totalLoss(Extended X, float Ro1, float Ro2)
{
    const Extended extendedG = divide(X * X * Ro1, Ro2) * 4;
    const float G = storeSingle(extendedG);
    const Extended magnitude = G != 0 ? std::fabs(static_cast<Extended>(G)) : std::fabs(extendedG);
    return storeSingle(totalLossFactor * naturalLogarithm(magnitude));
}

} // namespace

void analyseTFormulas(float Ro1, float Ro2, NetworkArms arms, AnalysisResults& results)
{
    replaceZeroArms(arms);
    const Extended ro1 = Ro1, ro2 = Ro2;
    const Extended Rt1 = arms.arm1, Rt2 = arms.arm2, Rt3 = arms.arm3;
    // Rt3 beside Rt2 and the load: seen from Rt1, and the P of the loss.
    const Extended beyondRt1 = parallel(Rt3, Rt2 + ro2);
    results.Ri1 = storeSingle(Rt1 + beyondRt1);
    results.Ri2 = storeSingle(Rt2 + parallel(Rt3, Rt1 + ro1));
    computeReturnLosses(Ro1, Ro2, results);
    const Extended P = storeSingle(beyondRt1);
    const Extended Ri1 = results.Ri1;
    const Extended X = divide(ro2, (ro2 + Rt2) * (Rt1 + P) * (ro1 + Ri1)) * Ri1 * P;
    results.totalLoss = totalLoss(X, Ro1, Ro2);
}

void analysePiFormulas(float Ro1, float Ro2, NetworkArms arms, AnalysisResults& results)
{
    replaceZeroArms(arms);
    const Extended ro1 = Ro1, ro2 = Ro2;
    const Extended Rp1 = arms.arm1, Rp2 = arms.arm2, Rp3 = arms.arm3;
    results.Ri1 = storeSingle(parallel(Rp1, Rp3 + parallel(Rp2, ro2)));
    results.Ri2 = storeSingle(parallel(Rp2, Rp3 + parallel(Rp1, ro1)));
    computeReturnLosses(Ro1, Ro2, results);
    const Extended Q = storeSingle(parallel(ro2, Rp2));
    const Extended Ri1 = results.Ri1;
    const Extended X = divide(Ri1, (ro1 + Ri1) * (Rp3 + Q)) * Q;
    results.totalLoss = totalLoss(X, Ro1, Ro2);
}

} // namespace velkaro
