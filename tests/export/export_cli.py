#!/usr/bin/python3
"""The export options of the real program, as a user meets them.

    export_cli.py VELKARO

What it writes where (one file, one file per pad, standard output), the
provenance line, and the refusals: bad option values are a one-line message
naming the option and status 2; a file that cannot be written is a one-line
message naming it, status 1, and leaves neither a half file nor a temporary
one behind.
"""

import json
import os
import subprocess
import sys
import tempfile

FAILURES = []
USAGE_ERROR = 2
NOT_MADE = 1


def fail(case, message):
    FAILURES.append("%s: %s" % (case, message))
    print("FAIL %s: %s" % (case, message))


def run(velkaro, arguments, cwd):
    return subprocess.run([velkaro, *arguments], capture_output=True, text=True, cwd=cwd)


def expect_refusal(case, done, status, *words):
    lines = done.stderr.splitlines()
    if done.returncode != status:
        fail(case, "status %d, not %d (%s)" % (done.returncode, status, done.stderr.strip()))
    if len(lines) != 1 or not lines[0].startswith("velkaro: ") or not all(w in lines[0] for w in words):
        fail(case, "not one line starting velkaro: and naming %s: %r" % (words, done.stderr))


def design(*more):
    return ["design", "--ro1", "75", "--ro2", "50", "--loss", "10", *more]


def check_the_done_command(velkaro, scratch):
    case = "the example of the README"
    done = run(velkaro, design("--series", "E96", "--spice", "-", "--touchstone", "pad.s2p", "--svg", "pad.svg"),
               scratch)
    if done.returncode != 0:
        fail(case, "status %d: %s" % (done.returncode, done.stderr))
        return
    if ".subckt pad_t " not in done.stdout or ".subckt pad_pi " not in done.stdout:
        fail(case, "standard output holds no subcircuits pad_t and pad_pi: %r" % done.stdout[:300])
    if "Ri1" in done.stdout.replace("* Ri1", ""):
        fail(case, "the results table went to standard output with the netlist")
    for name in ("pad-t.s2p", "pad-pi.s2p", "pad-t.svg", "pad-pi.svg"):
        if not os.path.exists(os.path.join(scratch, name)):
            fail(case, "no " + name)


def check_one_pad_one_file(velkaro, scratch):
    case = "one pad"
    done = run(velkaro, design("--type", "pi", "--spice", "one.cir", "--spice-testbench", "bench.cir",
                               "--touchstone", "one.s2p", "--svg", "one.svg", "--format", "json"), scratch)
    if done.returncode != 0:
        fail(case, "status %d: %s" % (done.returncode, done.stderr))
        return
    json.loads(done.stdout)  # the results still go to standard output
    expected_line = "Written by velkaro "
    for name in ("one.cir", "bench.cir", "one.s2p", "one.svg"):
        path = os.path.join(scratch, name)
        if not os.path.exists(path):
            fail(case, "no " + name)
            continue
        with open(path, encoding="utf-8") as stream:
            text = stream.read()
        if expected_line not in text or "velkaro design --ro1 75 --ro2 50 --loss 10 --type pi" not in text:
            fail(case, name + " does not name the program, the version and the command line")
        if scratch in text:
            fail(case, name + " names a directory of this machine")
    leftovers = [n for n in os.listdir(scratch) if n.startswith("one.") and n.count(".") > 1]
    if leftovers:
        fail(case, "temporary files left: %s" % leftovers)


def check_unwritable(velkaro, scratch):
    missing = os.path.join(scratch, "no such directory", "pad.s2p")
    done = run(velkaro, design("--type", "t", "--touchstone", missing), scratch)
    expect_refusal("a file in a directory that does not exist", done, NOT_MADE, missing)
    locked = os.path.join(scratch, "locked")
    os.mkdir(locked)
    with open(os.path.join(locked, "pad.svg"), "w") as stream:
        stream.write("the old picture")
    os.chmod(locked, 0o555)
    try:
        if os.geteuid() != 0:
            done = run(velkaro, design("--type", "t", "--svg", os.path.join(locked, "pad.svg")), scratch)
            expect_refusal("a directory that may not be written", done, NOT_MADE, os.path.join(locked, "pad.svg"))
            with open(os.path.join(locked, "pad.svg")) as stream:
                if stream.read() != "the old picture":
                    fail("a directory that may not be written", "the old file was changed")
    finally:
        os.chmod(locked, 0o755)
    directory = os.path.join(scratch, "a directory.svg")
    os.mkdir(directory)
    done = run(velkaro, design("--type", "t", "--svg", directory), scratch)
    expect_refusal("a directory as the file", done, NOT_MADE, directory)
    done = run(velkaro, design("--type", "t", "--spice", "/dev/full"), scratch)
    expect_refusal("a full device", done, NOT_MADE, "/dev/full")


def check_refusals(velkaro, scratch):
    refusals = [
        ("frequencies that are no list", design("--touchstone", "x.s2p", "--frequencies", "abc"), "--frequencies"),
        ("frequencies going down", design("--touchstone", "x.s2p", "--frequencies", "6GHz:1MHz:3"), "--frequencies"),
        ("too many frequencies", design("--touchstone", "x.s2p", "--frequencies", "1MHz:2MHz:100001"),
         "--frequencies"),
        ("an unknown Touchstone version", design("--touchstone", "x.s2p", "--touchstone-version", "3"),
         "--touchstone-version"),
        ("version 1 between unequal terminations without a reference",
         design("--touchstone", "x.s2p", "--touchstone-version", "1"), "--reference"),
        ("a negative reference", design("--touchstone", "x.s2p", "--reference", "-50"), "--reference"),
        ("a reference that is no number", design("--touchstone", "x.s2p", "--reference", "abc"), "--reference"),
        ("two exports on standard output", design("--spice", "-", "--spice-testbench", "-"), "standard output"),
        ("a Touchstone file on standard output", design("--touchstone", "-"), "--touchstone"),
    ]
    many = run(velkaro, ["design", "--ro1", "50", "--ro2", "50", "--loss", "1:501:1", "--svg", "many.svg"], scratch)
    expect_refusal("a schematic for each of 1002 pads", many, NOT_MADE, "--svg", "1002 pads", "at most 1000")
    if any(name.startswith("many") for name in os.listdir(scratch)):
        fail("a schematic for each of 1002 pads", "some files were written")
    for case, arguments, word in refusals:
        expect_refusal(case, run(velkaro, arguments, scratch), USAGE_ERROR, word)
    if os.path.exists(os.path.join(scratch, "x.s2p")):
        fail("refusals", "a refused run wrote x.s2p")


def check_analyse(velkaro, scratch):
    case = "analyse"
    done = run(velkaro, ["analyse", "t", "0", "10", "open", "--ro1", "50", "--ro2", "50", "--spice", "-"], scratch)
    if done.returncode != 0 or ".subckt pad_t port1 port2 ground" not in done.stdout:
        fail(case, "status %d: %r %r" % (done.returncode, done.stdout[:400], done.stderr))
    if "VRt1_short port1 centre 0" not in done.stdout or "open: no part fitted" not in done.stdout:
        fail(case, "the short and the open arm are not as documented: %r" % done.stdout)


def main():
    velkaro = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as scratch:
        for check in (check_the_done_command, check_one_pad_one_file, check_unwritable, check_refusals,
                      check_analyse):
            check(velkaro, scratch)
    if FAILURES:
        print("%d failures" % len(FAILURES))
        return 1
    print("the export options behave as documented")
    return 0


if __name__ == "__main__":
    sys.exit(main())
