/*
 * Computes the minimum loss for a termination ratio, and the six resistors of the T and Pi
 * networks for a wanted loss.
 */
#include "formulas/synthesis_formulas.hpp"

#include "console/checked_math.hpp"

namespace velkaro {

namespace {

constexpr float nepersToDecibels = 8.686f;

} // namespace

// A ratio of 2 gives 8.686 ln(2.414), about 7.66 dB; a ratio of 1 gives 0.
float minimumLossForRatio(float ratio)
{
    const Extended t = ratio;
    return storeSingle(nepersToDecibels * naturalLogarithm(squareRoot(t) + squareRoot(t - 1)));
}

void synthesiseNetworks(float Ro1, float Ro2, float L, SynthesisResults& r)
{
    const Extended ro1 = Ro1;
    const Extended ro2 = Ro2;
    const Extended K = storeSingle(power(10, divide(L, 10)));
    // Rt3 and Rp3 come first, as the other arms are derived from their stored, rounded values.
    // With 50 ohm at both ports and 20 dB, K is 100, Rt3 10.10 and Rt1 40.91.
    r.Rt3 = storeSingle(divide(squareRoot(K * ro1 * ro2), K - 1) * 2);
    r.Rt1 = storeSingle(divide(K + 1, K - 1) * ro1 - r.Rt3);
    r.Rt2 = storeSingle(divide(K + 1, K - 1) * ro2 - r.Rt3);
    r.Rp3 = storeSingle(divide((K - 1) * squareRoot(ro1 * ro2), squareRoot(K) * 2));
    const Extended Rp3 = r.Rp3;
    r.Rp1 = storeSingle(divide(K - 1, (K + 1) * Rp3 - (K - 1) * ro1) * ro1 * Rp3);
    r.Rp2 = storeSingle(divide(K - 1, (K + 1) * Rp3 - (K - 1) * ro2) * ro2 * Rp3);
}

} // namespace velkaro
