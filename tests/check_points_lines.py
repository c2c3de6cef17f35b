# SPDX-License-Identifier: MIT
"""Every points line of tests/points_lines.json as the converter reads
it: `vornconv fit` fits the points read (their t and R in its JSON), or
refuses with the message, exit status 1. Python and the web page's module
read the same table in their own tests.

Usage: python3 check_points_lines.py VORNCONV TABLE"""
import json
import subprocess
import sys
import unittest

PROGRAM, TABLE = sys.argv[1], sys.argv[2]
del sys.argv[1:3]


class PointsLines(unittest.TestCase):
    def test_every_case(self):
        with open(TABLE, encoding="utf-8") as f:
            cases = json.load(f)["cases"]
        for case in cases:
            with self.subTest(case["name"]):
                run = subprocess.run([PROGRAM, "fit", "--format", "json", "--accept-implausible", "--nominal-r0",
                                      "100"], input=case["text"].encode(), capture_output=True)
                if "error" in case:
                    self.assertEqual(run.returncode, 1, run.stderr)
                    self.assertTrue(run.stderr.decode().startswith("vornconv: fit: " + case["error"]), run.stderr)
                    self.assertEqual(run.stdout, b"")
                    continue
                self.assertEqual(run.returncode, 0, run.stderr)
                read = [[p["t"], p["r"]] for p in json.loads(run.stdout)["points"]]
                self.assertEqual(read, [p[:2] for p in case["points"]])


if __name__ == "__main__":
    unittest.main()
