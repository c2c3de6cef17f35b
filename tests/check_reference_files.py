#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The manual page and the bash completion against the converter's helps.

Usage: check_reference_files.py VORNCONV_PROGRAM MANUAL_PAGE COMPLETION

Both files are made from the option table when vornconv is built; these
checks read the options from `vornconv COMMAND --help` instead, so that a
file that leaves out or misplaces an option fails. The page is also checked
by groff for markup errors where groff is installed.
"""
import re
import shutil
import subprocess
import sys
import unittest

PROGRAM = MANUAL = COMPLETION = None
COMMANDS = ["resistance", "temperature", "table", "fit", "firmware"]


def help_options(command):
    """The options (long and short) that `vornconv COMMAND --help` lists."""
    text = subprocess.run([PROGRAM, command, "--help"], capture_output=True, text=True, check=True).stdout
    pairs = re.findall(r"^  (?:(-[a-z]), )?(--[a-z0-9-]+)", text, re.M)
    return {name for pair in pairs for name in pair if name}


def completions(*words):
    """What the completion offers for the command line `words`, the last one being completed."""
    script = (f"source {COMPLETION!r}\n"
              f"COMP_WORDS=({' '.join(repr(w) for w in words)})\n"
              f"COMP_CWORD={len(words) - 1}\n"
              "_vornconv\n"
              'printf "%s\\n" "${COMPREPLY[@]}"\n')
    out = subprocess.run(["bash", "--norc", "--noprofile", "-c", script], capture_output=True, text=True,
                         check=True, timeout=30).stdout
    return sorted(line for line in out.split("\n") if line)


class ManualPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(MANUAL, encoding="utf-8") as f:
            cls.page = f.read()

    def test_every_command_and_option_is_described(self):
        for command in COMMANDS:
            self.assertIn(f".B vornconv {command}\n", self.page)
            for option in help_options(command):
                self.assertIn("\\fB" + option.replace("-", "\\-") + "\\fR", self.page, f"{command} {option}")

    def test_groff_reads_it_without_a_warning(self):
        if shutil.which("groff") is None:
            self.skipTest("groff not found (apt-get install groff-base)")
        result = subprocess.run(["groff", "-ww", "-man", "-z", MANUAL], capture_output=True, text=True)
        self.assertEqual((0, ""), (result.returncode, result.stderr))


class Completion(unittest.TestCase):
    def test_each_command_offers_exactly_the_options_of_its_help(self):
        for command in COMMANDS:
            with self.subTest(command=command):
                offered = set(completions("vornconv", command, "-")) - {"--help"}
                self.assertEqual(help_options(command), offered)

    def test_cases(self):
        cases = [
            (("vornconv", "te"), ["temperature"]),
            (("vornconv", "t"), ["table", "temperature"]),
            (("vornconv", "--v"), ["--version"]),
            (("vornconv", "temperature", "--colu"), ["--column"]),
            (("vornconv", "fit", "--colu"), []),  # fit reads no columns
            (("vornconv", "resistance", "--scale", ""), ["C", "F", "K"]),
            (("vornconv", "temperature", "--set", ""),
             sorted(["1", "3", "IEC", "US", "user", "gost-pt", "jpt100", "pt392", "din-ni", "gost-ni", "ni-tk5000",
                     "gost-cu428", "gost-cu426"])),
            (("vornconv", "fit", "--format", ""), ["json", "text"]),
            (("vornconv", "table", "--format", "c"), ["c", "csv"]),
            (("vornconv", "firmware", "--type", ""), ["int16", "int32"]),
            (("vornconv", "temperature", "--r0", ""), []),  # a number: nothing to offer
            (("vornconv", "nonsense", "--"), []),
        ]
        for words, expected in cases:
            with self.subTest(words=words):
                self.assertEqual(expected, completions(*words))

    def test_file_options_offer_files(self):
        offered = completions("vornconv", "temperature", "-i", COMPLETION[:-1])
        self.assertIn(COMPLETION, offered)


if __name__ == "__main__":
    PROGRAM, MANUAL, COMPLETION = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
