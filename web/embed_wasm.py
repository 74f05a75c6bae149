#!/usr/bin/env python3
"""Writes a page's script with its WebAssembly inside.

    embed_wasm.py GLUE.js MODULE.wasm OUTPUT.js

Emscripten's glue holds the mark of embedded_wasm.js exactly once; the
WebAssembly takes its place compressed with gzip (level 9, no time stamp,
so that the same module gives the same script) and then written as base64.
The script is written beside OUTPUT.js and renamed into place.

Exit status 0 when the script is written, 1 when it cannot be (a file
unread or unwritten, a glue without the mark or with it twice), 2 for a
wrong command line.
"""

import base64
import gzip
import os
import sys
import tempfile

MARK = "@VELKARO_EMBEDDED_WASM@"
WASM_MAGIC = b"\0asm"
USAGE_STATUS = 2
FAILURE_STATUS = 1
SERVED_MODE = 0o644


class EmbeddingFailure(Exception):
    pass


class NotWebAssembly(EmbeddingFailure):
    pass


class MarkNotOnce(EmbeddingFailure):
    pass


def embedded_text(wasm):
    if not wasm.startswith(WASM_MAGIC):
        raise NotWebAssembly("is no WebAssembly module")
    return base64.b64encode(gzip.compress(wasm, compresslevel=9, mtime=0)).decode("ascii")


def script_with_wasm(glue, wasm):
    marks = glue.count(MARK)
    if marks != 1:
        raise MarkNotOnce(f"holds {MARK} {marks} times, not once")
    return glue.replace(MARK, embedded_text(wasm))


def write_replacing(path, text):
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    handle, temporary = tempfile.mkstemp(dir=folder, prefix=".embedding-", suffix=".js")
    try:
        with os.fdopen(handle, "w", encoding="utf-8") as out:
            out.write(text)
        # mkstemp's file is the owner's alone; a static server reads the site as anyone.
        os.chmod(temporary, SERVED_MODE)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def failed(message):
    print(f"embed_wasm.py: {message}", file=sys.stderr)
    return FAILURE_STATUS


def main(arguments):
    if len(arguments) != 3:
        print("usage: embed_wasm.py GLUE.js MODULE.wasm OUTPUT.js", file=sys.stderr)
        return USAGE_STATUS
    glue_path, wasm_path, output_path = arguments
    try:
        with open(glue_path, encoding="utf-8") as glue_file:
            glue = glue_file.read()
        with open(wasm_path, "rb") as wasm_file:
            wasm = wasm_file.read()
        write_replacing(output_path, script_with_wasm(glue, wasm))
    except NotWebAssembly as failure:
        return failed(f"{wasm_path} {failure}")
    except MarkNotOnce as failure:
        return failed(f"{glue_path} {failure}")
    except OSError as failure:
        return failed(f"{failure.filename}: {failure.strerror}" if failure.filename else str(failure))
    except UnicodeDecodeError:
        return failed(f"{glue_path} is no UTF-8 text")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
