#pragma once
// The random numbers of the yield run, the same on every machine, with every
// standard library and with any number of threads:
//
// - the generator is std::mt19937_64, whose every output the C++ standard
//   fixes (its 10000th output must be 9981545732273789042);
// - each block of builds has its own stream, the generator seeded through
//   std::seed_seq (whose algorithm the standard also fixes) from the run's
//   seed and the block's number, so a block draws the same numbers whichever
//   thread runs it and whenever;
// - the draws are made here from the raw 64-bit outputs with nothing but
//   exact arithmetic, never with the library's distributions, whose
//   algorithms the standard leaves open. The Gaussian uses Marsaglia's polar
//   method with a logarithm of its own (+, -, *, / and the correctly rounded
//   square root only), not the C library's.

#include <cstdint>
#include <random>

namespace velkaro::rf {

class BlockGenerator {
public:
    BlockGenerator(std::uint64_t seed, std::uint64_t block);

    std::uint64_t raw() { return engine_(); }

    // Uniform on [-1, 1), in steps of 2^-52.
    double uniformSymmetric();

    // Gaussian of standard deviation 1/3, truncated to [-1, 1] by drawing
    // again (a part outside its tolerance is not sold).
    double gaussianWithinOne();

private:
    std::mt19937_64 engine_;
    double spare_ = 0;
    bool hasSpare_ = false;
};

// ln x for a positive finite x, from its binary exponent and the series of
// atanh; within a few units in the last place of the true value, and the
// same bits on every machine.
double portableLog(double x);

} // namespace velkaro::rf
