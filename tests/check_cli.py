#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end tests of the command-line converter.

Usage: check_cli.py VORNCONV_PROGRAM LIBRARY README

LIBRARY is the shared library to load through ctypes, or "-" where the
library is static.

Expected values come from the library's worked values, or from the
converter's own plain results taken through the documented steps in Python,
whose floats are IEEE doubles rounded once per operation.
"""
import ctypes
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

from project_facts import version, version_number
from readme_snippets import snippets

PROGRAM = LIBRARY = README = None


def run(args, stdin="", stdout=subprocess.PIPE):
    """(status, standard output, standard error); text in, text out, unless stdin is bytes."""
    binary = isinstance(stdin, bytes)
    result = subprocess.run([PROGRAM, *args], input=stdin if binary else stdin.encode(), stdout=stdout,
                            stderr=subprocess.PIPE, timeout=60)
    out, err = result.stdout, result.stderr
    if not binary:
        out = out.decode() if out is not None else None
        err = err.decode()
    return result.returncode, out, err


def values(text):
    """The numbers of an output, one a line, as floats."""
    return [float(line) for line in text.splitlines()]


def bits(x):
    return struct.pack("<d", x)


def plain(command, *numbers, extra=()):
    """The converter's own result for each number, as floats (no range check)."""
    status, out, err = run([command, "--range", "none", *extra, "--", *(repr(x) for x in numbers)])
    assert status == 0, err
    return values(out)


class Conversions(unittest.TestCase):
    # (arguments, expected standard output), each exiting 0 with nothing on standard error.
    CASES = [
        (["resistance", "-100", "0", "100"], "60.255840000000006\n100\n138.50549999999998\n"),
        (["temperature", "60.255840000000006", "138.50549999999998"], "-100.00001099328074\n99.99999999999976\n"),
        # Exactly R0 solves to -0 degC, printed as 0; in every format.
        (["temperature", "100"], "0\n"),
        (["temperature", "--format", "csv", "100"], "100,0\n"),
        (["temperature", "--digits", "3", "100"], "0.000\n"),
        (["resistance", "--r0", "1000", "-100"], "602.5584\n"),
        (["resistance", "--r0=1000", "-200"], "185.20080000000004\n"),
        (["resistance", "--set", "IEC", "-100"], "60.255840000000006\n"),
        (["resistance", "--set", "1", "100"], "138.49981\n"),
        (["resistance", "--set", "US", "-100"], "59.638450000000006\n"),
        (["resistance", "--set", "3", "-100"], "59.484999999999985\n"),
        (["resistance", "--set", "user", "-100"], "60.255840000000006\n"),
        (["resistance", "--scale", "F", "0", "212"], "93.03338244807072\n138.50549999999998\n"),
        (["resistance", "--scale", "K", "173.15"], "60.25584000000001\n"),
        (["temperature", "--scale", "K", "100"], "273.15\n"),
        (["temperature", "--scale", "F", "100"], "32\n"),
        (["resistance", "--user", "4e-3,0,0", "100"], "140\n"),
        (["resistance", "--set", "user", "--user", "5e-3,-0,0", "100"], "150\n"),
        # A certificate of the IEC curve: alpha 0.00385055, delta 1.4998, beta 0.10863.
        (["resistance", "--alpha", "0.00385055", "--delta", "1.4998", "--beta", "0.10863", "--digits", "4",
          "100", "-100", "0"], "138.5055\n60.2558\n100.0000\n"),
        (["resistance", "--alpha", "0.004", "50"], "120\n"),
        (["resistance", "--r0", "1000", "--digits", "2", "20"], "1077.94\n"),
        (["resistance", "--digits", "0", "0", "100", "850"], "100\n139\n390\n"),
        (["resistance", "--format", "csv", "0", "-100"], "0,100\n-100,60.255840000000006\n"),
        (["resistance", "--", "-5e-1"], "99.8045...\n"),
        (["resistance", "+100", " 100 "], "138.50549999999998\n138.50549999999998\n"),
        # Without the range: the library's answer, NaN as nan, the far root included.
        (["temperature", "--range", "none", "762", "nan", "inf"], "nan\nnan\nnan\n"),
        (["temperature", "--range", "none", "--", "-9999"], "17033.887390542848\n"),
    ]

    def test_cases(self):
        for args, expected in self.CASES:
            with self.subTest(args=args):
                status, out, err = run(args)
                self.assertEqual((0, ""), (status, err))
                if expected.endswith("...\n"):
                    self.assertTrue(out.startswith(expected[:-4]), out)
                else:
                    self.assertEqual(expected, out)

    def test_digits_print_exact_fixed_notation(self):
        # Python formats the exact decimal value of a double.
        for digits, temperature in [("0", "-77.7"), ("30", "419.527"), ("30", "1e150"), ("30", "-1e100")]:
            with self.subTest(digits=digits, temperature=temperature):
                exact = plain("resistance", float(temperature))[0]
                status, out, err = run(["resistance", "--range", "none", "--digits", digits, "--", temperature])
                self.assertEqual((0, f"{exact:.{digits}f}\n", ""), (status, out, err))

    def test_set_aliases_select_the_named_sets(self):
        for alias, name in [("0", "IEC"), ("2", "US"), ("4", "user")]:
            with self.subTest(alias=alias):
                args = ["--user", "4e-3,-6e-7,-5e-12"] if name == "user" else []
                self.assertEqual(run(["resistance", "--set", name, *args, "-100", "300"]),
                                 run(["resistance", "--set", alias, *args, "-100", "300"]))

    def test_certificate_form_gives_the_coefficients_it_names(self):
        # A = alpha (1 + delta/100), B = -alpha delta / 1e4, C = -alpha beta / 1e8, to the last bit.
        for alpha, delta, beta in [(0.00385, 1.49, 0.0), (0.003926, 1.49989, 0.10863), (0.00385055, 1.4998, 0.1)]:
            with self.subTest(alpha=alpha, delta=delta, beta=beta):
                a, b, c = alpha * (1 + delta / 100), -(alpha * delta) / 1e4, -(alpha * beta) / 1e8
                temperatures = ["-190.5", "-33.3", "0.7", "123.4", "777.7"]
                self.assertEqual(
                    run(["resistance", "--user", f"{a!r},{b!r},{c!r}", *temperatures]),
                    run(["resistance", "--alpha", repr(alpha), "--delta", repr(delta), "--beta", repr(beta),
                         *temperatures]))

    def test_help_and_version(self):
        status, out, _ = run(["--help"])
        self.assertEqual(0, status)
        for option in ("--column", "--delimiter", "--header", "--range", "--rref", "--adc-bits", "--lead",
                       "--name", "--format text|csv|c"):
            self.assertIn(option, out)
        source = os.path.dirname(os.path.abspath(README))
        major, minor, patch = version(source)
        self.assertEqual((0, f"vornconv {major}.{minor}.{patch} (library version {version_number(source)})\n", ""),
                         run(["--version"]))


class Range(unittest.TestCase):
    def test_default_range_is_minus_200_to_850_celsius_in_every_scale(self):
        # (arguments, expected output): the ends are in, what lies beyond is a bad value.
        cases = [
            (["resistance", "--", "-200", "850", "-200.00000000000003", "850.0000000000001"],
             "18.520080000000007\n390.48112499999996\n\n\n"),
            (["resistance", "--scale", "F", "--", "-328", "1562", "-328.0001", "1562.0001"],
             "18.520080000000007\n390.48112499999996\n\n\n"),
            (["resistance", "--scale", "K", "73.16", "1123.14", "73.14", "1123.16"], None),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                status, out, err = run(args)
                self.assertEqual(1, status)
                lines = out.split("\n")
                self.assertEqual(["", ""], [lines[2], lines[3]])
                self.assertNotEqual("", lines[0])
                self.assertNotEqual("", lines[1])
                if expected:
                    self.assertEqual(expected, out)
                self.assertEqual(2, err.count("out of range"), err)

    def test_resistances_between_those_of_the_ends(self):
        # The ends' resistances widened by 4 doubles: the exact IEC
        # resistances of -200 and 850 degC are in, 18.52 (-200.000185 degC)
        # and the fifth double above the top are not.
        status, out, err = run(["temperature", "18.52008", "18.52", "390.481125", "390.48112500000025"])
        self.assertEqual(1, status)
        self.assertEqual(["-200.00000955306112", "", "849.9999999999997", ""], out.split("\n")[:4])
        self.assertIn("argument 2: out of range: '18.52'", err)
        self.assertIn("argument 4: out of range: '390.48112500000025'", err)

    def test_logger_error_code_is_a_bad_value(self):
        status, out, err = run(["temperature", "--strict", "--", "-9999"])
        self.assertEqual((1, "\n"), (status, out))
        self.assertIn("argument 1: out of range: '-9999'", err)

    def test_user_range_in_the_active_scale(self):
        status, out, err = run(["resistance", "--scale", "F", "--range", "-40:50", "--", "-40", "50", "-41", "51"])
        self.assertEqual(1, status)
        self.assertEqual(["", ""], out.split("\n")[2:4])
        self.assertIn("outside -40 to 50 degF", err)
        # temperature: between the resistances of -40 degF and 50 degF.
        low, high = plain("resistance", -40.0, 50.0, extra=["--scale", "F"])
        status, out, _ = run(["temperature", "--scale", "F", "--range", "-40:50", repr(low), repr(high),
                              repr(high + 1e-9)])
        self.assertEqual(1, status)
        self.assertEqual(plain("temperature", low, high, extra=["--scale", "F"]), values(out.split("\n\n")[0]))
        self.assertEqual("", out.split("\n")[2])

    def test_nan_without_range_is_bad_only_with_strict(self):
        status, out, err = run(["temperature", "--range", "none", "--strict"], "100\n762\n")
        self.assertEqual((1, "0\n\n"), (status, out))
        self.assertEqual("vornconv: line 2: no solution for '762'\n", err)
        # Under the range rule a resistance that has no solution is bad anyway.
        status, out, err = run(["temperature", "--user", "3.9e-3,-5.8e-7,-1e-6", "98"])
        self.assertEqual((1, "\n"), (status, out))
        self.assertIn("no solution for '98'", err)

    def test_number_too_large_for_a_double(self):
        status, out, err = run(["resistance", "1e400"])
        self.assertEqual((1, "\n"), (status, out))
        self.assertEqual("vornconv: argument 1: out of range: '1e400' does not fit in a double\n", err)


class Streams(unittest.TestCase):
    def test_blank_comment_and_bad_lines_keep_their_rows(self):
        stdin = "# logger 7\n\n-100\n  \n  # indented\nabc\n100"  # no final line feed
        status, out, err = run(["resistance"], stdin)
        self.assertEqual(1, status)
        self.assertEqual("# logger 7\n\n60.255840000000006\n  \n  # indented\n\n138.50549999999998\n", out)
        self.assertEqual("vornconv: line 6: not a number: 'abc'\n", err)

    def test_csv_rows_quote_what_needs_it(self):
        status, out, err = run(["temperature", "--format", "csv"], '60.25584\n1,2\n#c\n5"\n')
        self.assertEqual(1, status)
        self.assertEqual('60.25584,-100.00001099328074\n"1,2",\n#c\n"5""",\n', out)
        self.assertIn("line 2: not a number: '1,2'", err)

    def test_crlf_lines_end_in_line_feeds(self):
        self.assertEqual((0, "# a\n138.50549999999998\n\n60.255840000000006\n", ""),
                         run(["resistance"], "# a\r\n100\r\n\r\n-100\r\n"))

    def test_rejects_plus_minus(self):
        status, out, err = run(["resistance", "+-5"])
        self.assertEqual((1, "\n"), (status, out))
        self.assertIn("not a number: '+-5'", err)

    def test_lines_across_read_blocks(self):
        # The reader takes 64 KiB at a time: a value that spans the end of
        # a block, and many lines after it.
        filler = "#" + "x" * (65536 - 5) + "\n"
        temperatures = [i * 0.0523 - 200.0 for i in range(20000)]
        stdin = filler + "".join(f"{t!r}\n" for t in temperatures)
        self.assertLess(len(filler), 65536)
        self.assertGreater(len(filler) + len(repr(temperatures[0])), 65536)
        status, out, err = run(["resistance"], stdin)
        self.assertEqual((0, ""), (status, err))
        lines = out.split("\n")
        self.assertEqual(filler[:-1], lines[0])
        self.assertEqual([bits(x) for x in plain("resistance", *temperatures)],
                         [bits(float(line)) for line in lines[1:-1]])

    def test_empty_input(self):
        self.assertEqual((0, "", ""), run(["temperature"], ""))

    def test_write_error(self):
        with open("/dev/full", "wb") as full:
            status, _, err = run(["resistance", "100"], stdout=full)
        self.assertEqual(1, status)
        self.assertIn("cannot write standard output", err)


LOGGER = ("# logger 4, export of 2026-12-12\r\n"
          "timestamp,ch1_ohms,ch2_ohms\r\n"
          "2026-12-12T10:00,100,138.5055\r\n"
          "\r\n"
          "2026-12-12T10:01,,80.306281875\r\n"
          '"2026-12-12T10:02, noon","110.5", 119.4 \r\n'
          "2026-12-12T10:03,abc,-9999\r\n"
          "2026-12-12T10:04,100.39\r\n")


class Columns(unittest.TestCase):
    def test_logger_file_by_header_names(self):
        status, out, err = run(["temperature", "--column", "ch1_ohms,ch2_ohms"], LOGGER)
        self.assertEqual(1, status)
        t = plain("temperature", 100.0, 138.5055, 80.306281875, 110.5, 119.4, 100.39)
        # Each line ends as it did in the input, CR LF.
        self.assertEqual(
            "# logger 4, export of 2026-12-12\r\n"
            "timestamp,ch1_ohms,ch2_ohms,ch1_ohms_degC,ch2_ohms_degC\r\n"
            f"2026-12-12T10:00,100,138.5055,0,{t[1]!r}\r\n"
            "\r\n"
            f"2026-12-12T10:01,,80.306281875,,{t[2]!r}\r\n"
            f'"2026-12-12T10:02, noon","110.5", 119.4 ,{t[3]!r},{t[4]!r}\r\n'
            "2026-12-12T10:03,abc,-9999,,\r\n"
            f"2026-12-12T10:04,100.39,,{t[5]!r},\r\n".replace("0.0,", "0,"),
            out)
        self.assertEqual([
            "vornconv: line 7, column 2 ('ch1_ohms'): not a number: 'abc'",
            "vornconv: line 7, column 3 ('ch2_ohms'): out of range: '-9999' (outside the resistances of "
            "-200 to 850 degC; --range none converts anyway)",
            "vornconv: line 8, column 3 ('ch2_ohms'): missing: the line has 2 fields",
        ], err.splitlines())

    def test_columns_by_number_in_list_order(self):
        # Without a header every line is data; the results follow in LIST order.
        stdin = "a;-100;100\n"
        status, out, err = run(["resistance", "--column", "3,2", "--delimiter", ";"], stdin)
        self.assertEqual((0, ""), (status, err))
        self.assertEqual("a;-100;100;138.50549999999998;60.255840000000006\n", out)
        # --header with numbers names the added fields after the header.
        status, out, _ = run(["resistance", "--column", "2", "--delimiter", "tab", "--header", "--scale", "K"],
                             "when\tT\n1\t273.15\n")
        self.assertEqual((0, "when\tT\tT_ohm\n1\t273.15\t100\n"), (status, out))

    def test_quoting(self):
        cases = [
            # (line, delimiter, column, expected added field)
            ('"x,y",100', ",", "2", "0"),
            ('" 100 "', ",", "1", "0"),
            ('a;"1""0"', ";", "2", ""),          # a quote inside: not a number
            ('"a""b";100', ";", "2", "0"),
            ('"100"x,1', ",", "1", ""),          # text after the closing quote
        ]
        for line, delimiter, column, added in cases:
            with self.subTest(line=line):
                status, out, _ = run(["temperature", "--column", column, "--delimiter", delimiter], line + "\n")
                self.assertEqual(line + delimiter + added + "\n", out)
                self.assertEqual(0 if added else 1, status)

    def test_records_keep_every_byte(self):
        # (input, arguments, expected output, status, what the message names)
        cases = [
            # A comment cell with a line break: one record, its break kept,
            # the added field after its last field, its end CR LF as it came.
            ('t,note,R\r\n1,"two\r\nlines",100\r\n2,x,138.5055\n', ["--column", "R"],
             't,note,R,R_degC\r\n1,"two\r\nlines",100,0\r\n2,x,138.5055,99.99999999999976\n', 0, ""),
            # Sample IDs that start with #: records after the header.
            ("id,R\n#0001,100\n#0002,abc\n", ["--column", "R"], "id,R,R_degC\n#0001,100,0\n#0002,abc,\n", 1,
             "line 3, column 2 ('R'): not a number: 'abc'"),
            # Without a header every line is a record, # or not.
            ("#1;100\n", ["--column", "2", "--delimiter", ";"], "#1;100;0\n", 0, ""),
            # A quote open at the end of the input: printed as it came, named.
            ('1,100\n2,"open\nstill open', ["--column", "2"], '1,100,0\n2,"open\nstill open\n', 1,
             "line 2: a quoted field is not closed by the end of the input"),
            # A UTF-8 byte-order mark: not part of the first field; the output
            # starts with it as the input did.
            ("\ufefftimestamp,R\r\nx,100\r\n", ["--column", "timestamp,R"],
             "\ufefftimestamp,R,timestamp_degC,R_degC\r\nx,100,,0\r\n", 1, "line 2, column 1 ('timestamp'): not a number"),
            # Its first value is a number, not the mark and a number.
            ("\ufeff1,100\n", ["--column", "1,2"], "\ufeff1,100,-239.7958...", 0, ""),
        ]
        for stdin, args, expected, expected_status, message in cases:
            with self.subTest(stdin=stdin[:30]):
                status, out, err = run(["temperature", "--range", "none", *args], stdin.encode())
                out = out.decode("utf-8")
                if expected.endswith("..."):
                    self.assertTrue(out.startswith(expected[:-3]), out)
                else:
                    self.assertEqual(expected, out)
                self.assertEqual(expected_status, status, err)
                if message:
                    self.assertIn(message, err.decode())

    def test_byte_order_marks(self):
        # Values: the mark is dropped. UTF-16 and UTF-32: refused, by name.
        status, out, _ = run(["temperature"], "\ufeff100\n138.5055\n".encode())
        self.assertEqual((0, b"0\n99.99999999999976\n"), (status, out))
        for encoding, name in [("utf-16-le", "UTF-16, little-endian"), ("utf-16-be", "UTF-16, big-endian"),
                               ("utf-32-le", "UTF-32, little-endian")]:
            for args in (["temperature"], ["temperature", "--column", "R"], ["fit"]):
                with self.subTest(encoding=encoding, args=args):
                    status, out, err = run(args, "\ufeffR\n100\n".encode(encoding))
                    self.assertEqual((2, b""), (status, out))
                    self.assertIn(f"is {name}, by its byte-order mark: save the file as UTF-8", err.decode())
        # Without a mark, the zero bytes tell UTF-16 from ASCII.
        for encoding, name in [("utf-16-le", "UTF-16, little-endian"), ("utf-16-be", "UTF-16, big-endian")]:
            for args in (["temperature"], ["temperature", "--column", "R"], ["fit"]):
                with self.subTest(encoding=encoding, args=args, mark=False):
                    status, out, err = run(args, "R\n100\n".encode(encoding))
                    self.assertEqual((2, b""), (status, out))
                    self.assertIn(f"is {name}, by every second byte being zero; it has no byte-order mark: "
                                  "save the file as UTF-8", err.decode())

    def test_no_header_line(self):
        for stdin, message in [("", "no header line: the input is empty"),
                               ("\n# only a comment\n", "none of the 2 lines read is one")]:
            with self.subTest(stdin=stdin):
                status, out, err = run(["temperature", "--column", "R"], stdin)
                self.assertEqual((2, ""), (status, out))
                self.assertIn(message, err)

    def test_names(self):
        # (input, LIST, delimiter, status, expected output or message)
        cases = [
            # A name that holds the delimiter, quoted in LIST as in the header.
            ('t,"Temp, Ch1 (Ohm)"\nx,100\n', '"Temp, Ch1 (Ohm)"', ",", 0,
             't,"Temp, Ch1 (Ohm)","Temp, Ch1 (Ohm)_degC"\nx,100,0\n'),
            ("a,ch1,ch1\n1,2,3\n", "ch1", ",", 2, "'ch1' names fields 2 and 3 of the header (line 1)"),
            ("a\tch1\n1\t100\n", "ch1", ",", 2, "no field 'ch1' in any line (2 read); the fields seem separated by "
                                              "tabs: --delimiter tab"),
            ("a;ch1\n1;100\n", "ch1", ",", 2, "the fields seem separated by ';': --delimiter ';'"),
            # A name beyond ASCII prints as itself in messages.
            ("Kanal 1 [\u03a9];x\nabc;1\n", "Kanal 1 [\u03a9]", ";", 1, "column 1 ('Kanal 1 [\u03a9]'): not a number"),
        ]
        for stdin, columns, delimiter, expected_status, expected in cases:
            with self.subTest(columns=columns, stdin=stdin[:12]):
                status, out, err = run(["temperature", "--column", columns, "--delimiter", delimiter],
                                       stdin.encode())
                self.assertEqual(expected_status, status, err)
                if expected_status == 0:
                    self.assertEqual(expected, out.decode())
                else:
                    self.assertIn(expected, err.decode())

    def test_preambles_and_header_lines(self):
        # (input, arguments, expected output)
        t = plain("temperature", 108.19, 138.51)
        cases = [
            # A logger's preamble before the header that holds the names, a
            # units line and a processing line after it.
            ("Logger 4\nSerial 1234\ntimestamp,ch1,ch2\n,Ohm,Ohm\nSmp,Avg,Avg\n10:00,108.19,138.51\n",
             ["--column", "ch1,ch2", "--header-lines", "3"],
             "Logger 4\nSerial 1234\ntimestamp,ch1,ch2,ch1_degC,ch2_degC\n,Ohm,Ohm,,\nSmp,Avg,Avg,,\n"
             f"10:00,108.19,138.51,{t[0]!r},{t[1]!r}\n"),
            # Numbered columns: --skip passes the preamble through.
            ("Logger 4\nSerial 1234\n10:00;108,19\n", ["--column", "2", "--skip", "2", "--delimiter", ";",
                                                       "--decimal-comma"],
             f"Logger 4\nSerial 1234\n10:00;108,19;{t[0]!r}\n".replace(".", ",")),
        ]
        for stdin, args, expected in cases:
            with self.subTest(args=args):
                status, out, err = run(["temperature", *args], stdin)
                self.assertEqual((0, expected, ""), (status, out, err))

    def test_decimal_comma(self):
        status, out, err = run(["temperature", "--column", "R", "--delimiter", ";"], "R\n108,19\n")
        self.assertEqual((1, "R;R_degC\n108,19;\n"), (status, out))
        self.assertIn("not a number: '108,19' (with a decimal comma? --decimal-comma reads it)", err)
        self.assertEqual((0, "21,020694339874055\n", ""), run(["temperature", "--decimal-comma", "108,19"]))
        # A point is then no decimal mark.
        self.assertEqual(1, run(["temperature", "--decimal-comma", "108.19"])[0])
        status, _, err = run(["temperature", "--decimal-comma", "--column", "1"], "108,19\n")
        self.assertEqual(2, status)
        self.assertIn("--decimal-comma: the fields need a delimiter other than ','", err)

    def test_set_and_scale_names_in_any_case(self):
        self.assertEqual(run(["resistance", "--set", "US", "--scale", "F", "100"]),
                         run(["resistance", "--set", "us", "--scale", "f", "100"]))

    def test_header_fields_are_quoted_where_needed(self):
        status, out, _ = run(["temperature", "--column", 'R "a";b'.split(";")[0] + ",2", "--delimiter", ";"],
                             '"R ""a""";b\n100;100\n')
        self.assertEqual((0, '"R ""a""";b;"R ""a""_degC";b_degC\n100;100;0;0\n'), (status, out))

    def test_unknown_name_ends_the_run_before_any_output(self):
        status, out, err = run(["temperature", "--column", "ch1_ohms,ch3_ohms"], LOGGER)
        self.assertEqual((2, ""), (status, out))
        self.assertEqual("vornconv: --column: no field 'ch3_ohms' in any line (8 read)\n", err)
        # After a preamble, the line that holds the other names is the one
        # that lacks the missing name.
        status, out, err = run(["temperature", "--column", "ch1,ch3", "--header-lines", "2"],
                               "Logger X export\nt,ch1,ch2\ns,ohm,ohm\n1,100,101\n")
        self.assertEqual((2, ""), (status, out))
        self.assertEqual("vornconv: --column: no field 'ch3' in any line (4 read)\n", err)
        status, out, err = run(["temperature", "--column", "4", "--header"], "# c\na,b,c\n1,2,3\n")
        self.assertEqual((2, ""), (status, out))
        self.assertIn("the header has 3 fields", err)


class RawReadings(unittest.TestCase):
    # Expected values follow the documented order of operations, one IEEE
    # operation a step: temperature: code / 2^N, * Rref, - lead, then the
    # library; resistance: the library, + lead, / Rref, nearest code (ties
    # to even) of * 2^N.
    TEMPERATURES = [-200.0, -77.7, 0.0, 23.5, 419.527, 850.0]

    def test_resistance_side(self):
        r = plain("resistance", *self.TEMPERATURES)
        cases = [
            (["--lead", "0.75"], [x + 0.75 for x in r]),
            (["--rref", "400"], [x / 400.0 for x in r]),
            (["--rref", "402.5", "--lead", "1.25"], [(x + 1.25) / 402.5 for x in r]),
            (["--rref", "400", "--adc-bits", "16"], [float(round(x / 400.0 * 2**16)) for x in r]),
            (["--rref", "400", "--adc-bits", "24", "--lead", "0.5"],
             [float(round((x + 0.5) / 400.0 * 2**24)) for x in r]),
        ]
        for options, expected in cases:
            with self.subTest(options=options):
                status, out, err = run(["resistance", *options, "--", *(repr(t) for t in self.TEMPERATURES)])
                self.assertEqual((0, ""), (status, err))
                self.assertEqual([bits(x) for x in expected], [bits(x) for x in values(out)])
                if "--adc-bits" in options:
                    self.assertNotIn(".", out)  # codes print as whole numbers

    def test_temperature_side(self):
        cases = [
            (["--lead", "0.75"], [80.0, 100.75, 390.0], lambda x: x - 0.75),
            (["--rref", "400"], [0.25, 0.5, 0.9], lambda x: x * 400.0),
            (["--rref", "430", "--lead", "1.5"], [0.25, 0.5, 0.9], lambda x: x * 430.0 - 1.5),
            (["--rref", "400", "--adc-bits", "16"], [4000.0, 16384.0, 60000.0], lambda x: x / 2**16 * 400.0),
            (["--rref", "430", "--adc-bits", "12", "--lead", "0.5"], [500.0, 1000.0, 3500.0],
             lambda x: x / 2**12 * 430.0 - 0.5),
        ]
        for options, readings, to_ohms in cases:
            with self.subTest(options=options):
                status, out, err = run(["temperature", *options, *(repr(x) for x in readings)])
                self.assertEqual((0, ""), (status, err))
                expected = plain("temperature", *(to_ohms(x) for x in readings))
                self.assertEqual([bits(x) for x in expected], [bits(x) for x in values(out)])

    def test_bad_codes(self):
        status, out, err = run(["temperature", "--rref", "400", "--adc-bits", "12", "--",
                                "4096", "12.5", "-1", "nan", "2000.0"])
        self.assertEqual(1, status)
        self.assertEqual(["", "", "", "", out.split("\n")[4]], out.split("\n")[:5])
        self.assertEqual(4, err.count("not a code from 0 to 4095"))
        self.assertNotEqual("", out.split("\n")[4])
        # A result beyond the codes is a bad value too.
        status, out, err = run(["resistance", "--rref", "100", "--adc-bits", "12", "--", "-10", "10"])
        self.assertEqual((1, f"{round(plain('resistance', -10.0)[0] / 100 * 4096)}\n\n"), (status, out))
        self.assertIn("needs a code beyond 0 to 4095", err)

    def test_header_units(self):
        cases = [(["temperature"], "degC"), (["temperature", "--scale", "F"], "degF"),
                 (["temperature", "--scale", "K"], "K"), (["resistance"], "ohm"),
                 (["resistance", "--rref", "400"], "ratio"), (["resistance", "--rref", "400", "--adc-bits", "8"], "code")]
        for args, unit in cases:
            with self.subTest(args=args):
                status, out, _ = run([*args, "--column", "x"], "x\n")
                self.assertEqual((0, f"x,x_{unit}\n"), (status, out))


class Tables(unittest.TestCase):
    def test_rows_of_ten_like_the_table_program(self):
        status, out, err = run(["table", "--from", "0", "--to", "49", "--step", "1", "--digits", "2"])
        self.assertEqual((0, ""), (status, err))
        rows = out.splitlines()
        self.assertEqual(5, len(rows))
        self.assertEqual("0.00\t100.00\t100.39\t100.78\t101.17\t101.56\t101.95\t102.34\t102.73\t103.12\t103.51", rows[0])
        self.assertTrue(rows[4].startswith("40.00\t115.54\t") and rows[4].endswith("\t119.01"))

    def test_spans_and_steps(self):
        # (from, to, step) -> the temperatures of the CSV table
        cases = [
            (("-200", "850", "525"), ["-200", "325", "850"]),
            (("0", "0", "1"), ["0"]),
            (("0", "0.3", "0.1"), ["0", "0.1", "0.2", "0.3"]),  # never beyond --to
            (("0", "1", "0.3"), ["0", "0.3", "0.6", "0.8999999999999999"]),
            (("10", "0", "-2.5"), ["10", "7.5", "5", "2.5", "0"]),
        ]
        for (start, stop, step), expected in cases:
            with self.subTest(span=(start, stop, step)):
                status, out, _ = run(["table", "--from", start, "--to", stop, "--step", step, "--format", "csv"])
                self.assertEqual(0, status)
                self.assertEqual("temperature,resistance", out.splitlines()[0])
                self.assertEqual(expected, [line.split(",")[0] for line in out.splitlines()[1:]])

    def test_partial_last_row_ends_with_a_line_feed(self):
        status, out, _ = run(["table", "--from", "0", "--to", "12", "--step", "1"])
        self.assertEqual(0, status)
        self.assertTrue(out.endswith("\n"))
        self.assertEqual([11, 4], [len(row.split("\t")) for row in out.splitlines()])

    def test_range_applies_to_the_ends(self):
        status, out, err = run(["table", "--from", "-210", "--to", "0", "--step", "10"])
        self.assertEqual((2, ""), (status, out))
        self.assertIn("table: out of range: '-210'", err)
        status, out, _ = run(["table", "--from", "-210", "--to", "-200", "--step", "10", "--range", "none"])
        self.assertEqual(0, status)

    def test_codes_table_is_refused_whole_if_a_code_is_bad(self):
        status, out, err = run(["table", "--from", "-200", "--to", "850", "--step", "50",
                                "--rref", "200", "--adc-bits", "10"])
        self.assertEqual((2, ""), (status, out))
        self.assertIn("at 300 degC", err)  # the first temperature whose code is beyond 1023
        status, out, _ = run(["table", "--from", "-200", "--to", "850", "--step", "50", "--format", "csv",
                              "--rref", "400", "--adc-bits", "10"])
        self.assertEqual(0, status)
        self.assertEqual("temperature,code", out.splitlines()[0])


C_PROGRAM = r"""#include <stdio.h>
#include "table.inc"

int main(void) {
    int i;
    printf("%d %.17g %.17g %d\n", (int)sizeof NAME[0], (double)NAME_FIRST, (double)NAME_STEP, NAME_COUNT);
    for (i = 0; i < NAME_COUNT; ++i) {
        printf(sizeof NAME[0] == sizeof(double) ? "%.17g\n" : "%.0f\n", (double)NAME[i]);
    }
    return 0;
}
"""


class CSource(unittest.TestCase):
    CASES = [
        # (options, name, element size)
        ([], "vornconv_table", 8),
        (["--name", "pt1000", "--r0", "1000", "--scale", "F", "--lead", "0.4"], "pt1000", 8),
        (["--name", "adc", "--rref", "400", "--adc-bits", "16"], "adc", 2),
        (["--name", "adc24", "--rref", "400", "--adc-bits", "24", "--digits", "3"], "adc24", 4),
    ]

    @unittest.skipUnless(shutil.which("cc") and shutil.which("c++"), "no C and C++ compiler")
    def test_compiles_as_c99_and_cpp_and_holds_the_table(self):
        span = ["--from", "-100", "--to", "300", "--step", "12.5"]
        for options, name, size in self.CASES:
            with self.subTest(options=options):
                status, source, err = run(["table", *span, "--format", "c", *options])
                self.assertEqual((0, ""), (status, err))
                csv_options = [o for o in options if o != name and o != "--name"]
                _, csv, _ = run(["table", *span, "--format", "csv", *csv_options])
                expected = [float(line.split(",")[1]) for line in csv.splitlines()[1:]]
                with tempfile.TemporaryDirectory() as tmp:
                    with open(os.path.join(tmp, "table.inc"), "w") as f:
                        f.write(source)
                    with open(os.path.join(tmp, "main.c"), "w") as f:
                        f.write(C_PROGRAM.replace("NAME", name))
                    for compiler, flags in [("cc", ["-std=c99", "-pedantic"]), ("c++", ["-x", "c++", "-std=c++11"])]:
                        exe = os.path.join(tmp, compiler)
                        subprocess.run([compiler, *flags, "-Wall", "-Wextra", "-Werror", "-o", exe,
                                        os.path.join(tmp, "main.c")], check=True, capture_output=True)
                        lines = subprocess.run([exe], capture_output=True, text=True, check=True).stdout.splitlines()
                        self.assertEqual(f"{size} -100 12.5 33", lines[0])
                        self.assertEqual([bits(x) for x in expected], [bits(float(x)) for x in lines[1:]])
                # The settings are named in the comment before the array.
                self.assertIn(" * set IEC: A = 0.0039083, B = -5.775e-07, C = -4.183e-12\n", source)


class Messages(unittest.TestCase):
    def assert_safe(self, err):
        # One line per message, nothing but printable ASCII.
        for line in err.split(b"\n")[:-1]:
            self.assertTrue(all(0x20 <= byte < 0x7f for byte in line), line)
            self.assertLess(len(line), 300)

    def test_hostile_input_is_quoted_safely_and_kept(self):
        cases = [
            # (standard input, what the message quotes)
            (b"abc\r\n", b"'abc'"),
            (b"\x1b[31mred\x00\xff\n", b"'\\x1b[31mred\\x00\\xff'"),
            (b"x" * 1_000_000 + b"\n", b"'" + b"x" * 80 + b"'..."),
            (b"1\\2\n", b"'1\\x5c2'"),
        ]
        for stdin, quoted in cases:
            with self.subTest(stdin=stdin[:20]):
                status, out, err = run(["temperature"], stdin)
                self.assertEqual((1, b"\n"), (status, out))
                self.assert_safe(err)
                self.assertIn(quoted, err)

    def test_columns_keep_binary_records_unchanged(self):
        record = b"\x00\xfe,\x01\x7f,100"
        status, out, err = run(["temperature", "--column", "2,3"], record + b"\r\n")
        self.assertEqual((1, record + b",,0\r\n"), (status, out))
        self.assert_safe(err)
        self.assertIn(b"'\\x01\\x7f'", err)


class UsageErrors(unittest.TestCase):
    # (arguments, what the one-line message must contain)
    CASES = [
        ([], "expected a command: resistance, temperature, table, fit, firmware or its90-fit"),
        (["convert"], "unknown command 'convert'"),
        (["resistance", "--bogus", "1"], "unknown option '--bogus'"),
        (["resistance", "--r0"], "--r0: missing value"),
        (["resistance", "--r0", "abc", "1"], "--r0: expected a positive resistance in ohms, got 'abc'"),
        (["temperature", "--set", "gost-ni", "--range", "none", "100"],
         "--range none: gost-ni is defined over -60 to 180 degC alone"),
        (["table", "--set", "gost-cu426", "--class", "A", "--from", "0", "--to", "10", "--step", "5"],
         "--class: the tolerance classes of IEC 60751 apply to platinum alone; gost-cu426 is GOST 6651-2009 "
         "copper, W100 = 1.4260"),
        (["resistance", "--set", "DIN", "1"], "--set: expected IEC, 1, US, 3, user, gost-pt, jpt100, pt392, din-ni, gost-ni, ni-tk5000, gost-cu428 or gost-cu426, got 'DIN'"),
        (["resistance", "--scale", "R", "1"], "--scale: expected C, F or K, got 'R'"),
        (["resistance", "--format", "xml", "1"], "--format: expected text, csv, c or json"),
        (["resistance", "--format", "json", "1"], "--format json: only for fit and its90-fit"),
        (["resistance", "--format", "c", "1"], "--format c: only for table"),
        (["resistance", "--digits", "-1", "1"], "--digits: expected a whole number from 0 to 30"),
        (["resistance", "--digits", "31", "1"], "--digits: expected a whole number from 0 to 30"),
        (["resistance", "--user", "1,2", "1"], "--user: expected three numbers A,B,C, got '1,2'"),
        (["resistance", "--user", "1,2,3", "--alpha", "0.004", "1"], "not both"),
        (["resistance", "--delta", "1.5", "1"], "expected --alpha as well"),
        (["resistance", "--set", "US", "--user", "1,2,3", "1"], "need --set user"),
        (["resistance", "--strict=yes", "1"], "--strict takes no value"),
        (["resistance", "--from", "0", "1"], "only for table"),
        (["resistance", "--range", "850:-200", "1"], "--range: expected LO:HI"),
        (["resistance", "--range", "0:inf", "1"], "--range: expected LO:HI"),
        (["resistance", "--range", "-200", "1"], "--range: expected LO:HI"),
        (["resistance", "--rref", "0", "1"], "--rref: expected a positive resistance"),
        (["resistance", "--rref", "inf", "1"], "--rref: expected a positive resistance"),
        (["resistance", "--lead", "-0.5", "1"], "--lead: expected a resistance of zero or more ohms"),
        (["resistance", "--lead", "nan", "1"], "--lead: expected a resistance of zero or more ohms"),
        (["resistance", "--adc-bits", "16", "1"], "--adc-bits: expected --rref as well"),
        (["resistance", "--rref", "400", "--adc-bits", "33", "1"], "--adc-bits: expected a whole number from 1 to 32"),
        (["resistance", "--rref", "400", "--adc-bits", "0", "1"], "--adc-bits: expected a whole number from 1 to 32"),
        (["resistance", "--column", "0"], "--column: column numbers start at 1"),
        (["resistance", "--column", "1,,2"], "--column: expected a comma-separated list"),
        (["resistance", "--column", "2", "5"], "--column: reads standard input"),
        (["resistance", "--column", "2", "--format", "csv"], "--format: does not apply with --column"),
        (["resistance", "--delimiter", ";"], "--delimiter/--header: only with --column"),
        (["resistance", "--header"], "--delimiter/--header: only with --column"),
        (["resistance", "--column", "2", "--delimiter", "::"], "--delimiter: expected one character"),
        (["resistance", "--column", "2", "--delimiter", '"'], "--delimiter: expected one character"),
        (["table", "--from", "0", "--to", "1", "--step", "1", "--name", "t"], "--name: only for table --format c"),
        (["table", "--from", "0", "--to", "1", "--step", "1", "--format", "c", "--name", "9t"],
         "--name: expected a C identifier"),
        (["table", "--from", "0", "--to", "1", "--step", "1", "--column", "2"], "not for table"),
        (["table", "--from", "0", "--step", "1"], "table: expected --to"),
        (["table", "--from", "0", "--to", "10", "--step", "0"], "--step: expected a finite, non-zero step"),
        (["table", "--from", "0", "--to", "10", "--step", "-1"], "--step: expected a finite, non-zero step"),
        (["table", "--from", "0", "--to", "nan", "--step", "1"], "--from and --to must be finite"),
        (["table", "--r0", "inf", "--from", "0", "--to", "1", "--step", "1"],
         "--r0: expected a positive resistance in ohms, got 'inf'"),
        (["resistance", "--r0", "0", "1"], "--r0: expected a positive resistance in ohms, got '0'"),
        (["resistance", "--r0", "-100", "1"], "--r0: expected a positive resistance in ohms"),
        (["resistance", "--r0", "nan", "1"], "--r0: expected a positive resistance in ohms"),
        # Misspelt words get the nearest known one; a dash word that is no
        # number is an option.
        (["temperture", "100"], "unknown command 'temperture' (did you mean temperature?)"),
        (["--versoin"], "unknown option '--versoin' (did you mean --version?)"),
        (["-help"], "unknown option '-help' (did you mean --help?)"),
        (["temperature", "--colum", "2"], "unknown option '--colum' (did you mean --column?)"),
        (["resistance", "-r0", "1000", "5"], "unknown option '-r0' (did you mean --r0?)"),
        (["resistance", "--qwerty", "5"], "unknown option '--qwerty' (see vornconv resistance --help)"),
        (["table", "--from", "0", "--to", "1e300", "--step", "1", "--range", "none"], "more than 10000000 values"),
        (["table", "--from", "0", "--to", "850", "--step", "1", "--user", "nan,0,0", "--format", "c",
          "--range", "none"], "has no C literal"),
        (["table", "--from", "0", "--to", "1", "--step", "1", "5"], "unexpected value '5'"),
        (["firmware", "--rref", "430", "--adc-bits", "15", "--type", "int16"],
         "--unit 0.01: 849.9785704742621 degC is beyond int16 in units of it; the finest unit that fits is 0.026 "
         "(or --type int32)"),
        (["firmware", "--rref", "430", "--adc-bits", "15", "--type", "int32", "--max-error", "0.001"],
         "no step meets --max-error 0.001 degC; the best is 0.004999894536155125 at a step of 1 code"),
        (["firmware", "--rref", "300", "--adc-bits", "12", "--type", "int32"], "needs a code beyond 0 to 4095"),
        (["firmware", "--rref", "430", "--adc-bits", "15", "--from", "100", "--to", "0"], "must lie below --to"),
        (["firmware", "--rref", "430", "--adc-bits", "15", "--from", "-300", "--to", "0"], "out of range: '-300'"),
        (["firmware", "--rref", "430", "--adc-bits", "15", "--range", "none"], "--range none needs --from and --to"),
        (["resistance", "--its90", "7", "--coefficients", "1,2,3", "0"], "--its90: expected --rtpw as well"),
        (["resistance", "--its90", "7", "--rtpw", "25", "0"], "--its90: expected --coefficients (or --calibration FILE to fit them): subrange 7 takes 3"),
        (["resistance", "--its90", "7", "--rtpw", "25", "--coefficients", "1,2", "0"],
         "--coefficients: subrange 7 takes 3 (a,b,c), got 2"),
        (["resistance", "--its90", "12", "--rtpw", "25", "--coefficients", "1", "0"],
         "--its90: expected a subrange 1 to 11, or its range"),
        (["resistance", "--its90", "10", "--rtpw", "25", "--coefficients", "1", "--set", "US", "0"],
         "--its90: an SPRT has no Callendar-Van Dusen coefficients or R0"),
        (["resistance", "--its90", "10", "--rtpw", "25", "--coefficients", "1", "--range", "none", "0"],
         "--range: an SPRT's range is its subrange's"),
        (["resistance", "--rtpw", "25", "0"], "--rtpw: only with --its90"),
        (["its90-fit", "1,1"], "its90-fit: expected --subrange"),
    ]

    def test_cases(self):
        for args, message in self.CASES:
            with self.subTest(args=args):
                status, out, err = run(args, "1\n")
                self.assertEqual((2, ""), (status, out))
                self.assertIn(message, err)
                self.assertEqual(1, err.count("\n"), err)


class Sprt(unittest.TestCase):
    SPRT = ["--its90", "6", "--rtpw", "25.5", "--coefficients", "-1.4e-4,-1.1e-5,3.1e-6,2.2e-5,3.3756"]

    def test_range_ends_in_each_scale(self):
        # The ends as the scale writes them are in; beyond them is out.
        for scale, inside, outside in [("C", ["0", "961.78"], "961.79"), ("K", ["273.15", "1234.93"], "1235"),
                                       ("F", ["32", "1763.204"], "1764")]:
            with self.subTest(scale=scale):
                status, out, err = run(["resistance", *self.SPRT, "--scale", scale, "--", *inside, outside])
                self.assertEqual(1, status)
                self.assertEqual(3, len(out.splitlines()))
                self.assertEqual("", out.splitlines()[2])
                self.assertIn(f"out of range: '{outside}' (outside ITS-90 subrange 6", err)
                # And back: the resistances of the ends give the ends.
                low, high = (float(x) for x in out.splitlines()[:2])
                status, out, _ = run(["temperature", *self.SPRT, "--scale", scale, "--", repr(low), repr(high)])
                self.assertEqual(0, status)
                for given, back in zip(inside, out.split()):
                    self.assertAlmostEqual(float(given), float(back), delta=1e-9)

    def test_subrange_by_its_range(self):
        by_number = run(["resistance", *self.SPRT, "100"])
        by_range = run(["resistance", *self.SPRT[:1], "0C-961.78C", *self.SPRT[2:], "100"])
        self.assertEqual(by_number, by_range)

    def test_fit_refusals(self):
        for args, message in [
            (["--subrange", "4", "--scale", "K", "--", "83.8058,0.2158"], "need 2 points besides the triple point of water"),
            (["--subrange", "6", "--scale", "K", "--", "505.078,1.8926", "692.677,2.5686", "933.473,3.3756"],
             "d needs a point above 933.473 K"),
            (["--subrange", "11", "--", "40,1.15"], "lies outside subrange 11"),
        ]:
            with self.subTest(args=args):
                status, out, err = run(["its90-fit", *args])
                self.assertEqual((1, ""), (status, out))
                self.assertIn(message, err)

    def test_what_is_no_sprt_calibration_is_refused_unless_accepted(self):
        # Subrange 8 of an SPRT with a = -1.5e-4, b = -1.2e-5: W at Sn, Zn
        # and 300 degC.
        sn, zn, w300 = "231.928,1.8926542206179042", "419.527,2.5686524718245076", 2.142653223207216
        for args, message in [
            # Resistances in ohms, without --rtpw.
            (["--subrange", "8", "--", "231.928,48.266859", "419.527,65.506513"],
             "point 1: W = 48.2669 is no resistance ratio of an SPRT"),
            # --rtpw given for values that are W already.
            (["--subrange", "8", "--rtpw", "25.5", "--", sn, zn], "is R_tpw = 25.5 the resistance at the triple point"),
            # Two points at the tin point, 0.5 mK apart, stand for one.
            (["--subrange", "8", "--scale", "K", "--", "505.078,1.8926562", "505.0785,1.8926563"],
             "the 2 points stand for 1, points within 1 mK of each other counting as one"),
            # W(Ga) below 1.11807.
            (["--subrange", "11", "--", "29.7646,1.1179"], "the fitted SPRT has W(29.7646 degC) = 1.1179"),
            # W(Hg) above 0.844235 (and no gallium point in reach).
            (["--subrange", "4", "--scale", "K", "--", "83.8058,0.2159", "234.3156,0.8443"],
             "W(-38.8344 degC) = 0.8443: the scale accepts"),
            # A least-squares fit with a point 2e-5 off in W: 3 mK.
            (["--subrange", "8", "--", sn, zn, f"300,{w300 + 2e-5!r}"],
             "the least-squares fit leaves residuals of 2.522, 0.894719, -3.19445 mK (RMS 2.40593 mK, 1 degree of "
             "freedom)"),
        ]:
            with self.subTest(args=args):
                status, out, err = run(["its90-fit", *args])
                self.assertEqual((1, ""), (status, out))
                self.assertIn(message, err)
                self.assertIn("(--accept-implausible fits anyway)", err)
                status, out, err = run(["its90-fit", "--accept-implausible", *args])
                self.assertEqual((0, ""), (status, err))
                self.assertIn("\nwarning: ", out)
                self.assertIn(message, out)
                status, out, err = run(["its90-fit", "--accept-implausible", "--format", "json", *args])
                self.assertIn(message, json.loads(out)["warnings"][0])
        # With u_W: U(T) from the subrange's ends, k = 2; the points all alike.
        status, out, err = run(["its90-fit", "--subrange", "8", "--", "0.01,1,0", sn + ",2e-6", zn + ",3e-6"])
        self.assertEqual((0, ""), (status, err))
        self.assertIn("\nU(T), k = 2.00 (normal distribution: stated uncertainties), coverage probability 95.45 %, "
                      "from the points' u_W through the fit;", out)
        # Another coverage probability: the normal k for it, U in proportion.
        status, wide, err = run(["its90-fit", "--subrange", "8", "--coverage-probability", "0.99", "--format", "json",
                                 "--", "0.01,1,0", sn + ",2e-6", zn + ",3e-6"])
        status, usual, err = run(["its90-fit", "--subrange", "8", "--format", "json", "--", "0.01,1,0", sn + ",2e-6",
                                  zn + ",3e-6"])
        wide, usual = json.loads(wide), json.loads(usual)
        # The normal distribution's 99 % quantile is 2.5758293035489004.
        self.assertEqual((2.575829303549, 0.99), (round(wide["k"], 12), wide["coverage_probability"]))
        for a, b in zip(wide["uncertainty"], usual["uncertainty"]):
            self.assertAlmostEqual(a["U"] / b["U"] if b["U"] else wide["k"] / 2, wide["k"] / 2, 12)
        self.assertIn("\nt_degC\tU_degC\n0\t", out)
        self.assertIn("\n419.527\t", out)
        status, out, err = run(["its90-fit", "--subrange", "8", "--", "0.01,1,0", sn, zn + ",3e-6"])
        self.assertEqual((1, ""), (status, out))
        self.assertIn("argument 2: no uncertainties, where the points before gave them: all points give u_W", err)
        status, out, err = run(["its90-fit", "--subrange", "8", "--", sn + ",-1e-6", zn + ",3e-6"])
        self.assertIn("argument 1: the uncertainty u_W must not be negative", err)
        # The same fit within 1 mK: no warning, its RMS and degrees of freedom.
        status, out, err = run(["its90-fit", "--subrange", "8", "--format", "json", "--", sn, zn, f"300,{w300!r}"])
        self.assertEqual((0, ""), (status, err))
        fitted = json.loads(out)
        self.assertEqual(([], 1), (fitted["warnings"], fitted["dof"]))
        self.assertLess(fitted["rms_mK"], 1e-9)


    def test_conversion_with_a_fitted_sprt_and_its_uncertainty(self):
        points = "# SPRT 1203\n0.01,25.50218,0.00001\n231.928,48.266859,0.00005\n419.527,65.506513,0.00005\n" \
                 "660.323,86.085722,0.0001\n"
        sprt = ["--its90", "7", "--rtpw", "25.50218"]
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "sprt.csv")
            with open(path, "w") as f:
                f.write(points)
            status, out, err = run(["its90-fit", "--subrange", "7", "--rtpw", "25.50218", "--format", "json"], points)
            fitted = json.loads(out)
            coefficients = ",".join(map(repr, fitted["coefficients"]))
            table = {row["t"]: row["U"] for row in fitted["uncertainty"]}
            # R at round temperatures, then each converted back with its U: the table's U there.
            status, out, err = run(["resistance", *sprt, "--coefficients", coefficients, "--", "100", "350", "600"])
            status, out, err = run(["temperature", *sprt, "--calibration", path, "--uncertainty", "--",
                                    *out.split()])
            self.assertEqual((0, ""), (status, err))
            for line, t in zip(out.splitlines(), (100, 350, 600)):
                value, u = map(float, line.split("\t"))
                self.assertAlmostEqual(t, value, 9)
                self.assertLessEqual(abs(u - table[t]), 1e-9 * table[t], t)
            for args, expected in [
                (["resistance", *sprt, "--calibration", path, "--uncertainty", "--", "100"],
                 (2, "--uncertainty: with --its90, only temperature gives it")),
                (["temperature", *sprt, "--calibration", path, "--coefficients", coefficients, "--", "40"],
                 (2, "--coefficients: --calibration fits the SPRT's coefficients itself")),
            ]:
                with self.subTest(args=args):
                    status, out, err = run(args)
                    self.assertEqual(expected, (status, err.strip().removeprefix("vornconv: ")[:len(expected[1])]))
            with open(path, "w") as f:
                f.write("\n".join(line.rsplit(",", 1)[0] for line in points.splitlines()[1:]) + "\n")
            status, out, err = run(["temperature", *sprt, "--calibration", path, "--uncertainty", "--", "40"])
            self.assertEqual((1, ""), (status, out))
            self.assertIn("its points give no u_W (or u_R), so the fit estimates no uncertainty", err)


class Firmware(unittest.TestCase):
    def test_default_span_is_the_range_in_every_scale(self):
        # The range's ends in degF and K come back from Celsius a unit in the
        # last place beyond it, or not; either way the default span is the
        # codes of -200 and 850 degC that the converter converts: 1411, the
        # code nearest to -200 degC, lies below it, and the converter refuses
        # it. With no --type the narrowest that holds the span: int32 here.
        for scale in ("C", "F", "K"):
            with self.subTest(scale=scale):
                status, out, err = run(["firmware", "--scale", scale, "--rref", "430", "--adc-bits", "15"])
                self.assertEqual((0, ""), (status, err))
                self.assertIn(" * span: codes 1412 to 29756, ", out)
                self.assertIn(" entries of int32_t, ", out)
                for code, converts in [(1411, False), (1412, True), (29756, True), (29757, False)]:
                    status, _, _ = run(["temperature", "--scale", scale, "--rref", "430", "--adc-bits", "15",
                                        str(code)])
                    self.assertEqual(0 if converts else 1, status, code)

    def test_narrowest_type_and_arithmetic(self):
        # int16 where it holds the span; 32-bit arithmetic where the product
        # fits, 64-bit only where it does not.
        cases = [
            (["--rref", "200", "--adc-bits", "12", "--from", "0", "--to", "100"], "int16_t", "uint32_t rise"),
            (["--rref", "430", "--adc-bits", "15"], "int32_t", "uint32_t rise"),
            (["--rref", "400", "--adc-bits", "24", "--unit", "0.0001", "--max-error", "10"], "int32_t",
             "uint64_t rise"),
        ]
        for options, type_name, arithmetic in cases:
            with self.subTest(options=options):
                status, out, err = run(["firmware", *options])
                self.assertEqual((0, ""), (status, err))
                self.assertIn(f" entries of {type_name}, ", out)
                self.assertIn(arithmetic, out)


class Files(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.path = lambda name: os.path.join(self.tmp.name, name)
        for name, text in [("a.csv", "t,ch1\nx,108.19\n"), ("b.csv", "t,ch1\ny,138.51\n")]:
            with open(self.path(name), "w") as f:
                f.write(text)

    def tearDown(self):
        self.tmp.cleanup()

    def test_inputs_in_turn_and_output(self):
        status, out, err = run(["temperature", "--column", "ch1", "-i", self.path("a.csv"), "--input",
                                self.path("b.csv"), "-o", self.path("out.csv")])
        self.assertEqual((0, "", ""), (status, out, err))
        t = plain("temperature", 108.19, 138.51)
        with open(self.path("out.csv")) as f:
            self.assertEqual(f"t,ch1,ch1_degC\nx,108.19,{t[0]!r}\nt,ch1,ch1_degC\ny,138.51,{t[1]!r}\n", f.read())
        # Messages name the file; fit reads files too.
        status, _, err = run(["temperature", "--column", "t", "-i", self.path("b.csv")])
        self.assertIn("b.csv: line 2, column 1 ('t'): not a number", err)
        with open(self.path("points.csv"), "w") as f:
            f.write("-38.8344,84.7628\n0.01,100.0429\n29.7646,111.6266\n231.928,187.6147\n")
        self.assertEqual((0, "", ""), run(["fit", "--input", self.path("points.csv"), "-o", self.path("fit.txt")]))
        with open(self.path("fit.txt")) as f:
            self.assertTrue(f.read().startswith("R0 = 100.0389896809624 ohm\n"))

    def test_a_failed_run_leaves_the_output_as_it_was(self):
        with open(self.path("keep.csv"), "wb") as f:
            f.write(b"precious\r\n\x00bytes")
        for args in (["--column", "ch9", "-i", self.path("a.csv")],   # usage error at the header
                     ["--column", "ch1", "-i", self.path("a.csv"), "-i", self.path("missing.csv")]):
            with self.subTest(args=args):
                status, _, _ = run(["temperature", *args, "-o", self.path("keep.csv")])
                self.assertEqual(2, status)
                with open(self.path("keep.csv"), "rb") as f:
                    self.assertEqual(b"precious\r\n\x00bytes", f.read())
                self.assertEqual(["a.csv", "b.csv", "keep.csv"], sorted(os.listdir(self.tmp.name)))  # no leftovers
        status, _, err = run(["temperature", "--column", "ch1", "-i", self.path("a.csv"), "-o", self.path("a.csv")])
        self.assertEqual(2, status)
        self.assertIn("is also an input", err)

    def test_output_through_a_link_keeps_the_link_and_the_mode(self):
        target = self.path("target.csv")
        with open(target, "w") as f:
            f.write("old\n")
        os.chmod(target, 0o640)
        os.symlink("target.csv", self.path("link.csv"))
        for option in ("-o", "--report"):
            with self.subTest(option=option):
                args = (["temperature", "100", "-o", self.path("link.csv")] if option == "-o" else
                        ["fit", "0,100", "100,138.5", "200,175.9", "--report", self.path("link.csv")])
                status, _, err = run(args)
                self.assertEqual((0, ""), (status, err))
                self.assertTrue(os.path.islink(self.path("link.csv")))
                with open(target) as f:
                    self.assertNotEqual("old\n", f.read())
                self.assertEqual(0o640, os.stat(target).st_mode & 0o777)

    def test_paths_that_cannot_be_used_are_usage_errors_before_any_work(self):
        cases = [
            (["temperature", "-i", self.tmp.name], f"--input: cannot read '{self.tmp.name}': Is a directory"),
            (["temperature", "100", "-o", self.path("no/such/out.csv")],
             f"--output: cannot write '{self.path('no/such/out.csv')}': no folder '{self.path('no/such')}'"),
            (["fit", "0,100", "100,138.5", "200,175.9", "--report", self.path("none/r.html")],
             f"--report: cannot write '{self.path('none/r.html')}': no folder '{self.path('none')}'"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                status, out, err = run(args)
                self.assertEqual((2, ""), (status, out))
                self.assertIn(message, err)


class GeneratedOutput(unittest.TestCase):
    """What vornconv generates says that it is the user's, free of licence
    conditions: C tables, firmware headers, reports."""

    STATEMENT = "this output is yours to use, change and ship: no licence condition applies to it"

    def test_each_generated_file_says_it_is_the_users(self):
        with tempfile.TemporaryDirectory() as tmp:
            report = os.path.join(tmp, "r.html")
            for args in (["table", "--from", "0", "--to", "10", "--step", "5", "--format", "c"],
                         ["firmware", "--rref", "430", "--adc-bits", "15", "--type", "int32"],
                         ["fit", "0,100", "100,138.5", "200,175.9", "--report", report]):
                with self.subTest(command=args[0]):
                    status, out, err = run(args)
                    self.assertEqual((0, ""), (status, err))
                    if args[0] == "fit":
                        with open(report) as f:
                            out = f.read()
                    self.assertIn(self.STATEMENT, out)


class ReadmeExamples(unittest.TestCase):
    """The converter's examples in the README print what the README shows."""

    @classmethod
    def setUpClass(cls):
        cls.snippet = snippets(README)

    def test_logger_file(self):
        status, out, err = run(["temperature", "--column", "ch1_ohms,ch2_ohms"], self.snippet["logger.csv"])
        self.assertEqual((1, self.snippet["logger.csv converted"], self.snippet["logger.csv messages"]),
                         (status, out, err))

    def test_european_export_and_preamble(self):
        for name, args in [("messung.csv", ["--delimiter", ";", "--decimal-comma", "--column",
                                             "Kanal 1 [\u03a9],Kanal 2 [\u03a9]"]),
                           ("rtd8.csv", ["--column", "ch1,ch2", "--header-lines", "2"])]:
            with self.subTest(name=name):
                status, out, err = run(["temperature", *args], self.snippet[name].encode())
                self.assertEqual((0, self.snippet[f"{name} converted"], b""), (status, out.decode(), err))

    def test_raw_readings(self):
        for line in self.snippet["raw readings"].splitlines():
            command, expected = (part.strip() for part in line.split("#"))
            with self.subTest(command=command):
                status, out, err = run(command.split()[1:])
                self.assertEqual((0, ""), (status, err))
                self.assertEqual(expected.split(", "), out.split())

    def test_firmware_header(self):
        command = self.snippet["firmware command"].split(">")[0].split()
        status, out, err = run(command[1:])
        self.assertEqual((0, ""), (status, err))
        self.assertTrue(out.startswith(self.snippet["firmware header"]), out[:800])

    def test_c_table(self):
        status, out, _ = run("table --from 0 --to 100 --step 25 --rref 430 --adc-bits 15 --lead 0.4 "
                             "--format c --name pt100_codes".split())
        self.assertEqual((0, self.snippet["C table"]), (status, out))

    def test_sprt_calibration_and_conversion(self):
        status, out, err = run(["its90-fit", "--subrange", "7", "--rtpw", "25.50218"], self.snippet["sprt.csv"])
        self.assertEqual((0, self.snippet["sprt.csv fitted"], ""), (status, out, err))
        options = out.splitlines()[-1].split()
        status, out, err = run(["temperature", *options, "--", "25.50218", "50", "80"])
        self.assertEqual((0, self.snippet["sprt converted"], ""), (status, out, err))

    def test_table_with_tolerance_class(self):
        status, out, _ = run("table --from 0 --to 100 --step 50 --class A".split())
        self.assertEqual((0, self.snippet["table with class A"]), (status, out))


class ReadmeSets(unittest.TestCase):
    def test_table_of_sets_is_the_catalogue(self):
        # The README's rows (type code, --set name, alpha) of the library's
        # sets, then (name, range, alpha) of the other curves, against the
        # catalogue as the help lists it: name, alias, alpha to six digits
        # and range.
        with open(README, encoding="utf-8") as f:
            readme = f.read()
        sets = re.findall(r"^\| (\d) \| `(\w+)` \|[^|]*\| ?([0-9.]*) ?\|", readme, re.M)
        others = re.findall(r"^\| `([\w-]+)` \|[^|]*\|[^|]*\|[^|]*\| (\S+) to (\S+) \| ([0-9.]+) \|", readme, re.M)
        _, out, _ = run(["--help"])
        listing = out.split("curves (--set)")[1].split("\n\n")[0]
        listed = re.findall(r"^  ([\w-]+)(?: \((\d)\))? +(?:([0-9.]+) +(-?\d+) to (-?\d+) +)?\S.*$", listing, re.M)
        self.assertEqual([(code, name, alpha) for code, name, alpha in sets]
                         + [("", name, alpha, lo.replace("\u2212", "-"), hi) for name, lo, hi, alpha in others],
                         [(alias or name, name, alpha) if name in [n for _, n, _ in sets]
                          else ("", name, alpha, lo, hi) for name, alias, alpha, lo, hi in listed])

    def test_alpha_of_each_built_in_set(self):
        # The README's table of sets gives alpha = A + 100 B to six digits.
        if LIBRARY == "-":
            self.skipTest("the library is static: there is no shared library to load through ctypes")
        lib = ctypes.CDLL(LIBRARY)
        with open(README, encoding="utf-8") as f:
            rows = re.findall(r"^\| (\d) \|[^|]*\|[^|]*\| ([0-9.]+) \|", f.read(), re.M)
        self.assertEqual(["0", "1", "2", "3"], [slot for slot, _ in rows])
        for slot, alpha in rows:
            lib.vorn_set_type(ctypes.c_int32(int(slot)))
            a, b, c = ctypes.c_double(), ctypes.c_double(), ctypes.c_double()
            lib.vorn_get_parameters(ctypes.byref(a), ctypes.byref(b), ctypes.byref(c))
            self.assertEqual(alpha, f"{a.value + 100 * b.value:.6g}", f"slot {slot}")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    PROGRAM, LIBRARY, README = sys.argv[1:]
    unittest.main(argv=sys.argv[:1], verbosity=2)
