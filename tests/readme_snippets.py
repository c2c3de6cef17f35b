# SPDX-License-Identifier: MIT
"""The README's examples that the tests run as they stand."""
import re


def snippets(readme_path):
    """Fenced blocks followed by a <!-- snippet: NAME --> line, by name."""
    with open(readme_path, encoding="utf-8") as f:
        readme = f.read()
    found = re.findall(r"```\w+\n((?:(?!```).)*)```\n<!-- snippet: (.+?) -->", readme, re.S)
    return {name: body for body, name in found}
