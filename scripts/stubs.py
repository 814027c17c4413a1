"""Writes the type stubs of TollvaneWidgets from the built library with pybind11-stubgen.

    python scripts/stubs.py LIBRARY OUTPUT      e.g. build/libTollvaneWidgets.so TollvaneWidgets.pyi

Run it with a plain Python 3.13 that has pybind11-stubgen (the project's .venv/bin/python).
Importing the library creates no dialog, so it needs no QApplication.
"""

import pathlib
import re
import sys
import tempfile

import pybind11_stubgen
from load_library import MODULE, load_library

# pybind11 names the arguments of a binding without py::arg "arg0", "arg1", ... and accepts them
# by position only; pybind11-stubgen prints them as ordinary parameters.
UNNAMED_ARGUMENT = re.compile(r"arg\d+:")
SIGNATURE = re.compile(r"^(?P<head>\s*def \w+\()(?P<params>.*)(?P<tail>\) -> .*:)$")


def split_parameters(params):
    """The parameters of a signature, split at the commas that are outside brackets."""
    parts, depth, start = [], 0, 0
    for index, char in enumerate(params):
        if char in "[(":
            depth += 1
        elif char in "])":
            depth -= 1
        elif char == "," and depth == 0:
            parts.append(params[start:index].strip())
            start = index + 1
    parts.append(params[start:].strip())
    return [part for part in parts if part]


def mark_positional_only(line):
    """Adds "/" after the last unnamed argument of a def line, so that the stub refuses keyword
    calls as the module does."""
    match = SIGNATURE.match(line)
    if not match:
        return line
    params = split_parameters(match["params"])
    unnamed = [i for i, param in enumerate(params) if UNNAMED_ARGUMENT.match(param)]
    if not unnamed or "/" in params:
        return line
    params.insert(unnamed[-1] + 1, "/")
    return f"{match['head']}{', '.join(params)}{match['tail']}"


# What the module takes and gives beyond what pybind11's docstrings name. Every str argument
# (std::string) takes bytes and bytearray too, read as UTF-8; the available-items map takes them
# as keys (bytes) and names, and a tuple of names as well as a list. Mapping and Sequence because
# dict's and list's element types are invariant (a script's dict[str, list[str]] is no
# dict[str | bytes, list[str | bytes]]), and Mapping's key type too, hence one Mapping per key type.
# The module itself is stricter: it wants a dict, and a sequence that is not a str or bytes.
TEXT = "str | bytes | bytearray"
ARGUMENTS = {
    "arg0: str": f"arg0: {TEXT}",
    "arg0: dict[str, list[str]]": f"arg0: Mapping[str, Sequence[{TEXT}]] | Mapping[bytes, Sequence[{TEXT}]]",
}
# Results narrower than the docstring's type.
RESULTS = {
    "def aggregationMode(self) -> str:": 'def aggregationMode(self) -> Literal["compound", "batch"]:',
}
IMPORTS = ["from collections.abc import Mapping, Sequence", "from typing import Literal"]


def widen_and_narrow(line):
    """The def line with the arguments and results that the module accepts and gives."""
    stripped = line.strip()
    if stripped in RESULTS:
        return line.replace(stripped, RESULTS[stripped])
    if stripped.startswith("def "):
        for docstring_type, accepted in ARGUMENTS.items():
            line = line.replace(docstring_type, accepted)
    return line


def main(library, output):
    load_library(library)
    with tempfile.TemporaryDirectory() as out_dir:
        pybind11_stubgen.main(["--exit-code", "--output-dir", out_dir, MODULE])
        text = pathlib.Path(out_dir, f"{MODULE}.pyi").read_text()
    lines = [widen_and_narrow(mark_positional_only(line)) for line in text.splitlines()]
    future = lines.index("from __future__ import annotations")
    lines[future + 1:future + 1] = IMPORTS
    pathlib.Path(output).write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]))
