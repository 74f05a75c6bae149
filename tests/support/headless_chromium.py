"""Headless Chromium for the tests and the documentation: does it start on
this machine, does an SVG load as an image without errors, and its picture
as a PNG. Each run gets a fresh profile directory, removed afterwards."""

import os
import shutil
import subprocess
import tempfile

# Chromium's sandbox cannot run as root; it is turned off only then.
FLAGS = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--hide-scrollbars"]
TIMEOUT_SECONDS = 120
PIXELS_PER_MM = 96 / 25.4


def executable():
    return shutil.which("chromium") or shutil.which("chromium-browser")


def run(arguments):
    """Runs Chromium with the flags above and `arguments`; returns (status, stdout, stderr)."""
    program = executable()
    if program is None:
        return 127, "", "chromium is not installed"
    profile = tempfile.mkdtemp(prefix="velkaro-chromium-")
    sandbox = ["--no-sandbox"] if os.geteuid() == 0 else []
    try:
        done = subprocess.run([program, *FLAGS, *sandbox, "--user-data-dir=" + profile, *arguments],
                              capture_output=True, text=True, timeout=TIMEOUT_SECONDS)
        return done.returncode, done.stdout, done.stderr
    except subprocess.TimeoutExpired:
        return 124, "", "chromium did not finish within %d s" % TIMEOUT_SECONDS
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def why_it_cannot_start():
    """None when Chromium starts and renders a page here, else the reason."""
    status, out, err = run(["--dump-dom", "data:text/html,<title>started</title>"])
    if status == 0 and "started" in out:
        return None
    return "chromium cannot start on this machine (status %d): %s" % (status, err.strip()[-500:])


def run_on_page(html, arguments):
    """Writes `html` as a page in a directory of its own and runs Chromium on
    it with `arguments`; returns (status, stdout, stderr)."""
    page_dir = tempfile.mkdtemp(prefix="velkaro-page-")
    try:
        page = os.path.join(page_dir, "page.html")
        with open(page, "w", encoding="utf-8") as out:
            out.write(html)
        return run(["--allow-file-access-from-files", "--virtual-time-budget=10000", *arguments, "file://" + page])
    finally:
        shutil.rmtree(page_dir, ignore_errors=True)


def image_load_result(svg_path):
    """Loads the SVG as an <img> in a page and returns what the page saw:
    'loaded WxH' or 'failed' (an SVG with an error does not load as an image)."""
    status, out, err = run_on_page(
        "<!doctype html><title>waiting</title><img src=\"file://%s\" "
        "onload=\"document.title='loaded '+this.naturalWidth+'x'+this.naturalHeight\" "
        "onerror=\"document.title='failed'\">" % os.path.abspath(svg_path), ["--dump-dom"])
    if status != 0:
        return "chromium failed (status %d): %s" % (status, err.strip()[-500:])
    start = out.find("<title>")
    end = out.find("</title>", start)
    return out[start + len("<title>"):end] if start >= 0 and end >= 0 else "no title in " + out[:200]


def screenshot_on_dark_page(svg_path, png_path, width_px, height_px):
    """The SVG as an image on a black page of its own size, as a PNG; returns (status, stderr)."""
    status, _, err = run_on_page(
        "<!doctype html><style>html,body{margin:0;background:#000}img{display:block}</style>"
        "<img src=\"file://%s\" width=\"%d\" height=\"%d\">" % (os.path.abspath(svg_path), width_px, height_px),
        ["--window-size=%d,%d" % (width_px, height_px), "--screenshot=" + os.path.abspath(png_path)])
    return status, err


def svg_size_px(width_mm, height_mm):
    return round(width_mm * PIXELS_PER_MM), round(height_mm * PIXELS_PER_MM)


def screenshot(svg_path, png_path, width_px, height_px, scale=1):
    """The SVG, opened by itself, as a PNG of width_px x height_px CSS pixels
    (times `scale` device pixels each way); returns (status, stderr)."""
    status, _, err = run(["--window-size=%d,%d" % (width_px, height_px), "--force-device-scale-factor=%g" % scale,
                          "--screenshot=" + os.path.abspath(png_path), "file://" + os.path.abspath(svg_path)])
    return status, err
