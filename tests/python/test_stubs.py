"""The committed type stubs: regenerated from the library under test they come out the same,
stubtest finds them consistent with the module, they accept exactly the calls the module accepts,
and mypy --strict accepts the example scripts against them."""

import ast
import collections
import os
import pathlib
import subprocess
import sysconfig
import types

import pytest

import TollvaneWidgets

ROOT = pathlib.Path(__file__).resolve().parents[2]
STUB = ROOT / "TollvaneWidgets.pyi"
# A plain Python with pybind11-stubgen and mypy: the tests themselves run in the host.
PYTHON = ROOT / ".venv" / "bin" / "python"
ALLOWLIST = pathlib.Path(__file__).resolve().parent / "stubtest_allowlist.txt"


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
        'No overload variant of "setAvailableItems" of "TollvaneSelection" matches argument type "list[str]"'),
    "the result of run used as text": (
        "text: str = TollvaneWidgets.TollvaneDisplay().run()",
        'expression has type "bool", variable has type "str"'),
    "a message that is not text": (
        "TollvaneWidgets.ProgressDialog().setMessage(3)",
        'has incompatible type "int"; expected "str | bytes | bytearray"'),
    "a name that is not text": (
        "TollvaneWidgets.TollvaneSelection().setAvailableItems({'G': [3]})",
        'List item 0 has incompatible type "int"; expected "str | bytes | bytearray"'),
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


def test_stubtest_finds_the_installed_stub_package_consistent_with_the_module(tmp_path, foreign_process_env):
    # The layout that cmake --install and the wheel make: the module, and the committed stub as
    # the package TollvaneWidgets-stubs beside it.
    (tmp_path / "TollvaneWidgets-stubs").mkdir()
    (tmp_path / "TollvaneWidgets-stubs" / "__init__.pyi").write_text(STUB.read_text())
    (tmp_path / ("TollvaneWidgets" + sysconfig.get_config_var("EXT_SUFFIX"))).symlink_to(
        pathlib.Path(TollvaneWidgets.__file__).resolve())
    env = dict(foreign_process_env, PYTHONPATH=str(tmp_path))
    env.pop("MYPYPATH", None)
    result = subprocess.run(
        [str(PYTHON), "-m", "mypy.stubtest", "TollvaneWidgets", "--allowlist", str(ALLOWLIST),
         "--mypy-config-file", os.devnull],
        env=env, cwd=tmp_path, capture_output=True, text=True, timeout=300)
    assert result.returncode == 0, result.stdout + result.stderr
    assert result.stdout.startswith("Success: no issues found in 1 module")


class _Groups:
    """A mapping that is not a dict."""

    def keys(self):
        return ["GPCR"]

    def __getitem__(self, key):
        return ["GP-101"]


# Arguments of setAvailableItems: (the expression, whether the module takes it, whether the stub
# does). Where the two differ, the stub is stricter, never looser: the type system cannot say "a
# sequence but not a str", so the stub names list and tuple.
AVAILABLE_ITEMS = {
    "a dict of lists of str": ("{'GPCR': ['GP-101']}", True, True),
    "a dict of tuples of str and bytes names": ("{'GPCR': ('GP-101', b'GP-102', bytearray(b'GP-103'))}", True, True),
    "str and bytes keys in one dict": ("{'GPCR': ['GP-101'], b'ADME': ['AD-301']}", True, True),
    "a dict typed before the call": ("typed_before", True, True),
    "a dict with str and bytes keys typed before the call": ("mixed_typed_before", True, True),
    "a subclass of dict": ("Groups({'GPCR': ['GP-101']})", True, True),
    "an empty dict": ("{}", True, True),
    "a mapping proxy": ("types.MappingProxyType({'GPCR': ['GP-101']})", False, False),
    "a mapping that is not a dict": ("NotADict()", False, False),
    "a str as a group's names": ("{'GPCR': 'GP-101'}", False, False),
    "bytes as a group's names": ("{'GPCR': b'GP-101'}", False, False),
    "a number as a name": ("{'GPCR': [101]}", False, False),
    "a number as a key": ("{101: ['GP-101']}", False, False),
    "a list of names": ("['GP-101']", False, False),
    "a sequence of names that is neither a list nor a tuple": ("{'GPCR': collections.deque(['GP-101'])}", True, False),
}

CHECKED_CALLS = """
import collections
import types

import TollvaneWidgets


class Groups(dict[str, list[str]]):
    pass


class NotADict:
    def keys(self) -> list[str]:
        return ["GPCR"]

    def __getitem__(self, key: str) -> list[str]:
        return ["GP-101"]


typed_before: dict[str, list[str]] = {"GPCR": ["GP-101"]}
mixed_typed_before: dict[str | bytes, list[str]] = {"GPCR": ["GP-101"], b"ADME": ["AD-301"]}
selection = TollvaneWidgets.TollvaneSelection()
"""


def runtime_takes(expression):
    namespace = {
        "types": types, "collections": collections, "Groups": type("Groups", (dict,), {}),
        "NotADict": _Groups, "typed_before": {"GPCR": ["GP-101"]},
        "mixed_typed_before": {"GPCR": ["GP-101"], b"ADME": ["AD-301"]},
    }
    try:
        TollvaneWidgets.TollvaneSelection().setAvailableItems(eval(expression, namespace))
    except TypeError:
        return False
    return True


def test_stubs_take_exactly_the_available_items_the_module_takes(tmp_path):
    script = tmp_path / "available_items.py"
    lines = CHECKED_CALLS.splitlines()
    call_lines = {}
    for name, (expression, _, _) in AVAILABLE_ITEMS.items():
        lines.append(f"selection.setAvailableItems({expression})")
        call_lines[len(lines)] = name
    script.write_text("\n".join(lines) + "\n")
    result = mypy(tmp_path, script)
    errors = [line for line in result.stdout.splitlines() if ": error:" in line]
    refused = {call_lines.get(int(line.split(":")[1]), line) for line in errors}
    # Every error is on one of the calls, none in the lines around them.
    assert refused <= set(AVAILABLE_ITEMS), result.stdout
    seen = {name: (runtime_takes(expression), name not in refused)
            for name, (expression, _, _) in AVAILABLE_ITEMS.items()}
    assert seen == {name: (module, stub) for name, (_, module, stub) in AVAILABLE_ITEMS.items()}


def test_stub_has_no_names_the_module_lacks():
    # The module holds no __all__; pybind11-stubgen would write one.
    assert not hasattr(TollvaneWidgets, "__all__")
    assert "__all__" not in STUB.read_text()


def test_each_class_and_method_has_a_one_line_docstring_in_the_stub():
    tree = ast.parse(STUB.read_text())
    documented = {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            documented[node.name] = ast.get_docstring(node)
            for member in node.body:
                if isinstance(member, ast.FunctionDef):
                    documented[f"{node.name}.{member.name}"] = ast.get_docstring(member)
    expected = set()
    for name in ("ProgressDialog", "TollvaneDisplay", "TollvaneSelection"):
        cls = getattr(TollvaneWidgets, name)
        expected |= {name} | {f"{name}.{member}" for member, value in vars(cls).items()
                              if callable(value) and (not member.startswith("_") or member == "__init__")}
    assert set(documented) == expected
    assert {name: doc for name, doc in documented.items() if not doc or len(doc.splitlines()) != 1} == {}
