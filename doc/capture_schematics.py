#!/usr/bin/python3
"""Regenerates the example schematics in doc/ from the real program: one pad
of each type written with --svg and rendered by headless Chromium at twice
the drawing's size, as doc/schematic-TYPE.png.

Usage: doc/capture_schematics.py [VELKARO]
  VELKARO  the program to run (default: build/velkaro)
"""

import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "support"))
import headless_chromium  # noqa: E402

SCALE = 2  # device pixels per CSS pixel: sharp on a high-density screen
EXAMPLES = [
    ("t", ["--ro1", "75", "--ro2", "50", "--loss", "10", "--type", "t", "--series", "E96"]),
    ("pi", ["--ro1", "50", "--ro2", "50", "--loss", "20", "--type", "pi", "--series", "E24", "--parts", "2"]),
    ("h", ["--ro1", "600", "--ro2", "600", "--loss", "10", "--type", "h"]),
    ("o", ["--ro1", "600", "--ro2", "150", "--loss", "20", "--type", "o"]),
    ("bridged-t", ["--ro1", "50", "--ro2", "50", "--loss", "6", "--type", "bridged-t"]),
    ("l", ["--ro1", "75", "--ro2", "50", "--loss", "min", "--type", "l"]),
]


def main():
    velkaro = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build", "velkaro"))
    reason = headless_chromium.why_it_cannot_start()
    if reason:
        print("capture_schematics.py: " + reason, file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as scratch:
        for name, arguments in EXAMPLES:
            svg = os.path.join(scratch, "schematic.svg")
            subprocess.run([velkaro, "design", *arguments, "--svg", svg], check=True, stdout=subprocess.DEVNULL)
            root = ElementTree.parse(svg).getroot()
            size = headless_chromium.svg_size_px(float(root.get("width").removesuffix("mm")),
                                                 float(root.get("height").removesuffix("mm")))
            png = os.path.join(here, "schematic-%s.png" % name)
            status, err = headless_chromium.screenshot(svg, png, *size, scale=SCALE)
            if status != 0:
                print("capture_schematics.py: %s: Chromium failed: %s" % (name, err[-500:]), file=sys.stderr)
                return 1
            print(png)
    return 0


if __name__ == "__main__":
    sys.exit(main())
