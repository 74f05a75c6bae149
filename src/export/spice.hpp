#pragma once
// The pads as SPICE netlists: a library of subcircuits to .include in the
// user's own circuit, and a test bench that `ngspice -b FILE` runs by itself
// and that prints each pad's port resistances and loss.

#include "export/exported_pad.hpp"
#include "export/provenance.hpp"

#include <string>
#include <vector>

namespace velkaro::exports {

// The name of a pad's subcircuit: "pad_" and its label ("pad_t", "pad_bridged_t").
std::string subcircuitName(const ExportedPad& pad);

// The subcircuit's pins, in order: the upper terminal of port 1, of port 2,
// and the ground for an unbalanced pad; for a balanced one port 1's two
// terminals, then port 2's.
std::vector<std::string> subcircuitPins(const ExportedPad& pad);

// The two files made a pad at a time, so that a sweep's netlist is written
// as it comes and never held whole. The subcircuits are their header and
// then each pad's subcircuit. The test bench is its header, each pad's
// subcircuit, then each pad's bench elements, then the control opening,
// each pad's figures and the ending.
std::string subcircuitsHeader(const Provenance& provenance);
std::string subcircuitEntry(const ExportedPad& pad);
std::string testBenchHeader(const Provenance& provenance);
struct TestBenchPad {
    std::string elements; // the pad driven each way round
    std::string figures;  // the control lines that work out and print its figures
};
TestBenchPad testBenchPad(const ExportedPad& pad);
std::string testBenchControlOpening();
std::string testBenchEnding();

// One subcircuit per pad: one resistor per part (an arm built as a pair is
// two resistors), a short as a zero-volt source, an open arm as no element;
// each headed by comments saying what it is.
std::string spiceSubcircuits(const std::vector<ExportedPad>& pads, const Provenance& provenance);

// The subcircuits, each driven twice (from port 1 with the source's
// resistance Ro1 and Ro2 as the load, then turned round), an operating
// point, and for each pad the printed figures <subcircuit>_ri1_ohm,
// <subcircuit>_ri2_ohm and <subcircuit>_loss_db to 17 significant digits.
std::string spiceTestBench(const std::vector<ExportedPad>& pads, const Provenance& provenance);

} // namespace velkaro::exports
