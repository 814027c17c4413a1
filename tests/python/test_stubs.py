"""The committed type stubs: regenerated from the library under test they come out the same, and
mypy --strict accepts the example scripts against them."""

import os
import pathlib
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
STUB = ROOT / "TollvaneWidgets.pyi"
# A plain Python with pybind11-stubgen and mypy: the tests themselves run in the host.
PYTHON = ROOT / ".venv" / "bin" / "python"


def mypy(tmp_path, *paths):
    return subprocess.run(
        [str(PYTHON), "-m", "mypy", "--strict", "--cache-dir", str(tmp_path / "mypy-cache"),
         *map(str, paths)],
        env=dict(os.environ, MYPYPATH=str(STUB.parent)), cwd=tmp_path,
        capture_output=True, text=True, timeout=300)


def test_stubs_regenerated_from_the_library_match_the_committed_file(tmp_path, foreign_process_env):
    output = tmp_path / "TollvaneWidgets.pyi"
    result = subprocess.run(
        [str(PYTHON), str(ROOT / "scripts" / "stubs.py"), os.environ["TOLLVANE_WIDGETS_LIBRARY"],
         str(output)],
        env=foreign_process_env, capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    assert output.read_text() == STUB.read_text(), "TollvaneWidgets.pyi is stale: run make stubs"


def test_example_scripts_pass_strict_type_checking(tmp_path):
    result = mypy(tmp_path, ROOT / "examples" / "demo.py", ROOT / "examples" / "typed_example.py")
    assert result.returncode == 0, result.stdout + result.stderr
    assert result.stdout.startswith("Success: no issues found in 2 source files")


# Calls the documentation promises to work (and the module takes), each of which the type
# checker must accept too.
DOCUMENTED_CALLS = {
    "bytes as a message": "TollvaneWidgets.ProgressDialog().setMessage(b'Fetching')",
    "bytearray as a window title": "TollvaneWidgets.ProgressDialog().setWindowTitle(bytearray(b'Query'))",
    "bytes as the document": "TollvaneWidgets.TollvaneDisplay().setDisplayData(b'{}')",
    "bytearray as the document": "TollvaneWidgets.TollvaneDisplay().setDisplayData(bytearray(b'{}'))",
    "a dict of lists of str": (
        "items: dict[str, list[str]] = {'G': ['a']}\nTollvaneWidgets.TollvaneSelection().setAvailableItems(items)"),
    "a tuple of names and bytes names": (
        "TollvaneWidgets.TollvaneSelection().setAvailableItems({b'G': ('a', b'b', bytearray(b'c'))})"),
    "the aggregation mode as one of its two values": (
        "from typing import Literal\n"
        "mode: Literal['compound', 'batch'] = TollvaneWidgets.TollvaneSelection().aggregationMode()"),
}


@pytest.mark.parametrize("lines", DOCUMENTED_CALLS.values(), ids=DOCUMENTED_CALLS.keys())
def test_stubs_let_the_type_checker_accept_a_documented_call(tmp_path, lines):
    script = tmp_path / "documented.py"
    script.write_text(f"import TollvaneWidgets\n{lines}\n")
    result = mypy(tmp_path, script)
    assert result.returncode == 0, result.stdout


WRONG_CALLS = {
    "a keyword for a positional-only argument": (
        "TollvaneWidgets.TollvaneDisplay().setDisplayData(arg0='{}')",
        'Unexpected keyword argument "arg0"'),
    "a list where the available items map is wanted": (
        "TollvaneWidgets.TollvaneSelection().setAvailableItems(['KP-001'])",
        'has incompatible type "list[str]"; expected "Mapping[str, Sequence[str | bytes | bytearray]]'
        ' | Mapping[bytes, Sequence[str | bytes | bytearray]]"'),
    "the result of run used as text": (
        "text: str = TollvaneWidgets.TollvaneDisplay().run()",
        'expression has type "bool", variable has type "str"'),
    "a message that is not text": (
        "TollvaneWidgets.ProgressDialog().setMessage(3)",
        'has incompatible type "int"; expected "str | bytes | bytearray"'),
    "a name that is not text": (
        "TollvaneWidgets.TollvaneSelection().setAvailableItems({'G': [3]})",
        'Argument 1 to "setAvailableItems" of "TollvaneSelection" has incompatible type "dict[str, list[int]]"'),
    "the aggregation mode compared with a value it never has": (
        "from typing import Literal\nmode: Literal['batch'] = TollvaneWidgets.TollvaneSelection().aggregationMode()",
        'expression has type "Literal[\'compound\', \'batch\']", variable has type "Literal[\'batch\']"'),
}


@pytest.mark.parametrize("line, error", WRONG_CALLS.values(), ids=WRONG_CALLS.keys())
def test_stubs_make_the_type_checker_refuse_a_wrong_call(tmp_path, line, error):
    script = tmp_path / "wrong.py"
    script.write_text(f"import TollvaneWidgets\n{line}\n")
    result = mypy(tmp_path, script)
    assert result.returncode == 1, result.stdout
    assert error in result.stdout
