#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compiles the library for a bare-metal Cortex-M4 and checks the object.

Usage: check_cortex_m4.py ARM_NONE_EABI_GXX LIBRARY_SOURCE

The M4's floating-point unit is single precision, so every double operation
is a call into libgcc's software routines (__aeabi_dadd and so on), which
round as IEEE 754 prescribes. The object may need nothing else but sqrt,
and no code may run before main: the state is data in the image. Prints the
object's size.
"""
import os
import re
import subprocess
import sys
import tempfile

FLAGS = ["-std=c++20", "-mcpu=cortex-m4", "-mthumb", "-mfloat-abi=hard", "-mfpu=fpv4-sp-d16",
         "-fno-exceptions", "-fno-rtti", "-Os", "-ffp-contract=off", "-fno-fast-math",
         "-Wall", "-Wextra", "-Wpedantic", "-Werror"]


def run(command):
    result = subprocess.run(command, capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({result.returncode}):\n{result.stdout}\n{result.stderr}")
    return result.stdout


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    compiler, source = sys.argv[1:]
    tools = compiler[:-len("g++")]
    with tempfile.TemporaryDirectory() as tmp:
        obj = os.path.join(tmp, "vornconv.o")
        run([compiler, *FLAGS, "-c", source, "-o", obj])
        needed = run([tools + "nm", "--undefined-only", "--format=posix", obj]).split("\n")
        needed = sorted(line.split()[0] for line in needed if line.strip())
        extra = [name for name in needed if name != "sqrt" and not re.fullmatch(r"__aeabi_d\w+", name)]
        if extra:
            sys.exit(f"the Cortex-M4 object needs {extra}")
        sections = run([tools + "objdump", "-h", obj])
        if re.search(r"\.(init_array|ctors)", sections):
            sys.exit("the Cortex-M4 object runs code before main")
        size = run([tools + "size", obj]).splitlines()[1].split()
    text, data, bss = (int(x) for x in size[:3])
    print(f"Cortex-M4 (-Os): {text} bytes of code, {data} of data, {bss} of bss; "
          f"needs only {', '.join(needed)}")


if __name__ == "__main__":
    main()
