#pragma once
// What a run of `velkaro design` or `velkaro analyse` found, as values the
// printers read: one header for the run, one report per network in the
// order asked, and the errors. Every format prints these and computes
// nothing of its own.

#include "rf/chip_model.hpp"
#include "rf/pad.hpp"
#include "rf/pad_power.hpp"
#include "rf/standard_choice.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velkaro::cli {

// A pad as built from standard parts that a section chose for a network.
struct ChosenValues {
    rf::StandardBuild build;  // the parts of each arm, the pad as built and its analysis
    std::string description;  // where they were chosen from: "E96, one part per arm"
};

// What a section (see section.hpp) worked out for one network.
struct SectionFigures {
    virtual ~SectionFigures() = default;
    // The standard values this section chose for the network, if it chose
    // any: the exports then write the pad as built from them.
    virtual std::optional<ChosenValues> chosenValues() const { return std::nullopt; }
    // The power in every resistor and the size each needs, if this section worked it out.
    virtual std::optional<rf::PadPower> padPower() const { return std::nullopt; }
    // The pad as mounted chip parts, if this section modelled it so.
    virtual std::optional<rf::MountedPad> mountedPad() const { return std::nullopt; }
};

struct NetworkReport {
    rf::Pad pad;
    std::optional<double> wantedLossDb; // a design's wanted loss; none for an analysis
    rf::Analysis analysis;
    // One entry per section of the run, in the run's section order; null
    // where a section has nothing to show for this network.
    std::vector<std::shared_ptr<const SectionFigures>> sections;
};

struct RunHeader {
    std::string command; // "design" or "analyse"
    double ro1;
    double ro2;
    double minimumLossDb; // Lmin for the terminations
};

} // namespace velkaro::cli
