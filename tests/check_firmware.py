#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the C headers of `vornconv firmware` against an independent
solution of the equation.

Usage: check_firmware.py VORNCONV_PROGRAM WORK_DIR [ARM_NONE_EABI_GCC]

For each setting below the header is compiled as C99 and as C++ with
-Wall -Wextra -Wpedantic -Werror, the C++ build with UndefinedBehaviorSanitizer
as well, and run on every code of its span and on codes around and far
beyond it. The true temperature of each code is computed here: NumPy's
Newton iteration on the full equation (platinum's, or DIN 43760 nickel's), in
doubles, checked at sampled codes
and at the stated worst code against mpmath at 40 digits. Every result must
lie within the stated maximum error, and that maximum must be attained at
the stated code. With the bare-metal Arm compiler, the function is also
compiled for a Cortex-M4 and must call no floating-point helper.

Run it with Debian's python3, which has python3-numpy and python3-mpmath.
"""
import os
import re
import struct
import subprocess
import sys
import tempfile

import mpmath
import numpy as np

PROGRAM = WORK = ARM_GCC = None

POINTS = "T,R\n-38.8344,84.7628\n0.01,100.0429\n29.7646,111.6266\n231.928,187.6147\n"

# (label, options); every one names its table fw.
SETTINGS = [
    ("Pt100, 15 bits, 430 ohm, -200 to 850 degC in 0.01 degC",
     ["--rref", "430", "--adc-bits", "15", "--type", "int32"]),
    ("Pt1000, 24 bits, 4 kohm, 0.8 ohm leads, 0 to 100 degC",
     ["--r0", "1000", "--rref", "4000", "--adc-bits", "24", "--lead", "0.8", "--from", "0", "--to", "100"]),
    ("Pt100 in degF, 16 bits, 400 ohm, 0.1 degF",
     ["--scale", "F", "--rref", "400", "--adc-bits", "16", "--unit", "0.1", "--max-error", "0.2"]),
    ("Pt100, 15 bits, 430 ohm, the defaults: int32 chosen, as int16 cannot hold 850 degC in 0.01 degC",
     ["--rref", "430", "--adc-bits", "15"]),
    ("Pt1000, 24 bits, entries a million codes apart: 64-bit interpolation",
     ["--r0", "1000", "--rref", "4000", "--adc-bits", "24", "--from", "0", "--to", "100", "--unit", "0.0001",
      "--max-error", "1"]),
    ("a calibrated Pt100, 12 bits, 200 ohm, -30 to 150 degC (inside the points' span), int16 of 0.05 degC",
     ["--calibration", "{points}", "--rref", "200", "--adc-bits", "12", "--from", "-30", "--to", "150",
      "--unit", "0.05", "--max-error", "0.1"]),
    ("DIN 43760 Ni1000, 16 bits, 4 kohm, its whole range -60 to 250 degC",
     ["--set", "din-ni", "--r0", "1000", "--rref", "4000", "--adc-bits", "16"]),
]

IEC = (3.9083e-3, -5.775e-7, -4.183e-12)

DRIVER = r"""#include <stdio.h>
#include "fw.h"

/* Every code of the span as int32, then the codes around and beyond it,
   then BELOW and ABOVE. */
int main(void) {
    uint32_t code = fw_FIRST;
    const uint32_t outside[] = {0u, fw_FIRST - 1u, fw_LAST + 1u, fw_LAST + 1000u, 0xFFFFFFFFu};
    unsigned k;
    int32_t value;
    for (;;) {
        value = fw_temperature(code);
        fwrite(&value, sizeof value, 1, stdout);
        if (code == fw_LAST) {
            break;
        }
        ++code;
    }
    for (k = 0; k < sizeof outside / sizeof outside[0]; ++k) {
        value = fw_temperature(outside[k]);
        fwrite(&value, sizeof value, 1, stdout);
    }
    value = fw_BELOW;
    fwrite(&value, sizeof value, 1, stdout);
    value = fw_ABOVE;
    fwrite(&value, sizeof value, 1, stdout);
    return 0;
}
"""

FLAGS = ["-Wall", "-Wextra", "-Wpedantic", "-Werror"]


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, timeout=600, **kwargs)
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({result.returncode}):\n{result.stderr.decode(errors='replace')}")
    return result.stdout


def header_facts(header):
    """What the header states: span, shift, unit, maximum error and its code, the scale, the sensor."""
    facts = {
        "first": int(re.search(r"#define fw_FIRST (\d+)u", header).group(1)),
        "last": int(re.search(r"#define fw_LAST (\d+)u", header).group(1)),
        "shift": int(re.search(r"#define fw_SHIFT (\d+)", header).group(1)),
        "unit": float(re.search(r"temperature in units of (\S+) ", header).group(1)),
        "scale": re.search(r"temperatures in (\S+)\n", header).group(1),
    }
    found = re.search(r"maximum error: (\S+) \S+ at code (\d+)", header)
    facts["max_error"], facts["max_code"] = float(found.group(1)), int(found.group(2))
    # The platinum equation's A, B, C, or DIN 43760 nickel's A, B, D, F.
    constants = (r"A = (\S+), B = (\S+), D = (\S+), F = (\S+)\n" if "curve din-ni:" in header
                 else r"A = (\S+), B = (\S+), C = (\S+)\n")
    facts["abc"] = tuple(float(x) for x in re.search(constants, header).groups())
    facts["r0"] = float(re.search(r"R0 = (\S+) ohm", header).group(1))
    return facts


def option(options, name, default=None):
    return options[options.index(name) + 1] if name in options else default


def resistances(codes, options):
    """R of each code by the converter's documented steps, in doubles: code / 2^N * Rref - lead."""
    bits = int(option(options, "--adc-bits"))
    r = codes / float(2 ** bits) * float(option(options, "--rref"))
    return r - float(option(options, "--lead")) if "--lead" in options else r


def numpy_nickel_celsius(r, r0, abdf):
    """DIN 43760 nickel, W = 1 + A t + B t^2 + D t^4 + F t^6: Newton's method in doubles from the linear
    estimate."""
    a, b, d, f = abdf
    t = (r / r0 - 1.0) / a
    for _ in range(50):
        value = r0 * (1.0 + a * t + b * t * t + d * t ** 4 + f * t ** 6)
        slope = r0 * (a + 2.0 * b * t + 4.0 * d * t ** 3 + 6.0 * f * t ** 5)
        t = t - (value - r) / slope
    return t


def mpmath_nickel_celsius(r, r0, abdf):
    mpmath.mp.dps = 40
    a, b, d, f = (mpmath.mpf(x) for x in abdf)
    r, r0 = mpmath.mpf(r), mpmath.mpf(r0)
    return mpmath.findroot(lambda t: r0 * (1 + a * t + b * t * t + d * t ** 4 + f * t ** 6) - r, (r / r0 - 1) / a)


def numpy_celsius(r, r0, abc):
    """Newton's method on the full equation, in doubles, from the quadratic's root."""
    if len(abc) == 4:
        return numpy_nickel_celsius(r, r0, abc)
    a, b, c = abc
    t = (np.sqrt(a * a - 4.0 * b * (1.0 - r / r0)) - a) / (2.0 * b)
    for _ in range(50):
        below = t < 0.0
        value = r0 * (1.0 + a * t + b * t * t + np.where(below, c * (t - 100.0) * t ** 3, 0.0))
        slope = r0 * (a + 2.0 * b * t + np.where(below, c * (4.0 * t ** 3 - 300.0 * t * t), 0.0))
        t = t - (value - r) / slope
    return t


def mpmath_celsius(r, r0, abc):
    """The root at 40 digits, from the exact values of the doubles."""
    if len(abc) == 4:
        return mpmath_nickel_celsius(r, r0, abc)
    mpmath.mp.dps = 40
    a, b, c = (mpmath.mpf(x) for x in abc)
    r, r0 = mpmath.mpf(r), mpmath.mpf(r0)

    def f(t):
        value = 1 + a * t + b * t * t + (c * (t - 100) * t ** 3 if t < 0 else 0)
        return r0 * value - r
    start = (mpmath.sqrt(a * a - 4 * b * (1 - r / r0)) - a) / (2 * b)
    return mpmath.findroot(f, start)


def to_scale(celsius, scale):
    if scale == "degF":
        return celsius * 9.0 / 5.0 + 32.0
    if scale == "K":
        return celsius + 27315e-2
    return celsius


def check(label, options, work):
    header = run([PROGRAM, "firmware", "--name", "fw", *options]).decode()
    facts = header_facts(header)
    # The header says what its error leaves out, and which calibration it holds.
    if "quantisation, half a code, is up to " not in header.replace("\n * ", " "):
        sys.exit(f"{label}: the header does not state the ADC's quantisation")
    if "--calibration" in options and f"fitted to the points of '{options[options.index('--calibration') + 1]}'" \
            not in header:
        sys.exit(f"{label}: the header does not name its calibration")
    with open(os.path.join(work, "fw.h"), "w") as f:
        f.write(header)
    with open(os.path.join(work, "driver.c"), "w") as f:
        f.write(DRIVER)
    c_program = os.path.join(work, "driver_c")
    cxx_program = os.path.join(work, "driver_cxx")
    run(["cc", "-std=c99", *FLAGS, "-O2", os.path.join(work, "driver.c"), "-o", c_program])
    run(["c++", "-x", "c++", "-std=c++11", *FLAGS, "-Wold-style-cast", "-Wuseless-cast", "-O1",
         "-fsanitize=undefined", "-fno-sanitize-recover=all",
         os.path.join(work, "driver.c"), "-o", cxx_program])
    out = run([c_program])
    if run([cxx_program]) != out:
        sys.exit(f"{label}: the C and the C++ (UBSan) builds give different results")
    values = np.frombuffer(out, dtype="<i4")
    span = values[:-7]
    outside, below, above = values[-7:-2], values[-2], values[-1]

    codes = np.arange(facts["first"], facts["last"] + 1, dtype=np.float64)
    if len(span) != len(codes):
        sys.exit(f"{label}: {len(span)} results for {len(codes)} codes")
    truth = to_scale(numpy_celsius(resistances(codes, options), facts["r0"], facts["abc"]), facts["scale"])

    # The doubles' Newton against mpmath, at sampled codes and the stated worst one.
    rng = np.random.default_rng(20261212)
    sample = set(rng.integers(0, len(codes), 40).tolist()) | {0, len(codes) - 1,
                                                              facts["max_code"] - facts["first"]}
    for i in sorted(sample):
        r = float(resistances(np.array([codes[i]]), options)[0])
        exact = float(to_scale(mpmath_celsius(r, facts["r0"], facts["abc"]), facts["scale"]))
        if abs(exact - truth[i]) > 1e-10:
            sys.exit(f"{label}: at code {int(codes[i])} NumPy gives {truth[i]!r}, mpmath {exact!r}")

    errors = np.abs(span.astype(np.float64) * facts["unit"] - truth)
    worst = int(np.argmax(errors))
    if errors[worst] > facts["max_error"] + 1e-9:
        sys.exit(f"{label}: code {int(codes[worst])} is {errors[worst]!r} off, beyond the stated "
                 f"{facts['max_error']!r}")
    at_stated = errors[facts["max_code"] - facts["first"]]
    if abs(at_stated - facts["max_error"]) > 1e-9:
        sys.exit(f"{label}: the stated maximum {facts['max_error']!r} at code {facts['max_code']} is "
                 f"{at_stated!r} there")
    if np.any(span == below) or np.any(span == above) or below >= span.min() or above <= span.max():
        sys.exit(f"{label}: BELOW or ABOVE is a value of the table")
    expected_outside = [below if facts["first"] > 0 else span[0], below, above, above, above]
    if list(outside) != expected_outside:
        sys.exit(f"{label}: outside the span {list(outside)}, expected {expected_outside}")
    if ARM_GCC:
        check_cortex_m4(label, work)
    print(f"{label}: {len(codes)} codes, step 2^{facts['shift']}, every result within the stated "
          f"{facts['max_error']:.6g}, attained at code {facts['max_code']}")


def check_cortex_m4(label, work):
    source = os.path.join(work, "m4.c")
    with open(source, "w") as f:
        f.write('#include "fw.h"\nint32_t convert(uint32_t code) { return fw_temperature(code); }\n')
    obj = os.path.join(work, "m4.o")
    run([ARM_GCC, "-std=c99", *FLAGS, "-mcpu=cortex-m4", "-mthumb", "-mfloat-abi=hard", "-mfpu=fpv4-sp-d16",
         "-Os", "-c", source, "-o", obj])
    nm = ARM_GCC[:-3] + "nm" if ARM_GCC.endswith("gcc") else "arm-none-eabi-nm"
    undefined = run([nm, "-u", obj]).decode().split()
    helpers = [name for name in undefined if re.match(r"__aeabi_[df]", name)]
    if helpers:
        sys.exit(f"{label}: the Cortex-M4 object calls floating-point helpers: {helpers}")
    # 32-bit interpolation where the header says its product fits.
    with open(os.path.join(work, "fw.h")) as f:
        narrow = "const uint32_t rise" in f.read()
    if narrow and "__aeabi_lmul" in undefined:
        sys.exit(f"{label}: the Cortex-M4 object multiplies in 64 bits where 32 suffice")


def main():
    global PROGRAM, WORK, ARM_GCC
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    PROGRAM, WORK = sys.argv[1:3]
    ARM_GCC = sys.argv[3] if len(sys.argv) == 4 else None
    os.makedirs(WORK, exist_ok=True)
    points = os.path.join(WORK, "points.csv")
    with open(points, "w") as f:
        f.write(POINTS)
    for label, options in SETTINGS:
        with tempfile.TemporaryDirectory(dir=WORK) as work:
            check(label, [points if o == "{points}" else o for o in options], work)
    if not ARM_GCC:
        print("Cortex-M4 check skipped: arm-none-eabi-gcc not found "
              "(apt-get install gcc-arm-none-eabi libstdc++-arm-none-eabi-newlib)")


if __name__ == "__main__":
    main()
