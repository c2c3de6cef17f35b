#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks a built libvornconv's dynamic symbol table.

Usage: check_exports.py SOURCE_DIR LIBRARY [--imports]

It must define exactly the exports that library/vornconv.map lists
(`nm -D --defined-only`): any other defined symbol, or a missing or
C++-mangled export, fails the check. With
--imports, it may also need nothing but the C library's square root
(`nm -D --undefined-only`, weak references aside): no allocation, no I/O,
no C++ runtime.
"""
import shutil
import subprocess
import sys

from project_facts import exports


IMPORTS = {"sqrt"}


def symbols(library, which):
    """(name, type) of the dynamic symbols that nm lists with `which`."""
    nm = shutil.which("nm")
    if nm is None:
        sys.exit("check_exports: nm not found (install binutils)")
    out = subprocess.run([nm, "-D", which, "--format=posix", library],
                         check=True, capture_output=True, text=True).stdout
    # posix format: NAME TYPE [VALUE [SIZE]]; a version suffix follows '@'.
    return {(line.split()[0].split("@")[0], line.split()[1]) for line in out.splitlines() if line.strip()}


def check_imports(library):
    needed = {name for name, kind in symbols(library, "--undefined-only") if kind == "U"}
    extra = sorted(needed - IMPORTS)
    for name in extra:
        print(f"unexpected import: {name}")
    if extra:
        sys.exit(1)
    print(f"imports: {', '.join(sorted(needed)) or 'none'}")


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[3:] not in ([], ["--imports"]):
        sys.exit(__doc__)
    source, library = sys.argv[1:3]
    expected = set(exports(source))
    if sys.argv[3:] == ["--imports"]:
        check_imports(library)
    found = {name for name, _ in symbols(library, "--defined-only")}
    missing = sorted(expected - found)
    extra = sorted(found - expected)
    for name in missing:
        print(f"missing export: {name}")
    for name in extra:
        print(f"unexpected exported symbol: {name}")
    if missing or extra:
        sys.exit(1)
    print(f"{len(expected)} exports, nothing else: {', '.join(sorted(found))}")


if __name__ == "__main__":
    main()
