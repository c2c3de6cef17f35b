"""Builds the compiled core of the vornconv package from the project's own
sources: the library's conversion steps (../library) and the converter's
range rule and fit (../cli), with the library's floating-point options, so
that every result has the library's bits."""
import re
from pathlib import Path

from pybind11.setup_helpers import Pybind11Extension
from setuptools import setup

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent


def library_version():
    header = (ROOT / "library" / "vornconv.h").read_text()
    return ".".join(re.search(rf"#define VORNCONV_VERSION_{part} (\d+)", header).group(1)
                    for part in ("MAJOR", "MINOR", "PATCH"))


core = Pybind11Extension(
    "vornconv._core",
    sources=["src/vornconv/_core.cpp", "../cli/fit.cpp"],
    include_dirs=[str(ROOT / "library"), str(ROOT / "cli")],
    cxx_std=20,
    # One rounding per operation, in source order: no contraction into
    # fused multiply-adds, no fast-math; these come after Python's own flags.
    # -fno-trapping-math and -fno-math-errno change no result: they let the
    # compiler evaluate both arms of a branch and inline the square root
    # without setting errno, so that the loops over arrays run on vectors.
    extra_compile_args=["-O3", "-ffp-contract=off", "-fno-fast-math", "-fno-trapping-math", "-fno-math-errno"],
)

setup(
    version=library_version(),
    package_dir={"": "src"},
    packages=["vornconv"],
    package_data={"vornconv": ["py.typed"]},
    ext_modules=[core],
)
