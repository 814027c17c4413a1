"""The committed type stubs, a reviewed file: they declare each callable of the module with the
parameters and types its own signature text gives, stubtest finds them consistent with the module,
they accept exactly the calls the module accepts, and mypy --strict accepts the example scripts
against them."""

import ast
import collections
import itertools
import os
import pathlib
import re
import subprocess
import sysconfig
import types

import pytest

import TollvaneWidgets

ROOT = pathlib.Path(__file__).resolve().parents[2]
STUB = ROOT / "TollvaneWidgets.pyi"
# A plain Python with mypy: the tests themselves run in the host.
PYTHON = ROOT / ".venv" / "bin" / "python"
ALLOWLIST = pathlib.Path(__file__).resolve().parent / "stubtest_allowlist.txt"


def mypy(tmp_path, *paths):
    return subprocess.run(
        [str(PYTHON), "-m", "mypy", "--strict", "--cache-dir", str(tmp_path / "mypy-cache"),
         *map(str, paths)],
        env=dict(os.environ, MYPYPATH=str(STUB.parent)), cwd=tmp_path,
        capture_output=True, text=True, timeout=300)


# stubtest sees no parameters of a pybind11 callable (it has no __text_signature__), so the stub's
# parameters and types are compared here with the signature lines pybind11 writes at the head of
# each callable's __doc__, one per overload.
#
# Where the stub says more than those lines can, and why. An argument of a type named here is
# declared in the stub as each of the types listed, one overload each: std::string's caster takes
# bytes and bytearray too, read as UTF-8; the available-items map is a dict of str or bytes keys
# whose values are lists or tuples of names (the type system cannot say "a sequence that is not a
# str"), and a second overload takes a dict whose types were fixed before the call through type
# variables, dict's types being invariant.
TEXT = "str | bytes | bytearray"
ARGUMENT_TYPES = {
    "str": [TEXT],
    "dict[str, list[str]]": [
        f"dict[str | bytes, list[{TEXT}] | tuple[{TEXT}, ...]]",
        "dict[_Key, list[_Name]] | dict[_Key, tuple[_Name, ...]]",
    ],
}
# Results narrower than the type pybind11 names.
RESULT_TYPES = {
    "TollvaneSelection.aggregationMode": 'Literal["compound", "batch"]',
}
# Members of every pybind11 class that are pybind11's own and no part of the module's interface:
# the conduit between extensions built with other pybind11 versions.
PYBIND11_MEMBERS = {"_pybind11_conduit_v1_"}
# pybind11's name for a parameter bound without py::arg, taken by position only.
UNNAMED = re.compile(r"arg\d+$")


class _Unqualified(ast.NodeTransformer):
    """Writes the module's own classes as the stub does, without the module's name."""

    def visit_Attribute(self, node):
        if isinstance(node.value, ast.Name) and node.value.id == "TollvaneWidgets":
            return ast.Name(id=node.attr, ctx=node.ctx)
        return self.generic_visit(node)


def annotation(node):
    """A type expression as text written one way (spacing and quotes as ast.unparse writes them)."""
    return None if node is None else ast.unparse(_Unqualified().visit(node))


def parsed_type(text):
    return annotation(ast.parse(text, mode="eval").body)


def parameters(function):
    """(name, kind, type, has a default) of each parameter of a def, `self` left out."""
    args = function.args
    positional = [(arg, "positional only") for arg in args.posonlyargs] + [
        (arg, "positional or keyword") for arg in args.args]
    defaults = [False] * (len(positional) - len(args.defaults)) + [True] * len(args.defaults)
    result = [(arg.arg, kind, annotation(arg.annotation), default)
              for (arg, kind), default in zip(positional, defaults, strict=True)]
    if args.vararg:
        result.append((args.vararg.arg, "var positional", annotation(args.vararg.annotation), False))
    result += [(arg.arg, "keyword only", annotation(arg.annotation), default is not None)
               for arg, default in zip(args.kwonlyargs, args.kw_defaults, strict=True)]
    if args.kwarg:
        result.append((args.kwarg.arg, "var keyword", annotation(args.kwarg.annotation), False))
    return result[1:] if result and result[0][0] == "self" else result


def runtime_signatures(name, callable_):
    """The parsed signature lines of a pybind11 callable's __doc__: one per overload. A property's
    getter and setter have lines without a name ("(arg0: Class) -> bool"): `name` is then ""."""
    lines = (callable_.__doc__ or "").splitlines()
    pattern = re.compile(rf"^(?:\d+\. )?{re.escape(name)}\((?P<params>.*)\) -> (?P<result>.+)$")
    signatures = [ast.parse(f"def {name or 'accessor'}({match['params']}) -> {match['result']}: ...").body[0]
                  for match in map(pattern.match, lines) if match and match["params"] != "*args, **kwargs"]
    assert signatures, f"{name}: no signature in its __doc__ {callable_.__doc__!r}"
    return signatures


def expected_stub_signatures(qualname, callable_):
    """The (parameters, result) that the stub must declare for a bound callable, one per overload
    of the stub, in the order of the runtime's overloads and of ARGUMENT_TYPES."""
    wider = {parsed_type(runtime): [parsed_type(stub) for stub in stubs] for runtime, stubs in ARGUMENT_TYPES.items()}
    expected = []
    for signature in runtime_signatures(qualname.rpartition(".")[2], callable_):
        params = parameters(signature)
        # pybind11 writes every parameter as positional or keyword; the stub marks the unnamed
        # ones positional only, as pybind11 takes them.
        assert all(kind == "positional or keyword" for _, kind, _, _ in params), ast.unparse(signature)
        result = parsed_type(RESULT_TYPES[qualname]) if qualname in RESULT_TYPES else annotation(signature.returns)
        for types_ in itertools.product(*(wider.get(type_, [type_]) for _, _, type_, _ in params)):
            declared = [(name, "positional only" if UNNAMED.match(name) else "positional or keyword", type_, default)
                        for (name, _, _, default), type_ in zip(params, types_, strict=True)]
            expected.append((declared, result))
    return expected


def runtime_interface():
    """Each class, bound callable and property of the module, by qualified name."""
    interface = {}
    for name, value in vars(TollvaneWidgets).items():
        if name.startswith("__") and name.endswith("__"):
            continue
        interface[name] = value
        if isinstance(value, type):
            for member, attribute in vars(value).items():
                if member in PYBIND11_MEMBERS or member in ("__module__", "__doc__"):
                    continue
                interface[f"{name}.{member}"] = attribute
    return interface


def stub_interface():
    """Each class, def (a list, one per overload) and annotated attribute of the stub, by
    qualified name; the stub's own private names (its type variables) left out."""
    interface = collections.defaultdict(list)

    def collect(body, prefix):
        for node in body:
            if isinstance(node, ast.ClassDef):
                interface[prefix + node.name] = node
                collect(node.body, f"{prefix}{node.name}.")
            elif isinstance(node, ast.FunctionDef):
                interface[prefix + node.name].append(node)
            elif isinstance(node, ast.AnnAssign):
                interface[prefix + node.target.id] = node
            elif isinstance(node, ast.Assign) and all(target.id.startswith("_") for target in node.targets):
                continue
            elif not isinstance(node, ast.ImportFrom | ast.Expr):
                raise AssertionError(f"stub: unexpected {ast.unparse(node)}")

    collect(ast.parse(STUB.read_text()).body, "")
    return dict(interface)


def test_stub_declares_exactly_the_classes_callables_and_properties_of_the_module():
    stub, runtime = set(stub_interface()), set(runtime_interface())
    assert {"not in the stub": sorted(runtime - stub), "not in the module": sorted(stub - runtime)} == {
        "not in the stub": [], "not in the module": []}


def runtime_callables():
    return {name: value for name, value in runtime_interface().items()
            if callable(value) and not isinstance(value, type)}


@pytest.mark.parametrize("qualname", runtime_callables())
def test_stub_declares_each_callable_with_the_parameters_and_types_of_its_signature_text(qualname):
    defs = stub_interface().get(qualname)
    assert isinstance(defs, list), f"{qualname} is not declared as a def in the stub"
    declared = [(parameters(node), annotation(node.returns)) for node in defs]
    assert declared == expected_stub_signatures(qualname, runtime_callables()[qualname])
    overloaded = ["overload" in [ast.unparse(decorator) for decorator in node.decorator_list] for node in defs]
    assert overloaded == [len(defs) > 1] * len(defs)


def runtime_properties():
    return {name: value for name, value in runtime_interface().items() if isinstance(value, property)}


@pytest.mark.parametrize("qualname", runtime_properties())
def test_stub_declares_each_property_with_the_type_its_getter_and_setter_give(qualname):
    declared = stub_interface().get(qualname)
    assert isinstance(declared, ast.AnnAssign), f"{qualname} is not declared as an attribute in the stub"
    prop = runtime_properties()[qualname]
    # pybind11 writes a property's getter and setter without their name: "(arg0: Class) -> bool".
    [getter] = runtime_signatures("", prop.fget)
    assert annotation(declared.annotation) == annotation(getter.returns)
    # A bare annotation declares an attribute that can be assigned, so the setter must be there
    # and take what the getter gives.
    [setter] = runtime_signatures("", prop.fset)
    assert [arg.annotation and annotation(arg.annotation) for arg in setter.args.args[1:]] == [
        annotation(declared.annotation)]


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
    # The module holds no __all__, and a stub's __all__ would narrow what a star import gives.
    assert not hasattr(TollvaneWidgets, "__all__")
    assert "__all__" not in STUB.read_text()


def documented(body, prefix=""):
    """The docstring of each class, def and annotated attribute of a stub's body, by qualified
    name; an attribute's is the string that follows it."""
    docstrings = {}
    for index, node in enumerate(body):
        if isinstance(node, ast.ClassDef):
            docstrings[prefix + node.name] = ast.get_docstring(node)
            docstrings.update(documented(node.body, f"{prefix}{node.name}."))
        elif isinstance(node, ast.FunctionDef):
            docstrings.setdefault(prefix + node.name, ast.get_docstring(node))
        elif isinstance(node, ast.AnnAssign):
            following = body[index + 1] if index + 1 < len(body) else None
            is_text = (isinstance(following, ast.Expr) and isinstance(following.value, ast.Constant)
                       and isinstance(following.value.value, str))
            docstrings[prefix + node.target.id] = following.value.value if is_text else None
    return docstrings


def test_stub_documents_each_class_method_and_property_with_a_summary_line():
    # The runtime has no docstrings: the stub carries the module's prose for editors and pydoc.
    tree = ast.parse(STUB.read_text())
    assert ast.get_docstring(tree)
    docstrings = documented(tree.body)
    assert sorted(docstrings) == sorted(runtime_interface())
    # A summary line, then (after a blank line) what it raises or what else to know.
    assert {name: doc for name, doc in docstrings.items()
            if not doc or len(doc.splitlines()) > 1 and doc.splitlines()[1].strip()} == {}
