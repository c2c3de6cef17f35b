# SPDX-License-Identifier: MIT
"""Builds the compiled core of the vornconv package from the project's own
sources: the core's conversions, catalogue, scales, range rule and fit
(core/), over the library's inline steps (library/), with the library's
floating-point options, so that every result has the library's bits.

From the repository the sources are read where they lie, beside python/. An
sdist carries copies of them in native/, and builds from those."""
import os
import re
import shutil
from pathlib import Path

import numpy
from pybind11.setup_helpers import Pybind11Extension
from setuptools import setup
from setuptools.command.sdist import sdist

HERE = Path(__file__).resolve().parent
NATIVE = "native"
# The folders of the project that the extension compiles, and what of each.
NATIVE_PARTS = {"library": ["*.h"], "core": ["*.h", "*.cpp"]}
SOURCES = HERE / NATIVE if (HERE / NATIVE).is_dir() else HERE.parent
NATIVE_PARTS["core"].append("sources.cmake")


def cmake_list(name):
    """The words of a set() of core/sources.cmake: the core's sources and
    the floating-point options, listed there alone."""
    text = (SOURCES / "core" / "sources.cmake").read_text()
    return re.search(rf"set\({name}\s+([^)]*)\)", text).group(1).split()


CORE_SOURCES = cmake_list("vornconv_core_sources")
FP_FLAGS = cmake_list("vornconv_fp_flags")


def library_version():
    header = (SOURCES / "library" / "vornconv.h").read_text()
    return ".".join(re.search(rf"#define VORNCONV_VERSION_{part} (\d+)", header).group(1)
                    for part in ("MAJOR", "MINOR", "PATCH"))


def relative(path):
    """A path from this folder, as setuptools wants sources."""
    return os.path.relpath(path, HERE)


class sdist_with_native(sdist):
    """An sdist that carries the library's and the core's sources."""

    def make_release_tree(self, base_dir, files):
        # The extension's sources beside python/ come in native/ instead.
        super().make_release_tree(base_dir, [name for name in files if not name.startswith("..")])
        for part, patterns in NATIVE_PARTS.items():
            target = Path(base_dir) / NATIVE / part
            target.mkdir(parents=True, exist_ok=True)
            for pattern in patterns:
                for source in sorted((SOURCES / part).glob(pattern)):
                    shutil.copy2(source, target / source.name)


core = Pybind11Extension(
    "vornconv._core",
    sources=["src/vornconv/_core.cpp", *(relative(SOURCES / "core" / name) for name in CORE_SOURCES)],
    include_dirs=[str(SOURCES), str(SOURCES / "library"), numpy.get_include()],
    # setuptools rebuilds what depends on a changed header only when told.
    depends=["src/vornconv/strided_blocks.h",
             *(relative(path) for part in NATIVE_PARTS for path in sorted((SOURCES / part).glob("*.h")))],
    cxx_std=20,
    # The core's floating-point options, after Python's own flags.
    # -fno-trapping-math and -fno-math-errno change no result: they let the
    # compiler evaluate both arms of a branch and inline the square root
    # without setting errno, so that the loops over arrays run on vectors.
    extra_compile_args=["-O3", *FP_FLAGS, "-fno-trapping-math", "-fno-math-errno"],
)

setup(
    version=library_version(),
    package_dir={"": "src"},
    packages=["vornconv"],
    package_data={"vornconv": ["py.typed"]},
    ext_modules=[core],
    cmdclass={"sdist": sdist_with_native},
)
