#include "rf/build_random.hpp"

#include <cmath>

namespace velkaro::rf {

namespace {

constexpr double twoToMinus53 = 0x1.0p-53;
constexpr double ln2 = 0.69314718055994530942;
constexpr double sqrtHalf = 0.70710678118654752440;
// Three standard deviations: the tolerance is 3 sigma.
constexpr double sigmasPerTolerance = 3;

std::seed_seq blockSeed(std::uint64_t seed, std::uint64_t block)
{
    auto low = [](std::uint64_t word) { return static_cast<std::uint32_t>(word); };
    auto high = [](std::uint64_t word) { return static_cast<std::uint32_t>(word >> 32); };
    return std::seed_seq{low(seed), high(seed), low(block), high(block)};
}

} // namespace

BlockGenerator::BlockGenerator(std::uint64_t seed, std::uint64_t block)
{
    std::seed_seq sequence = blockSeed(seed, block);
    engine_.seed(sequence);
}

double BlockGenerator::uniformSymmetric()
{
    double unit = static_cast<double>(engine_() >> 11) * twoToMinus53; // [0, 1)
    return 2 * unit - 1;
}

double BlockGenerator::gaussianWithinOne()
{
    for (;;) {
        if (hasSpare_) {
            hasSpare_ = false;
            if (std::fabs(spare_) <= 1)
                return spare_;
            continue;
        }
        double u = uniformSymmetric();
        double v = uniformSymmetric();
        double s = u * u + v * v;
        if (s >= 1 || s == 0)
            continue;
        double factor = std::sqrt(-2 * portableLog(s) / s) / sigmasPerTolerance;
        spare_ = v * factor;
        hasSpare_ = true;
        double z = u * factor;
        if (std::fabs(z) <= 1)
            return z;
    }
}

double portableLog(double x)
{
    int exponent = 0;
    double mantissa = std::frexp(x, &exponent); // exact: [0.5, 1)
    if (mantissa < sqrtHalf) {
        mantissa *= 2;
        exponent -= 1;
    }
    // ln m = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...), |s| <= 0.1716, so
    // twelve terms leave less than 1e-19.
    double s = (mantissa - 1) / (mantissa + 1);
    double s2 = s * s;
    double sum = 1.0 / 23;
    for (int odd = 21; odd >= 1; odd -= 2)
        sum = sum * s2 + 1.0 / odd;
    return 2 * s * sum + exponent * ln2;
}

} // namespace velkaro::rf
