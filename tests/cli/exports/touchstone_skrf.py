#!/usr/bin/python3
"""The Touchstone exports read back by scikit-rf, the independent reader.

    touchstone_skrf.py VELKARO

For a table of pads of every type, equal and unequal terminations, version 1,
2.0 and version 1 renormalised to one reference, and the chosen-values pad:
runs the real program with --touchstone and --format json, reads each file
with scikit-rf and checks that its S11, S22 and S21, referred back to the
pad's own terminations by scikit-rf's renormalisation where the file was
renormalised, agree with the program's return losses and loss; and that the
file names the program, its version and the command line.

scikit-rf 0.15.4 (Debian's) is used as follows. A version 1 file is read by
skrf.Network, its ordinary reader. A version 2.0 file is read by
skrf.io.touchstone.Touchstone, the parser underneath, because this version's
Network reader drops the per-port [Reference] (it takes the option line's R
for every port) and its parser stops at the [Two-Port Data Order] keyword
that Touchstone 2.0 requires for a two-port. So the test checks that the
file states the order 21_12 (the only order that parser reads), hands the
parser the file without that one line, and builds the Network from the
parser's S-parameters and per-port references. And this version still
calls numpy.complex, an alias of the builtin complex that numpy 1.24
removed; the alias is given back before scikit-rf runs, or its
renormalisation would fail.
"""

import json
import math
import os
import re
import subprocess
import sys
import tempfile
import warnings

warnings.filterwarnings("ignore")
import numpy  # noqa: E402

if not hasattr(numpy, "complex"):
    numpy.complex = complex
import skrf  # noqa: E402  (after the warnings filter: it complains about matplotlib)
from skrf.io.touchstone import Touchstone  # noqa: E402

AGREEMENT = 1e-9
MATCHED = 1e-12  # |S11| of a port the program calls matched

FAILURES = []


def fail(case, message):
    FAILURES.append("%s: %s" % (case, message))
    print("FAIL %s: %s" % (case, message))


def run_program(velkaro, arguments, directory):
    done = subprocess.run([velkaro, *arguments], capture_output=True, text=True, cwd=directory)
    if done.returncode != 0:
        raise RuntimeError("velkaro %s: status %d: %s" % (" ".join(arguments), done.returncode, done.stderr))
    return json.loads(done.stdout)


def read_with_scikit_rf(path, case):
    with open(path, encoding="ascii") as stream:
        text = stream.read()
    if not re.search(r"^\[Version\] 2\.0$", text, re.MULTILINE):
        return skrf.Network(path), text
    order = re.findall(r"^\[Two-Port Data Order\] (\S+)$", text, re.MULTILINE)
    if order != ["21_12"]:
        fail(case, "a version 2.0 file without the one [Two-Port Data Order] 21_12: %s" % order)
    without_order = re.sub(r"^\[Two-Port Data Order\].*\n", "", text, flags=re.MULTILINE)
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, "read.s2p")
        with open(copy, "w", encoding="ascii") as stream:
            stream.write(without_order)
        parsed = Touchstone(copy)
        frequencies, s = parsed.get_sparameter_arrays()
        references = [float(r) for r in parsed.reference]
    if parsed.version != "2.0" or len(references) != 2:
        fail(case, "scikit-rf read version %s with references %s" % (parsed.version, references))
    network = skrf.Network(frequency=skrf.Frequency.from_f(frequencies, unit="hz"), s=s, z0=references)
    return network, text


def expect_close(case, what, actual, expected):
    if not abs(actual - expected) <= AGREEMENT * abs(expected) + 1e-300:
        fail(case, "%s is %r, the program says %r" % (what, actual, expected))


def expect_reflection(case, what, s, return_loss_db):
    """|S| against the program's return loss; null means matched."""
    magnitudes = [abs(v) for v in s]
    if return_loss_db is None:
        if max(magnitudes) > MATCHED:
            fail(case, "%s is %r at a port the program calls matched" % (what, max(magnitudes)))
        return
    expected = 10 ** (-return_loss_db / 20)
    for magnitude in magnitudes:
        if not abs(magnitude - expected) <= AGREEMENT * expected + MATCHED:
            fail(case, "|%s| is %r, the program's return loss %r dB gives %r" % (what, magnitude, return_loss_db,
                                                                                expected))
            return


def check_file(case, path, network_json, figures, options, command_line):
    network, text = read_with_scikit_rf(path, case)
    ro1, ro2 = network_json["ro1_ohm"], network_json["ro2_ohm"]
    if "Written by velkaro " not in text or command_line not in text:
        fail(case, "no line naming the program, its version and the command line " + command_line)
    reference = options.get("reference")
    if reference is not None:
        if "Renormalised" not in text and (reference != ro1 or reference != ro2):
            fail(case, "a renormalised file without a note saying so")
        # scikit-rf's own renormalisation back to the pad's terminations.
        network.renormalize([ro1, ro2])
    elif [complex(z).real for z in network.z0[0]] != [ro1, ro2]:
        fail(case, "references %s, not the terminations %s" % (network.z0[0], [ro1, ro2]))
    frequencies = network.f
    if len(frequencies) != options["points"] or frequencies[0] != options["first"] or \
            not math.isclose(frequencies[-1], options["last"], rel_tol=1e-15):
        fail(case, "frequencies %s .. %s (%d), not as asked" % (frequencies[0], frequencies[-1], len(frequencies)))
    expect_reflection(case, "S11", network.s[:, 0, 0], figures["return_loss1_db"])
    expect_reflection(case, "S22", network.s[:, 1, 1], figures["return_loss2_db"])
    # The same at every frequency: the one farthest from the program's figure.
    losses = [-20 * math.log10(abs(s21)) for s21 in network.s[:, 1, 0]]
    expect_close(case, "loss from S21", max(losses, key=lambda loss: abs(loss - figures["loss_db"])),
                 figures["loss_db"])
    for s12, s21 in zip(network.s[:, 0, 1], network.s[:, 1, 0]):
        if abs(s12 - s21) > AGREEMENT * abs(s21):
            fail(case, "S12 %r is not S21 %r: a pad is reciprocal" % (s12, s21))
            break


DEFAULT_FREQUENCIES = {"points": 101, "first": 1e6, "last": 6e9}

# name, design arguments, options for the check
CASES = [
    ("T_50_50_version_1", ["--ro1", "50", "--ro2", "50", "--loss", "10", "--type", "t"], {}),
    ("Pi_75_50_version_2", ["--ro1", "75", "--ro2", "50", "--loss", "20", "--type", "pi"], {}),
    ("H_600_150_version_2", ["--ro1", "600", "--ro2", "150", "--loss", "20", "--type", "h"], {}),
    ("O_50_50", ["--ro1", "50", "--ro2", "50", "--loss", "3", "--type", "o"], {}),
    ("BridgedT_75_75", ["--ro1", "75", "--ro2", "75", "--loss", "40", "--type", "bridged-t"], {}),
    ("L_75_50", ["--ro1", "75", "--ro2", "50", "--loss", "min", "--type", "l"], {}),
    ("T_75_50_renormalised_to_50", ["--ro1", "75", "--ro2", "50", "--loss", "10", "--type", "t",
                                    "--touchstone-version", "1", "--reference", "50"], {"reference": 50.0}),
    ("Pi_1e6_1_120dB_renormalised", ["--ro1", "1e6", "--ro2", "1", "--loss", "120", "--type", "pi",
                                     "--touchstone-version", "1", "--reference", "1000"], {"reference": 1000.0}),
    ("T_50_50_version_2_asked", ["--ro1", "50", "--ro2", "50", "--loss", "1", "--type", "t",
                                 "--touchstone-version", "2"], {}),
    ("Pi_own_frequencies", ["--ro1", "50", "--ro2", "50", "--loss", "6", "--type", "pi",
                            "--frequencies", "10kHz:3GHz:7"], {"points": 7, "first": 1e4, "last": 3e9}),
]

# The chosen-values pad: the file holds the pad as built from the chosen
# parts, so it agrees with the figures of the pad as built.
CHOSEN_CASES = [
    ("T_75_50_E96", ["--ro1", "75", "--ro2", "50", "--loss", "10", "--type", "t", "--series", "E96"], {}),
    ("Pi_50_50_E24_pairs", ["--ro1", "50", "--ro2", "50", "--loss", "17", "--type", "pi", "--series", "E24",
                            "--parts", "2"], {}),
]


def quoted_command_line(arguments):
    return " ".join(arguments)


def run_case(velkaro, scratch, name, arguments, options, chosen):
    options = {**DEFAULT_FREQUENCIES, **options}
    path = os.path.join(scratch, name + ".s2p")
    full = ["design", *arguments, "--touchstone", path, "--format", "json"]
    document = run_program(velkaro, full, scratch)
    networks = document["networks"]
    if len(networks) != 1:
        fail(name, "%d networks, one expected" % len(networks))
        return
    network_json = networks[0]
    figures = network_json["built"] if chosen else network_json
    check_file(name, path, network_json, figures, options, "velkaro " + quoted_command_line(full))


def main():
    velkaro = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as scratch:
        for name, arguments, options in CASES:
            run_case(velkaro, scratch, name, arguments, options, chosen=False)
        for name, arguments, options in CHOSEN_CASES:
            run_case(velkaro, scratch, name, arguments, options, chosen=True)
    if FAILURES:
        print("%d failures" % len(FAILURES))
        return 1
    print("every Touchstone file read back by scikit-rf %s agrees with the program" % skrf.__version__)
    return 0


if __name__ == "__main__":
    sys.exit(main())
