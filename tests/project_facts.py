# SPDX-License-Identifier: MIT
"""Facts of the library that the tests read from where they are defined:
the export list from the version script, the version from the header."""
import os
import re


def exports(source_dir):
    """The names that library/vornconv.map exports, sorted."""
    with open(os.path.join(source_dir, "library", "vornconv.map"), encoding="utf-8") as f:
        text = re.sub(r"/\*.*?\*/", "", f.read(), flags=re.S)
    listed = re.search(r"global:(.*?)local:", text, re.S)
    if listed is None:
        raise ValueError("library/vornconv.map has no global: section before local:")
    return sorted(name.strip() for name in listed.group(1).split(";") if name.strip())


def version(source_dir):
    """(major, minor, patch) from library/vornconv.h."""
    with open(os.path.join(source_dir, "library", "vornconv.h"), encoding="utf-8") as f:
        header = f.read()
    return tuple(int(re.search(rf"^#define VORNCONV_VERSION_{part} (\d+)$", header, re.M).group(1))
                 for part in ("MAJOR", "MINOR", "PATCH"))


def version_number(source_dir):
    """What vorn_library_version writes: 100 * major + minor."""
    major, minor, _ = version(source_dir)
    return 100 * major + minor
