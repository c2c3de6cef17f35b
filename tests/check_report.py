#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""`vornconv fit --report`: the HTML report against the JSON of the same fit.

Usage: check_report.py VORNCONV_PROGRAM DATA_FOLDER

Every number of the report's tables is the JSON's, rounded as a
certificate rounds (tests/certificate_rounding.py); the file is self-contained (no script, no link, no URL); the
calibration table has 10 to 40 rows at a round step, or --report-step's; the
command line and the version are in it; a report that cannot be written
leaves an existing file as it was.
"""
import html.parser
import html
import json
import os
import subprocess
import sys
import tempfile
import unittest

from certificate_rounding import beside, to_decimals, two_digits

PROGRAM = DATA = None


class Tables(html.parser.HTMLParser):
    """The text of every cell, table by table, under the id of the section or figure around it."""

    def __init__(self):
        super().__init__()
        self.sections, self.section, self.row, self.cell, self.code = {}, None, None, None, []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag in ("section", "figure") and "id" in attrs:
            self.section = attrs["id"]
            self.sections.setdefault(self.section, [])
        elif tag == "tr":
            self.row = []
        elif tag in ("td", "th"):
            self.cell = ""

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.row is not None:
            self.row.append(self.cell)
            self.cell = None
        elif tag == "tr" and self.section is not None:
            self.sections[self.section].append(self.row)
            self.row = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def fit(*args, stdin=None):
    result = subprocess.run([PROGRAM, "fit", *args], capture_output=True, text=True, input=stdin, timeout=60)
    return result.returncode, result.stdout, result.stderr


def shortest(x):
    """The shortest decimal that reads back as x, as the converter prints it."""
    text = repr(float(x))
    text = text[:-2] if text.endswith(".0") else text
    return text


class Report(unittest.TestCase):
    def report_and_json(self, name, *args):
        """The report and the JSON of the points in DATA/name, or in the file at path name."""
        path = os.path.join(DATA, name)
        with tempfile.TemporaryDirectory() as tmp:
            report = os.path.join(tmp, "report.html")
            status, out, err = fit("-i", path, "--report", report, *args)
            self.assertEqual(0, status, err)
            self.assertNotIn("error", err)
            with open(report, encoding="utf-8") as f:
                page = f.read()
        json_args = [a for i, a in enumerate(args) if "--report-step" not in args[max(i - 1, 0):i + 1]]
        status, out, err = fit("-i", path, "--format", "json", *json_args)
        self.assertEqual(0, status, err)
        return page, json.loads(out)

    def test_numbers_are_the_json_numbers(self):
        for name, args in [("pt100_calibration.csv", []), ("pt1000_film_calibration.csv", ["--element", "film"]),
                           ("pt100_calibration.csv", ["--scale", "K", "--coverage", "3"])]:
            with self.subTest(file=name, args=args):
                if "--scale" in args:
                    # The points in kelvin, as a lab would give them.
                    with open(os.path.join(DATA, name), encoding="utf-8") as f:
                        rows = [line.split(",") for line in f.read().splitlines()
                                if line and line[0] not in "#t"]
                    stdin = "".join(f"{float(t) + 273.15!r},{r},{u_t},{u_r}\n" for t, r, u_t, u_r in rows)
                    with tempfile.TemporaryDirectory() as tmp:
                        points = os.path.join(tmp, "points.csv")
                        with open(points, "w") as f:
                            f.write(stdin)
                        page, result = self.report_and_json(points, *args)
                else:
                    page, result = self.report_and_json(name, *args)
                tables = Tables()
                tables.feed(page)
                k = result["coverage"]
                coefficients = tables.sections["coefficients"]
                for row, key in zip(coefficients[1:5], ["r0", "a", "b", "c"]):
                    # The coefficients to at least 4 significant digits (the text's check holds them to the curve).
                    self.assertLessEqual(abs(float(row[1]) - result[key]), 5e-4 * abs(result[key]), key)
                    self.assertEqual(two_digits(k * result["u_" + key])[0], row[2], key)
                points = tables.sections["points"][1:]
                self.assertEqual(len(result["points"]), len(points))
                for row, p in zip(points, result["points"]):
                    self.assertEqual([shortest(p["t"]), shortest(p["r"])], row[:2])
                residuals = tables.sections["residuals"][1:]
                self.assertEqual(len(result["points"]), len(residuals))
                for row, p in zip(residuals, result["points"]):
                    z = "\u2014" if p["z"] is None else to_decimals(p["z"], 2) + (" (possible outlier)" if p["outlier"]
                                                                                else "")
                    self.assertEqual([shortest(p["t"]), beside(p["residual_ohms"], p["U_residual_ohms"]),
                                      beside(p["residual_degrees"], p["U_residual_degrees"]),
                                      two_digits(p["U_curve_degrees"])[0], two_digits(p["U_residual_degrees"])[0], z],
                                     row)
                conformity = tables.sections["conformity"][1:len(result["points"]) + 1]
                for row, p in zip(conformity, result["conformity"]["points"]):
                    self.assertEqual([shortest(p["t"]), beside(p["deviation"], p["U"]), two_digits(p["U"])[0],
                                      "\u2014" if p["tolerance"] is None else beside(p["tolerance"], p["U"]),
                                      p["class"] or "none", p["decision"]], row)
                self.assertIn(html.escape(result["conformity"]["headline"], quote=False).replace("degC", "\u00b0C")
                              .replace("K,", "K,"), page)
                classes = tables.sections["conformity"][len(result["points"]) + 2:]
                self.assertEqual([(c["class"], str(c["points"]), c["decision"]) for c in result["conformity"]["classes"]],
                                 [(row[0], row[1], row[3]) for row in classes])
                facts = {row[0]: row[1] for row in tables.sections["coefficients"] if len(row) == 2}
                self.assertEqual(f"{shortest(result['span'][0])} to {shortest(result['span'][1])}",
                                 facts["Calibrated span"].rsplit(" ", 1)[0])
                self.assertEqual(str(result["dof"]), facts["Degrees of freedom \u03bd"])
                consistency = result["consistency"]
                self.assertIn(f"chi^2 = {consistency['chi_squared']:.3g} for {consistency['dof']} degrees",
                              facts["Consistency"])

    # An SPRT of subrange 7: R at its fixed points, with u_R.
    SPRT = ("# SPRT 1203, S/N 77\n0.01,25.50218,0.00001\n231.928,48.266859,0.00005\n419.527,65.506513,0.00005\n"
            "660.323,86.085722,0.0001\n")

    def test_sprt_certificate_numbers_are_the_json_numbers(self):
        args = ["its90-fit", "--subrange", "7", "--rtpw", "25.50218"]
        with tempfile.TemporaryDirectory() as tmp:
            report = os.path.join(tmp, "sprt.html")
            result = subprocess.run([PROGRAM, *args, "--report", report, "--certificate-number", "S-26/4",
                                     "--customer", "Lab & Co", "--issue-date", "2026-12-13"], input=self.SPRT,
                                    capture_output=True, text=True, timeout=60)
            self.assertEqual((0, ""), (result.returncode, result.stderr))
            with open(report, encoding="utf-8") as f:
                page = f.read()
            # The certificate's path is checked before anything is fitted.
            missing = subprocess.run([PROGRAM, *args, "--report", os.path.join(tmp, "no", "sprt.html")],
                                     input=self.SPRT, capture_output=True, text=True, timeout=60)
            self.assertEqual((2, ""), (missing.returncode, missing.stdout))
        fitted = json.loads(subprocess.run([PROGRAM, *args, "--format", "json"], input=self.SPRT, capture_output=True,
                                           text=True, timeout=60).stdout)
        for text in ("S-26/4", "Lab &amp; Co", "2026-12-13", "SPRT 1203, S/N 77", "W \u2212 Wr = a(W-1) + b(W-1)^2",
                     "does not comprise the non-uniqueness of the scale"):
            self.assertIn(text, page)
        tables = Tables()
        tables.feed(page)
        self.assertEqual([shortest(c) for c in fitted["coefficients"]],
                         [row[1] for row in tables.sections["coefficients"][1:]])
        points = tables.sections["points"][1:]
        self.assertEqual([to_decimals(p["residual_mK"], 3) for p in fitted["points"]], [row[-1] for row in points])
        self.assertEqual([(shortest(u["t"]), two_digits(u["U"] * 1000)[0]) for u in fitted["uncertainty"]],
                         [tuple(row) for row in tables.sections["uncertainty"][1:]])

    def test_self_contained_with_command_line_and_version(self):
        page, result = self.report_and_json("pt100_calibration.csv")
        lowered = page.lower()
        for needle in ("<script", "<link rel=\"stylesheet\"", "<img", "@import", "url(http", "src=", "http://",
                       "https://"):
            if needle == "http://":
                # The SVG namespace is a name, not a request.
                lowered = lowered.replace('xmlns="http://www.w3.org/2000/svg"', "")
            self.assertNotIn(needle, lowered)
        self.assertIn(f"vornconv {result['version']}", page)
        self.assertIn("vornconv fit -i ", page)
        self.assertIn("pt100_calibration.csv --report ", page)

    def test_calibration_table_steps(self):
        for args, first_rows in [([], ["-50", "0", "50"]), (["--report-step", "25"], ["-75", "-50", "-25"]),
                                 (["--report-step", "0.1", "--r0", "100"], None)]:
            with self.subTest(args=args):
                if first_rows is None:
                    # Too many rows: a usage error, and no report.
                    with tempfile.TemporaryDirectory() as tmp:
                        report = os.path.join(tmp, "report.html")
                        status, out, err = fit("-i", os.path.join(DATA, "pt100_calibration.csv"), "--report",
                                               report, *args)
                        self.assertEqual((2, ""), (status, out))
                        self.assertIn("--report-step 0.1: more than 1000 rows", err)
                        self.assertFalse(os.path.exists(report))
                    continue
                page, _ = self.report_and_json("pt100_calibration.csv", *args)
                tables = Tables()
                tables.feed(page)
                rows = tables.sections["calibration-table"][1:]
                self.assertTrue(10 <= len(rows) <= 40 or args, len(rows))
                self.assertEqual(first_rows, [row[0].replace("\u2212", "-") for row in rows[:3]])

    def test_a_failed_report_leaves_the_file_as_it_was(self):
        with tempfile.TemporaryDirectory() as tmp:
            report = os.path.join(tmp, "report.html")
            with open(report, "w") as f:
                f.write("an earlier report")
            # Points that fit nothing: status 1, no report.
            status, _, _ = fit("--report", report, stdin="0,100\n")
            self.assertEqual(1, status)
            # The report is also the input: a usage error.
            status, _, err = fit("-i", report, "--report", report)
            self.assertEqual(2, status)
            self.assertIn("is also an input", err)
            with open(report) as f:
                self.assertEqual("an earlier report", f.read())
            self.assertEqual(["report.html"], os.listdir(tmp))


if __name__ == "__main__":
    PROGRAM, DATA = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
