#!/usr/bin/env python3
"""The worked examples of the README and the manual page are what the
program prints.

An example in README.md is an indented code block whose first line is
"$ velkaro ..."; the rest of the block is its output. In doc/velkaro.1 it is
an .EX/.EE block of the same form, in roff (\\- is a hyphen, \\e a
backslash). Each command runs through bash with this velkaro first on PATH,
in an empty directory, and must print exactly that output.

Usage: check_examples.py VELKARO README.md doc/velkaro.1
"""

import os
import re
import subprocess
import sys
import tempfile


def readme_examples(text):
    examples, block = [], None
    for line in text.splitlines() + [""]:
        if block is not None and (line.startswith("    ") or line == ""):
            block.append(line[4:])
            continue
        if block is not None:
            examples.append(block)
            block = None
        if line.startswith("    $ velkaro "):
            block = [line[4:]]
    return [finish(block) for block in examples]


def manual_examples(text):
    examples = []
    for body in re.findall(r"^\.EX\n(.*?)^\.EE$", text, flags=re.S | re.M):
        lines = [line.replace("\\-", "-").replace("\\e", "\\").replace("\\&", "") for line in body.splitlines()]
        if lines and lines[0].startswith("$ velkaro "):
            examples.append(finish(lines))
    return examples


def finish(block):
    while block and block[-1] == "":
        block.pop()
    return block[0][2:], "\n".join(block[1:]) + "\n"


def main():
    binary, readme, manual = sys.argv[1:4]
    examples = []
    with open(readme) as f:
        examples += [("README.md",) + e for e in readme_examples(f.read())]
    with open(manual) as f:
        examples += [("doc/velkaro.1",) + e for e in manual_examples(f.read())]
    failed = 0
    with tempfile.TemporaryDirectory() as scratch:
        os.symlink(os.path.abspath(binary), os.path.join(scratch, "velkaro"))
        environment = dict(os.environ, PATH=scratch + os.pathsep + os.environ["PATH"])
        for where, command, expected in examples:
            run = subprocess.run(["bash", "-o", "pipefail", "-c", command], capture_output=True, text=True,
                                 cwd=scratch, env=environment)
            if run.stdout != expected or run.returncode != 0:
                failed += 1
                print(f"{where}: $ {command}\nexit {run.returncode}, {run.stderr}printed:\n{run.stdout}"
                      f"documented:\n{expected}")
    print(f"{len(examples) - failed} passed, {failed} failed")
    return 1 if failed or not examples else 0


if __name__ == "__main__":
    sys.exit(main())
