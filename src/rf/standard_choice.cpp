#include "rf/standard_choice.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace velkaro::rf {

namespace {

// For each resistor, the arm it shares its value with.
std::vector<std::size_t> armOfResistor(PadType type, std::size_t resistors)
{
    switch (type) {
    case PadType::H: return {0, 0, 1, 1, 2};
    case PadType::O: return {0, 1, 2, 2};
    default: {
        std::vector<std::size_t> own(resistors);
        for (std::size_t r = 0; r < resistors; ++r)
            own[r] = r;
        return own;
    }
    }
}

double worseReturnLoss(const Analysis& analysis)
{
    return std::min(analysis.port1.returnLossDb, analysis.port2.returnLossDb);
}

double lossError(double lossDb, double wantedDb) { return lossDb == wantedDb ? 0 : lossDb - wantedDb; }

// How the objective ranks a build, smaller first: the coarse figures (in
// their resolution steps, the return loss up to its ceiling), then the
// exact ones, in the order of the preference.
std::tuple<double, double, double, double> rank(const StandardBuild& build, Preference preference)
{
    double returnLoss = worseReturnLoss(build.analysis);
    double error = std::fabs(build.lossErrorDb);
    double returnLossStep = std::floor(std::min(returnLoss, returnLossCeilingDb) / returnLossResolutionDb);
    double errorStep = std::floor(error / lossResolutionDb);
    if (preference == Preference::ReturnLoss)
        return {-returnLossStep, errorStep, -returnLoss, error};
    return {errorStep, -returnLossStep, error, -returnLoss};
}

bool better(const StandardBuild& a, const StandardBuild& b, Preference preference)
{
    return rank(a, preference) < rank(b, preference);
}

Result<StandardBuild> analyseBuild(const Pad& ideal, std::vector<ArmBuild> arms, double wantedLossDb)
{
    std::vector<double> ohms;
    for (const ArmBuild& arm : arms)
        ohms.push_back(arm.ohm());
    Result<Pad> pad = makePad(ideal.type, ideal.ro1, ideal.ro2, ohms);
    if (!pad)
        return pad.error();
    Result<Analysis> analysis = analyse(*pad);
    if (!analysis)
        return analysis.error();
    double error = lossError(analysis->lossDb, wantedLossDb);
    return StandardBuild{std::move(arms), std::move(*pad), *analysis, error};
}

} // namespace

Result<StandardChoice> chooseStandardValues(const Pad& ideal, double wantedLossDb, ESeries series,
                                            PartsPerArm parts, Preference preference)
{
    std::size_t resistors = ideal.resistors.size();
    std::vector<std::size_t> armOf = armOfResistor(ideal.type, resistors);
    std::size_t armCount = *std::max_element(armOf.begin(), armOf.end()) + 1;

    std::vector<std::vector<ArmBuild>> candidates(armCount);
    std::vector<ArmBuild> nearest(resistors);
    for (std::size_t r = 0; r < resistors; ++r) {
        double ohm = ideal.resistors[r].ohm;
        nearest[r] = nearestBuild(series, parts, ohm);
        if (candidates[armOf[r]].empty())
            candidates[armOf[r]] = armCandidates(series, parts, ohm);
    }

    Result<StandardBuild> rounded = analyseBuild(ideal, nearest, wantedLossDb);
    if (!rounded)
        return rounded.error();
    StandardBuild best = *rounded;

    // Every combination, as the digits of a counter with one digit per arm.
    std::vector<std::size_t> digit(armCount, 0);
    for (;;) {
        std::vector<ArmBuild> arms(resistors);
        for (std::size_t r = 0; r < resistors; ++r)
            arms[r] = candidates[armOf[r]][digit[armOf[r]]];
        Result<StandardBuild> build = analyseBuild(ideal, std::move(arms), wantedLossDb);
        if (build && better(*build, best, preference))
            best = std::move(*build);

        std::size_t arm = 0;
        while (arm < armCount && ++digit[arm] == candidates[arm].size())
            digit[arm++] = 0;
        if (arm == armCount)
            break;
    }
    return StandardChoice{std::move(best), std::move(rounded.value())};
}

} // namespace velkaro::rf
