#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The converter on the files in tests/data, each in a shape that data
loggers, spreadsheets and lab software write: every case with its whole
output, its whole standard error and its exit status.

Usage: check_data_files.py VORNCONV_PROGRAM DATA_FOLDER

The temperatures in the outputs are the library's for 108.19, 109.73,
108.21 and 109.75 ohms (IEC, R0 = 100), which other tests check; here the
point is the bytes around them.
"""
import json
import os
import subprocess
import sys
import unittest

PROGRAM = DATA = None

T_108_19 = b"21.020694339874055"
T_109_73 = b"24.987997598405"
T_108_21 = b"21.072187760284354"
T_109_75 = b"25.03955184168005"
BOM = b"\xef\xbb\xbf"

# (file, how it is read: "-i" or "stdin", arguments, standard output,
#  standard error (each line after "vornconv: <file>: " where the file is
#  named), exit status)
CASES = [
    ("bom_crlf.csv", "-i", ["--column", "ch1"],
     BOM + b"timestamp,ch1,ch1_degC\r\n2026-03-01T10:00,108.19," + T_108_19 + b"\r\n"
     b"2026-03-01T10:01,109.73," + T_109_73 + b"\r\n", [], 0),
    ("bom_no_header.csv", "-i", ["--column", "1"],
     BOM + b"108.19,1," + T_108_19 + b"\n109.73,2," + T_109_73 + b"\n", [], 0),
    # In value mode the mark is no value, and is not printed.
    ("bom_values.txt", "stdin", [], T_108_19 + b"\n" + T_109_73 + b"\n", [], 0),
    ("utf16.csv", "-i", ["--column", "ch1"], b"",
     ["the input is UTF-16, little-endian, by its byte-order mark: save the file as UTF-8 and convert that"], 2),
    ("european.csv", "-i", ["--column", "Kanal 1 [Ω]", "--delimiter", ";", "--decimal-comma"],
     "Zeit;Kanal 1 [Ω];Kanal 1 [Ω]_degC\n12:00:00;108,19;21,020694339874055\n"
     "12:00:10;109,73;24,987997598405\n".encode(), [], 0),
    ("european.csv", "-i", ["--column", "Kanal 1 [Ω]", "--delimiter", ";"],
     "Zeit;Kanal 1 [Ω];Kanal 1 [Ω]_degC\n12:00:00;108,19;\n12:00:10;109,73;\n".encode(),
     ["line 2, column 2 ('Kanal 1 [Ω]'): not a number: '108,19' (with a decimal comma? --decimal-comma reads it)",
      "line 3, column 2 ('Kanal 1 [Ω]'): not a number: '109,73' (with a decimal comma? --decimal-comma reads it)"],
     1),
    ("preamble.csv", "-i", ["--column", "ch1,ch2"],
     b"Logger: DL-200 S/N 4711\nStart: 2026-03-01 10:00\nInterval: 10 s\ntime,ch1,ch2,ch1_degC,ch2_degC\n"
     b"10:00:00,108.19,109.73," + T_108_19 + b"," + T_109_73 + b"\n"
     b"10:00:10,108.21,109.75," + T_108_21 + b"," + T_109_75 + b"\n", [], 0),
    ("preamble.csv", "-i", ["--column", "2,3", "--skip", "3", "--header"],
     b"Logger: DL-200 S/N 4711\nStart: 2026-03-01 10:00\nInterval: 10 s\ntime,ch1,ch2,ch1_degC,ch2_degC\n"
     b"10:00:00,108.19,109.73," + T_108_19 + b"," + T_109_73 + b"\n"
     b"10:00:10,108.21,109.75," + T_108_21 + b"," + T_109_75 + b"\n", [], 0),
    ("units_line.csv", "-i", ["--column", "ch1,ch2", "--header-lines", "2"],
     b"time,ch1,ch2,ch1_degC,ch2_degC\n,Ohm,Ohm,,\n"
     b"10:00:00,108.19,109.73," + T_108_19 + b"," + T_109_73 + b"\n"
     b"10:00:10,108.21,109.75," + T_108_21 + b"," + T_109_75 + b"\n", [], 0),
    ("units_line.csv", "-i", ["--column", "ch1,ch2"],
     b"time,ch1,ch2,ch1_degC,ch2_degC\n,Ohm,Ohm,,\n"
     b"10:00:00,108.19,109.73," + T_108_19 + b"," + T_109_73 + b"\n"
     b"10:00:10,108.21,109.75," + T_108_21 + b"," + T_109_75 + b"\n",
     ["line 2, column 2 ('ch1'): not a number: 'Ohm'", "line 2, column 3 ('ch2'): not a number: 'Ohm'"], 1),
    ("processing_line.csv", "-i", ["--column", "ch1,ch2", "--header-lines", "3"],
     b"time,ch1,ch2,ch1_degC,ch2_degC\n,Ohm,Ohm,,\nSmp,Avg,Avg,,\n"
     b"10:00:00,108.19,109.73," + T_108_19 + b"," + T_109_73 + b"\n", [], 0),
    # After the header a line that starts with # is a record like any other.
    ("sample_ids.csv", "stdin", ["--column", "r"],
     b"id,r,r_degC\n#0001,108.19," + T_108_19 + b"\n#0002,109.73," + T_109_73 + b"\n", [], 0),
    ("multiline_cell.csv", "-i", ["--column", "ch1"],
     b'time,ch1,note,ch1_degC\n10:00,108.19,"door opened,\nthen closed",' + T_108_19 + b"\n"
     b"10:01,109.73,," + T_109_73 + b"\n", [], 0),
    ("open_quote.csv", "-i", ["--column", "ch1"],
     b'time,ch1,note,ch1_degC\n10:00,108.19,"never closed\n10:01,109.73,\n',
     ["line 2: a quoted field is not closed by the end of the input"], 1),
    ("quoted_header.csv", "-i", ["--column", '"Temp, Ch1 (Ohm)"'],
     b'time,"Temp, Ch1 (Ohm)","Temp, Ch1 (Ohm)_degC"\n10:00,108.19,' + T_108_19 + b"\n", [], 0),
    ("duplicate_header.csv", "-i", ["--column", "ch1"], b"",
     ["--column: 'ch1' names fields 2 and 3 of the header (line 1); give its number instead"], 2),
    ("tab_separated.tsv", "-i", ["--column", "ch1"], b"",
     ["--column: no field 'ch1' in any line (2 read); the fields seem separated by tabs: --delimiter tab"], 2),
    ("tab_separated.tsv", "-i", ["--column", "ch1", "--delimiter", "tab"],
     b"time\tch1\tch1_degC\n10:00\t108.19\t" + T_108_19 + b"\n", [], 0),
    ("empty.csv", "-i", ["--column", "ch1"], b"", ["--column: no header line: the input is empty"], 2),
    ("empty.csv", "stdin", ["--column", "ch1"], b"", ["--column: no header line: the input is empty"], 2),
    ("header_only.csv", "-i", ["--column", "ch1"], b"time,ch1,ch1_degC\n", [], 0),
    # Rows with fewer fields than the header: empty ones first, so that the
    # added fields stand under their names.
    ("short_rows.csv", "-i", ["--column", "ch1,ch2"],
     b"time,ch1,ch2,note,ch1_degC,ch2_degC\n10:00,108.19,,," + T_108_19 + b",\n"
     b"10:01,108.19,109.73,," + T_108_19 + b"," + T_109_73 + b"\n"
     b'10:02,108.19,109.73,"a, b",' + T_108_19 + b"," + T_109_73 + b"\n",
     ["line 2, column 3 ('ch2'): missing: the line has 2 fields"], 1),
    ("short_units_line.csv", "-i", ["--column", "ch1,ch2", "--header-lines", "2"],
     b"time,ch1,ch2,note,ch1_degC,ch2_degC\n,Ohm,,,,\n10:00,108.19,109.73,x," + T_108_19 + b"," + T_109_73 + b"\n",
     [], 0),
]


# Calibrations: (file, arguments, the sensor's class, the decision). The
# Pt100 has an outlier at 200 degC, 0.2 degC off the curve, and points above
# 250 degC, beyond class AA's range for wire-wound elements; the Pt1000
# film sensor lies within class A at every point, but not by more than U.
# (file, options, class, decision, tighter conditional class): the first
# file's residuals contradict its uncertainties, and the fit warns of it.
FIT_CASES = [
    ("pt100_calibration.csv", [], "AA", "pass", None),
    ("pt1000_film_calibration.csv", ["--element", "film"], "B", "pass", "A"),
]


class DataFiles(unittest.TestCase):
    def test_cases(self):
        for name, how, args, out, messages, status in CASES:
            with self.subTest(file=name, args=args):
                path = os.path.join(DATA, name)
                with open(path, "rb") as f:
                    data = f.read()
                if how == "-i":
                    result = subprocess.run([PROGRAM, "temperature", *args, "-i", path], capture_output=True,
                                            timeout=60)
                    prefix = f"vornconv: {path}: "
                else:
                    result = subprocess.run([PROGRAM, "temperature", *args], input=data, capture_output=True,
                                            timeout=60)
                    prefix = "vornconv: "
                self.assertEqual(out, result.stdout)
                self.assertEqual("".join(prefix + m + "\n" for m in messages), result.stderr.decode())
                self.assertEqual(status, result.returncode)

    def test_calibrations(self):
        for name, args, sensor_class, decision, conditional in FIT_CASES:
            with self.subTest(file=name, args=args):
                result = subprocess.run([PROGRAM, "fit", "--format", "json", *args, "-i", os.path.join(DATA, name)],
                                        capture_output=True, timeout=60)
                fitted = json.loads(result.stdout)
                self.assertEqual(0, result.returncode)
                self.assertEqual(b"" if fitted["consistent"] else b"vornconv: warning: ", result.stderr[:19])
                conformity = fitted["conformity"]
                self.assertEqual((sensor_class, decision, conditional),
                                 (conformity["class"], conformity["decision"], conformity["conditional_class"]))

    def test_every_file_is_used(self):
        self.assertEqual(sorted(os.listdir(DATA)), sorted({case[0] for case in CASES + FIT_CASES}))


if __name__ == "__main__":
    PROGRAM, DATA = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
