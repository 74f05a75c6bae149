// The SPICE exports against ngspice, the independent oracle: the test bench
// the program writes, and the subcircuits alone in a bench written here, run
// with `ngspice -b` on pads of every type, with shorts, open arms and arms
// built as pairs; the figures ngspice prints agree with the engine's
// analysis to 1e-9 relative.

#include "export/number_text.hpp"
#include "export/spice.hpp"

#include "support/ngspice.hpp"
#include "support/scratch_directory.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using namespace velkaro;
using namespace velkaro::exports;
using velkaro::testing::ScratchDirectory;

namespace {

constexpr double agreement = 1e-9;

// One pad of the table: designed for a loss, or entered arm by arm.
struct PadCase {
    const char* name;
    rf::PadType type;
    double ro1, ro2;
    std::optional<double> lossDb; // designed when given
    std::vector<double> ohms;     // entered otherwise
    friend std::ostream& operator<<(std::ostream& out, const PadCase& c) { return out << c.name; }
};

const PadCase padCases[] = {
    {"T_50_50_10dB", rf::PadType::T, 50, 50, 10, {}},
    {"T_75_50_10dB", rf::PadType::T, 75, 50, 10, {}},
    {"T_50_600_30dB_turned_round", rf::PadType::T, 50, 600, 30, {}},
    {"Pi_50_50_3dB", rf::PadType::Pi, 50, 50, 3, {}},
    {"Pi_75_50_20dB", rf::PadType::Pi, 75, 50, 20, {}},
    {"Pi_1e6_1_120dB", rf::PadType::Pi, 1e6, 1, 120, {}},
    {"H_50_50_6dB", rf::PadType::H, 50, 50, 6, {}},
    {"H_600_150_20dB", rf::PadType::H, 600, 150, 20, {}},
    {"O_50_50_6dB", rf::PadType::O, 50, 50, 6, {}},
    {"O_300_75_40dB", rf::PadType::O, 300, 75, 40, {}},
    {"BridgedT_50_50_10dB", rf::PadType::BridgedT, 50, 50, 10, {}},
    {"BridgedT_0p1_0p1_60dB", rf::PadType::BridgedT, 0.1, 0.1, 60, {}},
    {"L_75_50", rf::PadType::L, 75, 50, 0, {}},
    {"L_50_300_series_at_port_2", rf::PadType::L, 50, 300, 0, {}},
    {"T_entered_with_a_short_and_an_open_arm", rf::PadType::T, 50, 50, std::nullopt, {0, 10, rf::open}},
    {"Pi_entered_unmatched", rf::PadType::Pi, 75, 50, std::nullopt, {100, 220, 47}},
    {"O_entered_with_an_open_shunt", rf::PadType::O, 50, 50, std::nullopt, {rf::open, 68, 15, 22}},
};

rf::Pad padOf(const PadCase& c)
{
    rf::Result<rf::Pad> pad =
        c.lossDb ? rf::designPad(c.type, c.ro1, c.ro2, *c.lossDb) : rf::makePad(c.type, c.ro1, c.ro2, c.ohms);
    if (!pad)
        throw std::runtime_error(pad.error().message);
    return pad.value();
}

ExportedPad exported(const PadCase& c, const std::string& label)
{
    const rf::Pad pad = padOf(c);
    const rf::Result<rf::Analysis> analysis = rf::analyse(pad);
    if (!analysis)
        throw std::runtime_error(analysis.error().message);
    return exportedPad(label, pad, *analysis, c.lossDb);
}

// The same pad with every finite, non-zero arm built as a pair: alternately
// two parts in series and two in parallel that make the arm's value.
ExportedPad builtAsPairs(ExportedPad pad)
{
    for (std::size_t i = 0; i < pad.arms.size(); ++i) {
        const double ohm = pad.pad.resistors[i].ohm;
        if (ohm == 0 || ohm == rf::open)
            continue;
        if (i % 2 == 0) {
            pad.arms[i] = rf::ArmBuild{rf::Connection::Series, ohm * 0.8, ohm - ohm * 0.8};
        } else {
            const double larger = ohm * 11; // and 1.1 ohm in parallel with it make ohm
            pad.arms[i] = rf::ArmBuild{rf::Connection::Parallel, larger, larger * ohm / (larger - ohm)};
        }
    }
    return pad;
}

// Runs ngspice in batch mode on the netlist and returns every "name = value"
// line it printed.
std::map<std::string, double> runNgspice(
    const std::string& netlist, const std::string& extraFileName = "", const std::string& extraFile = "")
{
    ScratchDirectory scratch;
    if (!extraFileName.empty())
        velkaro::testing::writeFile((scratch.path() / extraFileName).string(), extraFile);
    const velkaro::testing::NgspiceRun run = velkaro::testing::runNgspice(scratch.path(), netlist);
    EXPECT_EQ(run.status, 0) << run.printed;
    if (run.figures.empty())
        ADD_FAILURE() << "ngspice printed no figures:\n" << run.printed;
    return run.figures;
}

void expectAgreement(const std::map<std::string, double>& figures, const std::string& name, double expected)
{
    const auto found = figures.find(name);
    ASSERT_NE(found, figures.end()) << name << " not printed";
    EXPECT_NEAR(found->second, expected, agreement * std::fabs(expected)) << name;
}

void expectBenchAgrees(const std::vector<ExportedPad>& pads)
{
    const Provenance provenance{"velkaro", "test", "velkaro design"};
    const std::map<std::string, double> figures = runNgspice(spiceTestBench(pads, provenance));
    for (const ExportedPad& pad : pads) {
        const std::string name = subcircuitName(pad);
        expectAgreement(figures, name + "_ri1_ohm", pad.analysis.port1.resistance);
        expectAgreement(figures, name + "_ri2_ohm", pad.analysis.port2.resistance);
        expectAgreement(figures, name + "_loss_db", pad.analysis.lossDb);
    }
}

class SpiceTestBench : public ::testing::TestWithParam<PadCase> {};

TEST_P(SpiceTestBench, NgspicePrintsThePortResistancesAndTheLossOfTheAnalysis)
{
    expectBenchAgrees({exported(GetParam(), "one")});
}

TEST_P(SpiceTestBench, ArmsBuiltAsPairsGiveTheSameFigures)
{
    expectBenchAgrees({builtAsPairs(exported(GetParam(), "paired"))});
}

INSTANTIATE_TEST_SUITE_P(
    Pads, SpiceTestBench, ::testing::ValuesIn(padCases), [](const auto& info) { return std::string(info.param.name); });

TEST(SpiceTestBench, HoldsEveryPadOfTheTableAtOnce)
{
    std::vector<ExportedPad> pads;
    for (const PadCase& c : padCases)
        pads.push_back(exported(c, "n" + std::to_string(pads.size() + 1)));
    expectBenchAgrees(pads);
}

// A bench written here, not by the program: each subcircuit from the
// library file, driven from port 1 and then from port 2 by a source with the
// termination's resistance, the other port terminated; ngspice prints the
// node voltages and the source currents, and the figures are worked out here.
std::string ownBench(const std::vector<ExportedPad>& pads)
{
    std::ostringstream bench;
    bench << "own bench\n.include library.cir\n";
    std::ostringstream prints;
    for (std::size_t i = 0; i < pads.size(); ++i) {
        const ExportedPad& pad = pads[i];
        const bool balanced = pad.pad.type == rf::PadType::H || pad.pad.type == rf::PadType::O;
        const std::string f = "f" + std::to_string(i), r = "r" + std::to_string(i);
        // Forward: source behind Ro1 into port 1, Ro2 across port 2.
        bench << "vs" << f << " " << f << "s 0 2\n"
              << "rs" << f << " " << f << "s " << f << "a " << exactNumber(pad.pad.ro1) << "\n"
              << "vi" << f << " " << f << "a " << f << "in 0\n"
              << "x" << f << " " << f << "in " << (balanced ? "0 " + f + "out " + f + "lo" : f + "out 0") << " "
              << subcircuitName(pad) << "\n"
              << "rl" << f << " " << f << "out " << (balanced ? f + "lo" : "0") << " " << exactNumber(pad.pad.ro2)
              << "\n";
        // Reverse: source behind Ro2 into port 2, Ro1 across port 1.
        bench << "vs" << r << " " << r << "s 0 2\n"
              << "rs" << r << " " << r << "s " << r << "a " << exactNumber(pad.pad.ro2) << "\n"
              << "vi" << r << " " << r << "a " << r << "in 0\n"
              << "x" << r << " " << r << "out " << (balanced ? r + "lo " + r + "in 0" : r + "in 0") << " "
              << subcircuitName(pad) << "\n"
              << "rl" << r << " " << r << "out " << (balanced ? r + "lo" : "0") << " " << exactNumber(pad.pad.ro1)
              << "\n";
        prints << "print v(" << f << "in) i(vi" << f << ") v(" << f << "out) " << (balanced ? "v(" + f + "lo) " : "")
               << "v(" << r << "in) i(vi" << r << ")\n";
    }
    bench << ".op\n.control\nrun\nset numdgt=17\n" << prints.str() << ".endc\n.end\n";
    return bench.str();
}

double figure(const std::map<std::string, double>& figures, const std::string& name)
{
    const auto found = figures.find(name);
    if (found == figures.end())
        throw std::runtime_error(name + " not printed");
    return found->second;
}

TEST(SpiceSubcircuits, InABenchOfTheirOwnAgreeWithTheAnalysis)
{
    std::vector<ExportedPad> pads;
    for (const PadCase& c : padCases) {
        pads.push_back(exported(c, "n" + std::to_string(pads.size() + 1)));
        pads.push_back(builtAsPairs(exported(c, "n" + std::to_string(pads.size() + 1))));
    }
    const std::string library = spiceSubcircuits(pads, {"velkaro", "test", "velkaro design"});
    const std::map<std::string, double> figures = runNgspice(ownBench(pads), "library.cir", library);
    for (std::size_t i = 0; i < pads.size(); ++i) {
        SCOPED_TRACE(subcircuitName(pads[i]));
        const rf::Pad& pad = pads[i].pad;
        const std::string f = "f" + std::to_string(i), r = "r" + std::to_string(i);
        const bool balanced = pad.type == rf::PadType::H || pad.type == rf::PadType::O;
        const double sourceVolts = 2;
        const double load = figure(figures, "v(" + f + "out)") - (balanced ? figure(figures, "v(" + f + "lo)") : 0);
        const double ri1 = figure(figures, "v(" + f + "in)") / figure(figures, "i(vi" + f + ")");
        const double ri2 = figure(figures, "v(" + r + "in)") / figure(figures, "i(vi" + r + ")");
        const double lossDb = 10 * std::log10((sourceVolts * sourceVolts / (4 * pad.ro1)) / (load * load / pad.ro2));
        EXPECT_NEAR(ri1, pads[i].analysis.port1.resistance, agreement * pads[i].analysis.port1.resistance);
        EXPECT_NEAR(ri2, pads[i].analysis.port2.resistance, agreement * pads[i].analysis.port2.resistance);
        EXPECT_NEAR(lossDb, pads[i].analysis.lossDb, agreement * pads[i].analysis.lossDb);
    }
}

} // namespace
