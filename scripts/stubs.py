"""Writes the type stubs of TollvaneWidgets from the built library with pybind11-stubgen.

    python scripts/stubs.py LIBRARY OUTPUT      e.g. build/libTollvaneWidgets.so TollvaneWidgets.pyi

The committed TollvaneWidgets.pyi is installed as the stub package TollvaneWidgets-stubs.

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


# What the module takes and gives beyond what pybind11's docstrings name, checked against the
# module itself by tests/python/test_stubs.py. Every str argument (std::string) takes bytes and
# bytearray too, read as UTF-8.
TEXT = "str | bytes | bytearray"
ARGUMENTS = {
    "arg0: str": f"arg0: {TEXT}",
}
# The available-items map (std::map of std::vector) is a dict, or a subclass of one, and no other
# mapping; its keys are str or bytes, mixed as they come; each value is a list or a tuple of
# names. The module takes any sequence but a str or bytes as a value; the type system cannot say
# "a sequence that is not a str", so the stub names the two kinds a script writes. Two overloads:
# the first gives a dict display written in the call the types it must have, the second takes a
# dict whose types were fixed before (a dict[str, list[str]] is no dict[str | bytes, ...], dict's
# types being invariant) through type variables.
AVAILABLE_ITEMS = "arg0: dict[str, list[str]]"
AVAILABLE_ITEMS_OVERLOADS = [
    f"arg0: dict[str | bytes, list[{TEXT}] | tuple[{TEXT}, ...]]",
    "arg0: dict[_Key, list[_Name]] | dict[_Key, tuple[_Name, ...]]",
]
TYPE_VARIABLES = [
    '_Key = TypeVar("_Key", bound=str | bytes)',
    f'_Name = TypeVar("_Name", bound={TEXT})',
]
# Results narrower than the docstring's type.
RESULTS = {
    "def aggregationMode(self) -> str:": 'def aggregationMode(self) -> Literal["compound", "batch"]:',
}
IMPORTS = ["from typing import Literal, TypeVar, overload"]

# One line for each class and method, for editors (the module itself has no docstrings). A class
# or a method without one, or a line for one the module does not have, stops the script.
DOCSTRINGS = {
    "ProgressDialog": "A non-blocking window with a message, a growing row of dots and a Cancel button.",
    "ProgressDialog.__init__": "A new dialog, hidden and not modal.",
    "ProgressDialog.cancelled": "Whether the dialog was ever rejected (Cancel, Escape, closing it or reject()).",
    "ProgressDialog.delete": "Deprecated: prints that it is no longer necessary and changes nothing.",
    "ProgressDialog.hide": "Hides the dialog; cancelled() stays as it was.",
    "ProgressDialog.reject": "Hides the dialog and marks it cancelled.",
    "ProgressDialog.setMessage": "Shows the message at once; the dots start again from it.",
    "ProgressDialog.setWindowTitle": "Replaces the window title.",
    "ProgressDialog.show": "Shows the dialog and returns at once; call tick() next so that it is drawn.",
    "ProgressDialog.tick": "Adds a dot and runs one pass of pending Qt events, which notices a Cancel click.",
    "TollvaneDisplay": "A modal dialog of checkable assays with the details of the selected one.",
    "TollvaneDisplay.__init__": "A new dialog with an empty list of assays.",
    "TollvaneDisplay.delete": "Deprecated: prints that it is no longer necessary and changes nothing.",
    "TollvaneDisplay.displayData": "The display settings document as JSON text, each assay's choices included.",
    "TollvaneDisplay.run": "Shows the dialog modally until it is closed; True for OK.",
    "TollvaneDisplay.setDisplayData": "Replaces the assays with those of a display settings document (JSON text).",
    "TollvaneSelection": "A modal dialog of checkable library groups and libraries, and the aggregation level.",
    "TollvaneSelection.__init__": "A new dialog with an empty tree and compound aggregation.",
    "TollvaneSelection.aggregationMode": 'The chosen aggregation level, "compound" or "batch".',
    "TollvaneSelection.delete": "Deprecated: prints that it is no longer necessary and changes nothing.",
    "TollvaneSelection.run": "Shows the dialog modally until it is closed; True for OK.",
    "TollvaneSelection.selectedItems": "The names of the checked libraries, in tree order.",
    "TollvaneSelection.setAvailableItems": "Adds one group per key with one unchecked library per name under it.",
}
CLASS = re.compile(r"^class (?P<name>\w+)\b.*:$")
METHOD = re.compile(r"^\s+def (?P<name>\w+)\(")


def widen_and_narrow(line):
    """The def line with the arguments and results that the module accepts and gives."""
    stripped = line.strip()
    if stripped in RESULTS:
        return line.replace(stripped, RESULTS[stripped])
    if stripped.startswith("def "):
        for docstring_type, accepted in ARGUMENTS.items():
            line = line.replace(docstring_type, accepted)
    return line


def with_overloads(line):
    """The def line, or the overloaded def lines that stand for it."""
    if AVAILABLE_ITEMS not in line:
        return [line]
    indent = line[:len(line) - len(line.lstrip())]
    overloads = []
    for accepted in AVAILABLE_ITEMS_OVERLOADS:
        overloads += [f"{indent}@overload", line.replace(AVAILABLE_ITEMS, accepted)]
    return overloads


def with_docstrings(lines):
    """The stub with a docstring in each class and, in place of its `...`, in each method."""
    result, used, owner = [], set(), None
    for line in lines:
        class_match, method_match = CLASS.match(line), METHOD.match(line)
        if class_match:
            owner = key = class_match["name"]
        elif method_match and owner:
            key = f"{owner}.{method_match['name']}"
        else:
            if not (line.strip() == "..." and result and result[-1].strip().startswith('"""')):
                result.append(line)
            continue
        if key not in DOCSTRINGS:
            sys.exit(f"scripts/stubs.py: no docstring for {key}")
        used.add(key)
        indent = line[:len(line) - len(line.lstrip())] + "    "
        result += [line, f'{indent}"""{DOCSTRINGS[key]}"""']
    unused = sorted(set(DOCSTRINGS) - used)
    if unused:
        sys.exit(f"scripts/stubs.py: docstrings for what the module does not have: {', '.join(unused)}")
    return result


def main(library, output):
    load_library(library)
    with tempfile.TemporaryDirectory() as out_dir:
        pybind11_stubgen.main(["--exit-code", "--output-dir", out_dir, MODULE])
        text = pathlib.Path(out_dir, f"{MODULE}.pyi").read_text()
    lines = []
    for line in text.splitlines():
        # pybind11-stubgen writes an __all__ of its own; the module has none.
        if not line.startswith("__all__"):
            lines += with_overloads(widen_and_narrow(mark_positional_only(line)))
    future = lines.index("from __future__ import annotations")
    lines[future + 1:future + 1] = IMPORTS + TYPE_VARIABLES
    pathlib.Path(output).write_text("\n".join(with_docstrings(lines)) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]))
