#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Plants faults in the sources one at a time and runs the tests on each.

    tools/plant_faults.py FAULTS [--work DIR]

FAULTS holds one fault a line, four fields separated by " | ": the file, the
text to replace (it must occur exactly once), its replacement, and what the
fault stands for; \\n in the two texts stands for a line break. Lines starting with # are comments. The tool clones the
repository's HEAD into DIR (a temporary directory if not given), builds it
once, and for each fault rebuilds and runs ctest without the long checks
and the browser checks, stopping at the first failure. A fault is caught
when a test fails; escaped when every test passes. A fault that does not
build is reported and counted as neither.
"""
import argparse
import pathlib
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
CTEST = ["ctest", "-j", "2", "-LE", "long", "-E", "in_chromium", "--stop-on-failure", "--output-on-failure"]


def faults_of(path):
    faults = []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split(" | ")
        if len(fields) != 4:
            sys.exit(f"{path}:{number}: expected four fields separated by ' | ', got {len(fields)}")
        file, old, new, what = fields
        faults.append((number, file, old.replace("\\n", "\n"), new.replace("\\n", "\n"), what))
    return faults


def run(command, cwd, log):
    with open(log, "w", encoding="utf-8") as out:
        return subprocess.run(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT).returncode


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("faults", type=pathlib.Path)
    parser.add_argument("--work", type=pathlib.Path)
    args = parser.parse_args()
    faults = faults_of(args.faults)
    work = args.work or pathlib.Path(tempfile.mkdtemp(prefix="faults."))
    tree = work / "tree"
    if not tree.exists():
        subprocess.run(["git", "clone", "-q", str(ROOT), str(tree)], check=True)
    build = tree / "build"
    for number, file, old, new, what in faults:
        text = (tree / file).read_text(encoding="utf-8")
        if text.count(old) != 1:
            sys.exit(f"{args.faults}:{number}: {old!r} occurs {text.count(old)} times in {file}, not once")
    if run(["cmake", "-B", "build"], tree, work / "configure.log") or \
            run(["cmake", "--build", "build", "-j", "2"], tree, work / "build.log"):
        sys.exit(f"the clean tree does not build: see {work}")
    caught = escaped = 0
    for number, file, old, new, what in faults:
        path = tree / file
        text = path.read_text(encoding="utf-8")
        path.write_text(text.replace(old, new), encoding="utf-8")
        started = time.monotonic()
        log = work / f"fault{number}.log"
        try:
            if run(["cmake", "--build", "build", "-j", "2"], tree, log):
                verdict = "does not build"
            elif run(CTEST, build, log):
                verdict = "caught"
                caught += 1
            else:
                verdict = "ESCAPED"
                escaped += 1
        finally:
            path.write_text(text, encoding="utf-8")
        print(f"{verdict:15} {time.monotonic() - started:6.0f} s  line {number}: {what}", flush=True)
    run(["cmake", "--build", "build", "-j", "2"], tree, work / "build.log")
    total = caught + escaped
    print(f"{caught} of {total} caught" + (f" ({100.0 * caught / total:.0f} %)" if total else ""))
    return 0 if escaped == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
