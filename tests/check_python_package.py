#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Installs the Python package as the README says, runs the README's
example, then the package's tests under pytest; then makes an sdist of the
package and installs it, alone, in a second environment.

Usage: check_python_package.py SOURCE_DIR WORK_DIR LIBRARY|- PROGRAM

Run it with Debian's python3 (with python3-numpy, python3-pybind11,
python3-pytest and python3-venv). The package's sources (python/, and the
library/ and core/ that it compiles, nothing else) are copied to WORK_DIR,
so that nothing is built in the source tree; the README's install command
then runs there as it stands. LIBRARY is the shared library that the tests compare with
through ctypes, or - for a static build; PROGRAM is the converter.
"""
import os
import shutil
import subprocess
import sys

from readme_snippets import snippets


def run(command, cwd, env=None, shell=False):
    result = subprocess.run(command, cwd=cwd, env=env, shell=shell, executable="/bin/bash" if shell else None,
                            capture_output=True, text=True, timeout=900)
    if result.returncode != 0:
        sys.exit(f"{command!r} failed ({result.returncode}):\n{result.stdout}\n{result.stderr}")
    return result.stdout


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    source, work, library, program = sys.argv[1:]
    readme = snippets(os.path.join(source, "README.md"))
    tree = os.path.join(work, "tree")
    shutil.rmtree(tree, ignore_errors=True)
    ignore = shutil.ignore_patterns("build", "*.egg-info", "__pycache__", ".venv")
    for part in ("python", "library", "core"):
        shutil.copytree(os.path.join(source, part), os.path.join(tree, part), ignore=ignore)

    run(readme["python install"], tree, shell=True)
    python = os.path.join(tree, ".venv", "bin", "python")
    out = run([python, "-c", readme["python example"]], tree)
    if out != readme["python example output"]:
        sys.exit(f"the README's example printed\n{out}\ninstead of\n{readme['python example output']}")

    env = dict(os.environ, VORNCONV_PROGRAM=program, VORNCONV_HEADER=os.path.join(source, "library", "vornconv.h"),
               VORNCONV_POINTS_TABLE=os.path.join(source, "tests", "points_lines.json"),
               VORNCONV_LIBRARY="" if library == "-" else library)
    result = subprocess.run([python, "-m", "pytest", "-q", "-p", "no:cacheprovider", "-rs",
                             os.path.join(tree, "python", "tests")], cwd=work, env=env, timeout=900)
    if result.returncode != 0:
        sys.exit(result.returncode)
    check_sdist(work, tree, readme)


def check_sdist(work, tree, readme):
    """The sdist carries what it compiles: unpacked where nothing of the
    project lies beside it, it installs and gives the README's results."""
    dist = os.path.join(tree, "python", "dist")
    shutil.rmtree(dist, ignore_errors=True)
    run(readme["python sdist"], tree, shell=True)
    archives = os.listdir(dist)
    if len(archives) != 1:
        sys.exit(f"the sdist made {archives}, expected one archive")
    alone = os.path.join(work, "sdist")
    shutil.rmtree(alone, ignore_errors=True)
    os.makedirs(alone)
    run(["/usr/bin/python3", "-m", "venv", "--system-site-packages", ".venv"], alone)
    run([os.path.join(alone, ".venv", "bin", "pip"), "install", "--no-build-isolation", "--no-index",
         os.path.join(dist, archives[0])], alone)
    out = run([os.path.join(alone, ".venv", "bin", "python"), "-c", readme["python example"]], alone)
    if out != readme["python example output"]:
        sys.exit(f"the package installed from {archives[0]} printed\n{out}\ninstead of\n"
                 f"{readme['python example output']}")
    print(f"{archives[0]}: installs alone and prints the README's example")


if __name__ == "__main__":
    main()
