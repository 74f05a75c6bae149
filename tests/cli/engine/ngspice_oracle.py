#!/usr/bin/env python3
"""The circuit simulator as the oracle of velkaro's designs and analyses.

For a table of terminations, losses and every type of pad, the real binary
designs (and analyses) the pads in JSON; this script builds each circuit as
an ngspice netlist of its own, from the resistor values and its own idea of
where each resistor sits, runs `ngspice -b` on it and compares the operating
point with what velkaro said: the resistance seen into each port, the loss,
and the match.

Three circuits per pad, each grounded at the minus terminal of the port it
measures, so that the voltage read is a node voltage and not a difference:
1 A into port 1 with Ro2 across port 2 (V(port 1) is Ri1); 1 A into port 2
with Ro1 across port 1 (Ri2); 1 V behind Ro1 at port 1 with Ro2 across
port 2 (the loss, 10 log10(Ro2 / (4 Ro1 V2^2))).

Usage: ngspice_oracle.py VELKARO
"""

import json
import math
import os
import subprocess
import sys
import tempfile

# The agreement asked for.
RELATIVE = 1e-9
# ngspice solves in double precision by an LU factorisation of its own and
# prints 17 digits. Its solution is good to about the rounding of a double
# times the spread of the circuit's conductances (the matrix's condition):
# where that spread passes 4.5e6 (a balanced pad at 1 Mohm to 1 ohm and
# 80 dB or more, whose series legs are 0.002 ohm beside 1 Mohm) it cannot
# confirm 1e-9, and the agreement asked is that bound instead.
DOUBLE_ROUNDING = 2.0 ** -52
# Below this ngspice's reflection is its rounding, not the pad's.
MATCH = 1e-12

TERMINATIONS = [(50, 50), (75, 50), (600, 50), (1e6, 1), (0.1, 0.05)]
LOSSES = [0.1, 0.5, 1, 3, 6, 10, 20, 40, 60, 80, 100, 120]

# Where each resistor sits, by the names velkaro gives them: two nodes named
# by this script. p1/n1 are port 1's plus and minus terminals, p2/n2 port 2's.
# The unbalanced pads share one ground, written g.
def placements(pad_type, ro1, ro2):
    if pad_type == "t":
        return {"Rt1": ("p1", "c"), "Rt2": ("c", "p2"), "Rt3": ("c", "g")}, "g", "g"
    if pad_type == "pi":
        return {"Rp1": ("p1", "g"), "Rp2": ("p2", "g"), "Rp3": ("p1", "p2")}, "g", "g"
    if pad_type == "h":
        return {"Rt1a": ("p1", "cu"), "Rt1b": ("n1", "cl"), "Rt2a": ("cu", "p2"), "Rt2b": ("cl", "n2"),
                "Rt3": ("cu", "cl")}, "n1", "n2"
    if pad_type == "o":
        return {"Rp1": ("p1", "n1"), "Rp2": ("p2", "n2"), "Rp3a": ("p1", "p2"), "Rp3b": ("n1", "n2")}, "n1", "n2"
    if pad_type == "bridged-t":
        return {"Rb1": ("p1", "c"), "Rb2": ("c", "p2"), "Rb3": ("p1", "p2"), "Rb4": ("c", "g")}, "g", "g"
    if pad_type == "l":
        shunt_at = "p2" if ro1 > ro2 else "p1"
        return {"Rl1": ("p1", "p2"), "Rl2": (shunt_at, "g")}, "g", "g"
    raise ValueError(pad_type)


def spice_number(value):
    return repr(float(value))


class Netlist:
    def __init__(self):
        self.lines = ["* pads from velkaro, three circuits each"]
        self.count = 0

    def element(self, kind, a, b, value):
        self.count += 1
        self.lines.append(f"{kind}{self.count} {a} {b} {value}")

    def circuit(self, tag, network, ground, drive):
        """One copy of the pad, its nodes prefixed by tag, `ground` tied to 0."""
        places, n1, n2 = placements(network["type"], network["ro1_ohm"], network["ro2_ohm"])
        node = lambda name: "0" if name == ground else f"{tag}_{name}"
        for resistor in network["resistors"]:
            a, b = places[resistor["name"]]
            ohm = resistor["ohm"]
            if ohm is None:  # open: no element at all
                continue
            if ohm == 0:  # a short: a source of 0 V is a wire
                self.element("V", node(a), node(b), "0")
            else:
                self.element("R", node(a), node(b), spice_number(ohm))
        drive(node, node("p1"), node(n1), node("p2"), node(n2))

    def add_pad(self, index, network):
        ro1, ro2 = spice_number(network["ro1_ohm"]), spice_number(network["ro2_ohm"])
        _, n1, n2 = placements(network["type"], network["ro1_ohm"], network["ro2_ohm"])

        def into_port1(node, p1, m1, p2, m2):
            self.element("I", m1, p1, "1")
            self.element("R", p2, m2, ro2)

        def into_port2(node, p1, m1, p2, m2):
            self.element("I", m2, p2, "1")
            self.element("R", p1, m1, ro1)

        def source_at_port1(node, p1, m1, p2, m2):
            self.element("V", node("src"), m1, "1")
            self.element("R", node("src"), p1, ro1)
            self.element("R", p2, m2, ro2)

        self.circuit(f"a{index}", network, n1, into_port1)
        self.circuit(f"b{index}", network, n2, into_port2)
        self.circuit(f"c{index}", network, n2, source_at_port1)

    def text(self):
        return "\n".join(self.lines + [".control", "set numdgt=17", "op", "print all", ".endc", ".end", ""])


def simulate(netlist):
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "pads.cir")
        with open(path, "w") as f:
            f.write(netlist.text())
        run = subprocess.run(["ngspice", "-b", path], capture_output=True, text=True, timeout=120)
    # In batch mode with a control section ngspice exits 1 after its note that
    # no .print line ran; the operating point printed is what counts.
    if "No. of Data Rows" not in run.stdout or "rror" in run.stderr:
        raise RuntimeError(f"ngspice failed: {run.stderr}\n{run.stdout[-2000:]}")
    volts = {}
    for line in run.stdout.splitlines():
        name, sep, value = line.partition(" = ")
        if sep:
            try:
                volts[name.strip()] = float(value)
            except ValueError:
                pass
    return volts


def velkaro(binary, *arguments):
    run = subprocess.run([binary, *arguments, "--format", "json"], capture_output=True, text=True)
    if run.returncode not in (0, 1):
        raise RuntimeError(f"velkaro {' '.join(arguments)} exited {run.returncode}: {run.stderr}")
    return json.loads(run.stdout)["networks"]


WORST = {}  # the largest relative difference seen, per figure, for the report
WITHIN_BOUND_ONLY = []  # pads that agree within ngspice's bound but not within 1e-9


def difference(actual, expected):
    return abs(actual - expected) / abs(expected) if expected else abs(actual)


def note_worst(figure, value):
    WORST[figure] = max(WORST.get(figure, 0), value)


def conductance_spread(network):
    ohms = [r["ohm"] for r in network["resistors"] if r["ohm"]] + [network["ro1_ohm"], network["ro2_ohm"]]
    return max(ohms) / min(ohms)


def check(network, volts, index, failures):
    ro1, ro2 = network["ro1_ohm"], network["ro2_ohm"]
    label = f"{network['type']} {ro1}/{ro2} {network.get('wanted_loss_db', '')} {[r['ohm'] for r in network['resistors']]}"
    bound = max(RELATIVE, DOUBLE_ROUNDING * conductance_spread(network))
    ri1 = volts.get(f"a{index}_p1")
    ri2 = volts.get(f"b{index}_p2")
    v2 = volts.get(f"c{index}_p2")
    if ri1 is None or ri2 is None or v2 is None:
        failures.append(f"{label}: ngspice gave no operating point")
        return
    worst = 0.0
    for port, spice_ri, ro in ((1, ri1, ro1), (2, ri2, ro2)):
        said = network[f"ri{port}_ohm"]
        worst = max(worst, difference(said, spice_ri))
        note_worst("port resistance", difference(said, spice_ri))
        reflection = (spice_ri - ro) / (spice_ri + ro)
        if network[f"matched{port}"]:
            # ngspice's reflection for a match is its error in Ri, halved.
            worst = max(worst, 2 * abs(reflection))
            note_worst("reflection of a matched port", abs(reflection))
        elif abs(reflection) > MATCH:
            said_loss = network[f"return_loss{port}_db"]
            spice_return_loss = -20 * math.log10(abs(reflection))
            if difference(said_loss, spice_return_loss) > 1e-6:
                failures.append(f"{label}: return loss {port} {said_loss!r} but ngspice {spice_return_loss!r}")
    if network["loss_db"] is None:
        # Nothing arrives: ngspice's port 2 voltage must be nothing too.
        if v2 != 0:
            failures.append(f"{label}: no loss figure, but ngspice has {v2!r} V at port 2")
        spice_loss = math.inf
    else:
        spice_loss = 10 * math.log10(ro2 / (4 * ro1 * v2 * v2))
        worst = max(worst, difference(network["loss_db"], spice_loss))
        note_worst("loss", difference(network["loss_db"], spice_loss))
    if "wanted_loss_db" in network:
        worst = max(worst, difference(network["wanted_loss_db"], spice_loss))
    if worst > bound:
        failures.append(f"{label}: differs from ngspice by {worst:.1e} (allowed {bound:.1e}): Ri1 "
                        f"{network['ri1_ohm']!r} / {ri1!r}, Ri2 {network['ri2_ohm']!r} / {ri2!r}, loss "
                        f"{network['loss_db']!r} / {spice_loss!r}")
    elif worst > RELATIVE:
        WITHIN_BOUND_ONLY.append(f"{label}: {worst:.1e} (ngspice's bound {bound:.1e})")


# Pads given by their resistors: mismatched, with an open arm and a short
# (across port 2 of the O: nothing arrives).
ANALYSED = [
    ("t", ["10", "20", "100"]), ("t", ["0", "33", "open"]), ("pi", ["150", "300", "40"]),
    ("pi", ["open", "1e3", "0"]), ("h", ["5", "15", "10", "30", "200"]), ("h", ["12", "24", "68"]),
    ("o", ["220", "470", "33", "47"]), ("o", ["100", "0", "10", "12"]), ("bridged-t", ["50", "50", "100", "25"]),
    ("l", ["30", "90"]),
]


def main():
    binary = sys.argv[1]
    failures = []
    checked = 0
    for ro1, ro2 in TERMINATIONS:
        terminations = ["--ro1", repr(ro1), "--ro2", repr(ro2)]
        networks = velkaro(binary, "design", *terminations, "--loss", ",".join(map(str, LOSSES)), "--type", "all")
        if ro1 != ro2:
            networks += velkaro(binary, "design", *terminations, "--loss", "min", "--type", "t,pi,h,o,l")
        for pad_type, ohms in ANALYSED:
            if (pad_type == "bridged-t") == (ro1 == ro2) or pad_type not in ("bridged-t", "l"):
                if not (pad_type == "l" and ro1 == ro2):
                    networks += velkaro(binary, "analyse", pad_type, *ohms, *terminations)
        netlist = Netlist()
        for index, network in enumerate(networks):
            netlist.add_pad(index, network)
        volts = simulate(netlist)
        for index, network in enumerate(networks):
            check(network, volts, index, failures)
            checked += 1
    for failure in failures:
        print(failure)
    for figure, value in sorted(WORST.items()):
        print(f"largest relative difference, {figure}: {value:.1e}")
    print(f"within 1e-9: {checked - len(WITHIN_BOUND_ONLY) - len(failures)} pads; "
          f"only within ngspice's own bound: {len(WITHIN_BOUND_ONLY)}")
    for pad in WITHIN_BOUND_ONLY:
        print(f"  {pad}")
    print(f"{checked - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
