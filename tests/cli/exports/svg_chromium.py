#!/usr/bin/python3
"""The SVG schematics: well formed, every value present as text, and
rendered by headless Chromium without errors, on a light page and a dark one.

    svg_chromium.py VELKARO

For a pad of every type (and pads built from chosen standard values): runs
the real program with --svg and --format json; parses the SVG with Python's
XML parser; finds each resistor's name and value, the terminations and the
provenance among its texts; loads it in headless Chromium as an image (an
SVG with an error does not load) and takes its picture as a PNG of the
drawing's own size, which must have ink on it, and again as an image on a
black page, where its own white ground must keep it readable. Exits 77 (skipped, with the
reason) only when Chromium cannot start on this machine.
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import headless_chromium  # noqa: E402
import png_pixels  # noqa: E402

SKIPPED = 77
SVG = "{http://www.w3.org/2000/svg}"
# The drawing shows four significant figures: half a unit of the fourth.
SHOWN_PRECISION = 5e-4
PREFIXES = {"p": 1e-12, "n": 1e-9, "µ": 1e-6, "m": 1e-3, "": 1, "k": 1e3, "M": 1e6, "G": 1e9, "T": 1e12}
VALUE = re.compile(r"(\d+(?:\.\d+)?) ([pnµmkMGT]?)Ω")
# Some ink, and much paper: a drawing, not a blank page or a black one.
INK_FRACTION = (0.005, 0.2)

FAILURES = []


def fail(case, message):
    FAILURES.append("%s: %s" % (case, message))
    print("FAIL %s: %s" % (case, message))


def values_in(text):
    return [float(number) * PREFIXES[prefix] for number, prefix in VALUE.findall(text)]


def shows_value(texts, ohm):
    if ohm is None:
        return any(t == "open" for t in texts)
    if ohm == 0:
        return any(t == "short" for t in texts)
    return any(abs(v - ohm) <= SHOWN_PRECISION * ohm for t in texts for v in values_in(t))


def check_svg(case, path, network, chosen, command_line):
    try:
        root = ElementTree.parse(path).getroot()
    except ElementTree.ParseError as error:
        fail(case, "not well formed: %s" % error)
        return None
    if root.tag != SVG + "svg":
        fail(case, "the root is %s, not svg" % root.tag)
    texts = ["".join(element.itertext()) for element in root.iter(SVG + "text")]
    for resistor in network["resistors"]:
        if resistor["name"] not in texts:
            fail(case, "no text names %s" % resistor["name"])
        ohm = resistor.get("chosen_ohm", resistor["ohm"]) if chosen else resistor["ohm"]
        if not shows_value(texts, ohm):
            fail(case, "%s = %r ohm is not among the texts %s" % (resistor["name"], ohm, texts))
        for part in resistor.get("parts", []) if chosen and len(resistor.get("parts", [])) > 1 else []:
            if not shows_value(texts, part["ohm"]):
                fail(case, "the part %r ohm of %s is not shown" % (part["ohm"], resistor["name"]))
    for port, ohm in (("Ro1", network["ro1_ohm"]), ("Ro2", network["ro2_ohm"])):
        if not any(t.startswith(port + " = ") and shows_value([t], ohm) for t in texts):
            fail(case, "no text gives %s = %r ohm" % (port, ohm))
    metadata = "".join(root.find(SVG + "metadata").itertext()) if root.find(SVG + "metadata") is not None else ""
    if "Written by velkaro " not in metadata or command_line not in metadata:
        fail(case, "the metadata does not name the program, version and command line: %r" % metadata)
    width_mm = float(root.get("width").removesuffix("mm"))
    height_mm = float(root.get("height").removesuffix("mm"))
    if width_mm > 170:
        fail(case, "%g mm wide: wider than an A4 page inside its margins" % width_mm)
    return width_mm, height_mm


def check_rendering(case, path, size_mm, scratch):
    width, height = headless_chromium.svg_size_px(*size_mm)
    loaded = headless_chromium.image_load_result(path)
    if not loaded.startswith("loaded "):
        fail(case, "Chromium did not load it as an image: %s" % loaded)
    png = os.path.join(scratch, case + ".png")
    status, err = headless_chromium.screenshot(path, png, width, height)
    if status != 0 or not os.path.exists(png):
        fail(case, "Chromium made no PNG (status %d): %s" % (status, err[-500:]))
        return
    png_width, png_height, _, _ = png_pixels.read(png)
    if (png_width, png_height) != (width, height):
        fail(case, "the PNG is %dx%d, not %dx%d" % (png_width, png_height, width, height))
    ink = png_pixels.dark_fraction(png)
    if not INK_FRACTION[0] <= ink <= INK_FRACTION[1]:
        fail(case, "%.4f of the picture is ink: not a drawing" % ink)
    # On a black page the drawing keeps its own white ground, so its dark
    # lines still read: the picture looks the same as on a white one.
    dark_page = os.path.join(scratch, case + "-on-black.png")
    status, err = headless_chromium.screenshot_on_dark_page(path, dark_page, width, height)
    if status != 0 or not os.path.exists(dark_page):
        fail(case, "Chromium made no PNG of the dark page (status %d): %s" % (status, err[-500:]))
        return
    on_black = png_pixels.dark_fraction(dark_page)
    if not INK_FRACTION[0] <= on_black <= INK_FRACTION[1]:
        fail(case, "on a black page %.4f of the picture is dark: the drawing does not carry its own ground"
             % on_black)


CASES = [
    ("T", ["--ro1", "75", "--ro2", "50", "--loss", "10", "--type", "t"], False),
    ("Pi", ["--ro1", "50", "--ro2", "50", "--loss", "3", "--type", "pi"], False),
    ("H", ["--ro1", "600", "--ro2", "150", "--loss", "20", "--type", "h"], False),
    ("O", ["--ro1", "50", "--ro2", "50", "--loss", "6", "--type", "o"], False),
    ("BridgedT", ["--ro1", "1e6", "--ro2", "1e6", "--loss", "60", "--type", "bridged-t"], False),
    ("L_series_at_port_1", ["--ro1", "75", "--ro2", "50", "--loss", "min", "--type", "l"], False),
    ("L_series_at_port_2", ["--ro1", "0.1", "--ro2", "50", "--loss", "min", "--type", "l"], False),
    ("T_E96", ["--ro1", "75", "--ro2", "50", "--loss", "10", "--type", "t", "--series", "E96"], True),
    ("O_E12_pairs", ["--ro1", "50", "--ro2", "50", "--loss", "17", "--type", "o", "--series", "E12", "--parts", "2"],
     True),
]


def main():
    velkaro = os.path.abspath(sys.argv[1])
    reason = headless_chromium.why_it_cannot_start()
    with tempfile.TemporaryDirectory() as scratch:
        for case, arguments, chosen in CASES:
            path = os.path.join(scratch, case + ".svg")
            full = ["design", *arguments, "--svg", path, "--format", "json"]
            done = subprocess.run([velkaro, *full], capture_output=True, text=True, cwd=scratch)
            if done.returncode != 0:
                fail(case, "status %d: %s" % (done.returncode, done.stderr))
                continue
            network = json.loads(done.stdout)["networks"][0]
            size = check_svg(case, path, network, chosen, "velkaro " + " ".join(full))
            if size and reason is None:
                check_rendering(case, path, size, scratch)
    if FAILURES:
        print("%d failures" % len(FAILURES))
        return 1
    if reason is not None:
        print("SKIPPED the rendering: %s (the SVG checks passed)" % reason)
        return SKIPPED
    print("every schematic is well formed, shows every value and renders in Chromium")
    return 0


if __name__ == "__main__":
    sys.exit(main())
