#!/usr/bin/env python3
"""The build step that puts a page's WebAssembly inside its script, run as
the build runs it: the module comes back whole from the script through
base64 and gzip (Python's own decoders), the same module gives the same
script, and a glue or a module it cannot use is refused with its name, an
exit status and no script left behind.

Usage: embed_wasm_test.py EMBED_WASM_SCRIPT
"""

import base64
import gzip
import os
import re
import subprocess
import sys
import tempfile
import unittest

EMBED_WASM = None
MARK = "@VELKARO_EMBEDDED_WASM@"
# The smallest module: the magic and version 1, then a custom section that makes it less trivial to compress.
MODULE = b"\0asm\x01\0\0\0" + b"\0\x81\x02\x04name" + bytes(range(256))
GLUE = f"var Module = {{}};\nconst embedded = '{MARK}';\nrun(embedded);\n"


def embed(folder, glue, module, arguments=None):
    glue_path = os.path.join(folder, "glue.js")
    wasm_path = os.path.join(folder, "module.wasm")
    output_path = os.path.join(folder, "site", "page.js")
    os.makedirs(os.path.dirname(output_path), exist_ok=True)
    with open(glue_path, "w", encoding="utf-8") as out:
        out.write(glue)
    with open(wasm_path, "wb") as out:
        out.write(module)
    result = subprocess.run([sys.executable, EMBED_WASM, *(arguments or [glue_path, wasm_path, output_path])],
                            capture_output=True, text=True, timeout=30)
    return result, output_path


class Embedding(unittest.TestCase):
    def test_the_module_comes_back_whole_where_the_mark_was(self):
        with tempfile.TemporaryDirectory() as folder:
            result, output_path = embed(folder, GLUE, MODULE)
            self.assertEqual((result.returncode, result.stderr), (0, ""))
            with open(output_path, encoding="utf-8") as script_file:
                script = script_file.read()
            embedded = re.fullmatch(r"var Module = \{\};\nconst embedded = '([A-Za-z0-9+/=]+)';\nrun\(embedded\);\n",
                                    script)
            self.assertIsNotNone(embedded, script)
            self.assertEqual(gzip.decompress(base64.b64decode(embedded.group(1), validate=True)), MODULE)
            self.assertEqual(os.stat(output_path).st_mode & 0o444, 0o444, "a static server could not read it")
            self.assertEqual(sorted(os.listdir(os.path.dirname(output_path))), ["page.js"])

    def test_the_same_module_gives_the_same_script_and_replaces_the_last(self):
        with tempfile.TemporaryDirectory() as folder:
            scripts = []
            for glue in (GLUE.replace("run", "start"), GLUE, GLUE):
                result, output_path = embed(folder, glue, MODULE)
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(output_path, "rb") as script_file:
                    scripts.append(script_file.read())
            self.assertNotEqual(scripts[0], scripts[1])
            self.assertEqual(scripts[1], scripts[2])


class Refusals(unittest.TestCase):
    CASES = [
        ("a glue without the mark", GLUE.replace(MARK, ""), MODULE, r"glue\.js holds @VELKARO_EMBEDDED_WASM@ 0 times"),
        ("a glue with the mark twice", GLUE + MARK, MODULE, r"glue\.js holds @VELKARO_EMBEDDED_WASM@ 2 times"),
        ("a module that is no WebAssembly", GLUE, b"<html>not found</html>", r"module\.wasm is no WebAssembly"),
    ]

    def test_what_it_cannot_use_is_named_and_no_script_is_left(self):
        for name, glue, module, message in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                result, output_path = embed(folder, glue, module)
                self.assertEqual(result.returncode, 1)
                self.assertRegex(result.stderr, r"^embed_wasm\.py: .*" + message + r".*\n$")
                self.assertEqual(os.listdir(os.path.dirname(output_path)), [])

    def test_a_missing_file_and_a_wrong_command_line(self):
        with tempfile.TemporaryDirectory() as folder:
            result, _ = embed(folder, GLUE, MODULE, ["missing.js", "module.wasm", "out.js"])
            self.assertEqual(result.returncode, 1)
            self.assertRegex(result.stderr, r"^embed_wasm\.py: .*missing\.js.*\n$")
            result, _ = embed(folder, GLUE, MODULE, ["only-one.js"])
            self.assertEqual(result.returncode, 2)
            self.assertRegex(result.stderr, r"^usage: embed_wasm\.py GLUE\.js MODULE\.wasm OUTPUT\.js\n$")


if __name__ == "__main__":
    EMBED_WASM = sys.argv.pop(1)
    unittest.main()
