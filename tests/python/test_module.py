"""The module as a script sees it: its attributes, its classes and how it is imported."""

import contextlib
import io
import os
import pathlib
import re
import shutil
import subprocess
import sys

import pytest

import TollvaneWidgets

CLASSES = ["ProgressDialog", "TollvaneDisplay", "TollvaneSelection"]
LIBRARY = TollvaneWidgets.__file__
STANDARD_MODULE_ATTRIBUTES = {"__doc__", "__file__", "__loader__", "__name__", "__package__", "__spec__"}


def test_module_holds_exactly_the_three_classes_and_no_docstring():
    assert TollvaneWidgets.__name__ == "TollvaneWidgets"
    assert TollvaneWidgets.__doc__ is None
    assert set(vars(TollvaneWidgets)) - STANDARD_MODULE_ATTRIBUTES == set(CLASSES)


def test_classes_are_registered_in_order():
    names = [name for name in vars(TollvaneWidgets) if name in CLASSES]
    assert names == CLASSES


# Each class's members in registration order, with the signature pybind11 gives each method
# (None for the one property, whose accessors test_progress_dialog.py checks).
MEMBERS = {
    "ProgressDialog": {
        "__init__": "__init__(self: TollvaneWidgets.ProgressDialog) -> None",
        "reject": "reject(self: TollvaneWidgets.ProgressDialog) -> None",
        "cancelled": "cancelled(self: TollvaneWidgets.ProgressDialog) -> bool",
        "setMessage": "setMessage(self: TollvaneWidgets.ProgressDialog, arg0: str) -> None",
        "tick": "tick(self: TollvaneWidgets.ProgressDialog) -> None",
        "setWindowTitle": "setWindowTitle(self: TollvaneWidgets.ProgressDialog, arg0: str) -> None",
        "modal": None,
        "show": "show(self: TollvaneWidgets.ProgressDialog) -> None",
        "hide": "hide(self: TollvaneWidgets.ProgressDialog) -> None",
        "delete": "delete(self: TollvaneWidgets.ProgressDialog) -> None",
    },
    "TollvaneDisplay": {
        "__init__": "__init__(self: TollvaneWidgets.TollvaneDisplay) -> None",
        "run": "run(self: TollvaneWidgets.TollvaneDisplay) -> bool",
        "setDisplayData": "setDisplayData(self: TollvaneWidgets.TollvaneDisplay, arg0: str) -> None",
        "displayData": "displayData(self: TollvaneWidgets.TollvaneDisplay) -> str",
        "delete": "delete(self: TollvaneWidgets.TollvaneDisplay) -> None",
    },
    "TollvaneSelection": {
        "__init__": "__init__(self: TollvaneWidgets.TollvaneSelection) -> None",
        "run": "run(self: TollvaneWidgets.TollvaneSelection) -> bool",
        "setAvailableItems":
            "setAvailableItems(self: TollvaneWidgets.TollvaneSelection, arg0: dict[str, list[str]]) -> None",
        "selectedItems": "selectedItems(self: TollvaneWidgets.TollvaneSelection) -> list[str]",
        "aggregationMode": "aggregationMode(self: TollvaneWidgets.TollvaneSelection) -> str",
        "delete": "delete(self: TollvaneWidgets.TollvaneSelection) -> None",
    },
}
METHODS = [(name, member) for name, members in MEMBERS.items() for member, signature in members.items() if signature]


@pytest.mark.parametrize("name", CLASSES)
def test_members_are_registered_in_order(name):
    members = [n for n in vars(getattr(TollvaneWidgets, name)) if not n.startswith("_") or n == "__init__"]
    assert members == list(MEMBERS[name])


@pytest.mark.parametrize(("name", "member"), METHODS, ids=[f"{name}.{member}" for name, member in METHODS])
def test_signature_text(name, member):
    assert getattr(getattr(TollvaneWidgets, name), member).__doc__ == MEMBERS[name][member] + "\n"


@pytest.mark.parametrize("name", CLASSES)
def test_class_surface(name):
    cls = getattr(TollvaneWidgets, name)
    assert cls.__module__ == "TollvaneWidgets"
    assert cls.__doc__ is None
    assert hasattr(cls, "_pybind11_conduit_v1_")
    assert cls.__init__.__doc__ == f"__init__(self: TollvaneWidgets.{name}) -> None\n"
    assert cls.delete.__doc__ == f"delete(self: TollvaneWidgets.{name}) -> None\n"


@pytest.mark.parametrize("name", CLASSES)
def test_constructing_with_an_argument_raises_type_error(name):
    with pytest.raises(TypeError) as error:
        getattr(TollvaneWidgets, name)(None)
    assert "__init__(): incompatible constructor arguments" in str(error.value)


@pytest.mark.parametrize("name", CLASSES)
def test_unknown_attribute_raises_attribute_error(name):
    dialog = getattr(TollvaneWidgets, name)()
    with pytest.raises(AttributeError):
        dialog.colour = "red"
    with pytest.raises(AttributeError):
        dialog.colour


# One call per class that shows the object still works, with its result on a new object.
STILL_WORKS = {
    "ProgressDialog": (lambda d: d.cancelled(), False),
    "TollvaneDisplay": (lambda d: d.displayData(), "{\n}\n"),
    "TollvaneSelection": (lambda d: d.aggregationMode(), "compound"),
}


@pytest.mark.parametrize("name", CLASSES)
def test_delete_prints_and_keeps_working(name, stdout_capture):
    dialog = getattr(TollvaneWidgets, name)()
    assert dialog.delete() is None
    assert dialog.delete() is None
    assert stdout_capture.getvalue() == f"{name}::delete function is no longer necessary\n" * 2
    call, expected = STILL_WORKS[name]
    assert call(dialog) == expected


def test_delete_writes_to_whatever_sys_stdout_is_at_the_call():
    dialog = TollvaneWidgets.ProgressDialog()
    first, second = io.StringIO(), io.StringIO()
    with contextlib.redirect_stdout(first):
        dialog.delete()
    with contextlib.redirect_stdout(second):
        dialog.delete()
    assert first.getvalue() == second.getvalue() == "ProgressDialog::delete function is no longer necessary\n"


def test_delete_writes_nothing_when_sys_has_no_stdout(monkeypatch):
    dialog = TollvaneWidgets.ProgressDialog()
    monkeypatch.delattr(sys, "stdout")
    assert dialog.delete() is None


def test_delete_writes_nothing_to_a_closed_sys_stdout(monkeypatch):
    dialog = TollvaneWidgets.ProgressDialog()
    closed = io.StringIO()
    closed.close()
    monkeypatch.setattr(sys, "stdout", closed)
    assert dialog.delete() is None


# An old script whose object calls delete() from __del__, kept until the interpreter shuts down:
# by then sys.meta_path is None and importing sys fails.
AT_SHUTDOWN = """
import sys, TollvaneWidgets

class Old:
    def __init__(self):
        self.dialog = getattr(TollvaneWidgets, sys.argv[1])()

    def __del__(self):
        self.dialog.delete()

kept = Old()
print("ran")
"""


@pytest.mark.parametrize("name", CLASSES)
def test_delete_from_a_destructor_at_shutdown_writes_no_error(name):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    result = subprocess.run([sys.executable, "-c", AT_SHUTDOWN, name], capture_output=True, text=True,
                            timeout=60, env=env)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines()[0] == "ran"
    assert "Error" not in result.stderr and "Exception ignored" not in result.stderr, result.stderr


@pytest.mark.parametrize("name", CLASSES)
def test_python_subclass_is_allowed(name):
    base = getattr(TollvaneWidgets, name)
    sub = type("Sub", (base,), {})
    assert isinstance(sub(), base)


def test_method_called_on_another_class_raises_type_error():
    with pytest.raises(TypeError):
        TollvaneWidgets.ProgressDialog.tick(TollvaneWidgets.TollvaneDisplay())


def _interpreter(version):
    """A Python of another version than the one running the tests, or None."""
    base = pathlib.Path(sys.base_prefix)
    candidates = [base.parent / v / "bin" / f"python{version}"
                  for v in sorted(os.listdir(base.parent)) if v.startswith(version + ".")] \
        if base.parent.name == "versions" else []
    candidates.append(pathlib.Path(f"/usr/bin/python{version}"))
    return next((str(c) for c in candidates if c.exists()), None)


# The scripts' helper that loads the library under its module name, for another interpreter.
SCRIPTS = str(pathlib.Path(__file__).resolve().parents[2] / "scripts")

LOAD = """
import sys
sys.path.insert(0, sys.argv[2])
from load_library import load_library
try:
    load_library(sys.argv[1])
except ImportError as error:
    print("ImportError:", error)
    print("VERSION:", sys.version)
else:
    print("imported")
"""


@pytest.mark.parametrize("version", ["3.12", "3.14", "3.11"])
def test_other_interpreter_versions_are_refused_with_the_exact_message(version, foreign_process_env):
    python = _interpreter(version)
    if python is None:
        pytest.skip(f"no Python {version} on this machine to load the library into")
    result = subprocess.run([python, "-c", LOAD, LIBRARY, SCRIPTS], capture_output=True, text=True, timeout=60,
                            env=foreign_process_env)
    lines = result.stdout.splitlines()
    assert lines[0].startswith("ImportError:"), result.stdout + result.stderr
    runtime_version = lines[1].removeprefix("VERSION: ")
    assert lines[0] == ("ImportError: Python version mismatch: module was compiled for Python 3.13, "
                        f"but the interpreter version is incompatible: {runtime_version}.")


PLAIN = """
import sys
sys.path.insert(0, sys.argv[2])
from load_library import load_library
module = load_library(sys.argv[1])
print("imported")
for name in sys.argv[3:]:
    try:
        getattr(module, name)()
    except RuntimeError as error:
        print(name, error)
"""


def test_plain_python_without_qapplication_gets_runtime_error_instead_of_abort(foreign_process_env):
    python = str(pathlib.Path(sys.base_prefix, "bin", f"python{sys.version_info.major}.{sys.version_info.minor}"))
    result = subprocess.run([python, "-c", PLAIN, LIBRARY, SCRIPTS, *CLASSES], capture_output=True, text=True,
                            timeout=60, env=foreign_process_env)
    assert result.returncode == 0, result.stderr
    message = "TollvaneWidgets needs a QApplication before a dialog is created"
    assert result.stdout.splitlines() == ["imported"] + [f"{name} {message}" for name in CLASSES]


# A second copy of the module's Qt Core, loaded from another file as a PyQt6 wheel's own Qt would
# be where the system lets two in, with an application made in it; then each constructor.
OTHER_QT = """
import ctypes, os, sys
path, scripts, other_qt = sys.argv[1], sys.argv[2], sys.argv[3]
sys.path.insert(0, scripts)
from load_library import load_library
module = load_library(path)
other = ctypes.CDLL(other_qt)
argc, argv = ctypes.c_int(1), (ctypes.c_char_p * 2)(b"other", None)
application = ctypes.create_string_buffer(256)
other._ZN16QCoreApplicationC1ERiPPci(application, ctypes.byref(argc), argv, 0x060000)
for name in sys.argv[4:]:
    try:
        getattr(module, name)()
    except RuntimeError as error:
        print(name, error)
sys.stdout.flush()
os._exit(0)  # the other Qt's application is never destroyed
"""


def test_application_of_another_qt_library_is_refused_by_name(tmp_path, foreign_process_env):
    with open("/proc/self/maps") as maps:
        [ours] = {os.path.realpath(line.split()[-1]) for line in maps if "/libQt6Core.so" in line}
    other_qt = tmp_path / "libQt6Core.so.6"
    shutil.copyfile(ours, other_qt)
    python = str(pathlib.Path(sys.base_prefix, "bin", f"python{sys.version_info.major}.{sys.version_info.minor}"))
    result = subprocess.run([python, "-c", OTHER_QT, LIBRARY, SCRIPTS, str(other_qt), *CLASSES], capture_output=True,
                            text=True, timeout=60, env=foreign_process_env)
    assert result.returncode == 0, result.stderr
    message = (f"TollvaneWidgets cannot use the QApplication of another Qt library ({other_qt.resolve()}): "
               f"it runs on the Qt in {ours}, and two Qts in one process do not mix; use a PyQt6 built for that Qt")
    assert result.stdout.splitlines() == [f"{name} {message}" for name in CLASSES]


ARGUMENT_OF_TYPE = {"str": "", "bool": True, "dict[str, list[str]]": {}}


@pytest.mark.parametrize("name", CLASSES)
def test_instance_made_without_init_is_refused_not_crashed(name):
    cls = getattr(TollvaneWidgets, name)
    bare = cls.__new__(cls)
    methods = [m for m in vars(cls) if not m.startswith("_") and callable(getattr(cls, m))]
    for method in methods:
        # Valid arguments of the types the signature names, so that only self can be refused.
        signature = getattr(cls, method).__doc__.split(" -> ")[0]
        parameters = signature[signature.index("(") + 1:-1].split(", arg")[1:]
        args = [ARGUMENT_OF_TYPE[p.split(": ", 1)[1]] for p in parameters]
        with pytest.raises(TypeError) as error:
            getattr(bare, method)(*args)
        assert "object was created without __init__" in str(error.value), method
    if hasattr(cls, "modal"):
        with pytest.raises(TypeError):
            bare.modal
    cls.__init__(bare)
    assert STILL_WORKS[name][0](bare) == STILL_WORKS[name][1]


@pytest.mark.parametrize("name", CLASSES)
def test_delete_writes_nothing_when_sys_stdout_is_none(name, monkeypatch):
    dialog = getattr(TollvaneWidgets, name)()
    monkeypatch.setattr(sys, "stdout", None)
    assert dialog.delete() is None


ROOT = pathlib.Path(__file__).resolve().parents[2]
DIALOGS_LIBRARY = str(pathlib.Path(LIBRARY).resolve().parent / "libTollvaneWidgetsDialogs.so.1")
BINARIES = {"the module": LIBRARY, "the dialogs' library": DIALOGS_LIBRARY}
# The C++ interface: the installed headers (cmake/install.cmake).
PUBLIC_HEADERS = ["progress_dialog.h", "tollvane_display.h", "tollvane_selection.h"]


def exported_classes():
    """The classes that the dialogs' headers mark for export, each with the class it derives from."""
    marked = re.compile(r"^class TOLLVANE_DIALOGS_EXPORT (\w+) : public (\w+)$", re.MULTILINE)
    return dict(match for header in sorted((ROOT / "dialogs").glob("*.h"))
                for match in marked.findall(header.read_text()))


def public_members(header):
    """The class of a public header and the names of the member functions it declares public."""
    text = (ROOT / "dialogs" / header).read_text()
    [name] = re.findall(r"^class TOLLVANE_DIALOGS_EXPORT (\w+)", text, re.MULTILINE)
    body = text[text.index("{", text.index(f"class TOLLVANE_DIALOGS_EXPORT {name}")):]
    members, public = set(), False
    for line in body.splitlines():
        access = re.match(r"^(public|protected|private)\b", line)
        if access:
            public = access[1] == "public"
        elif public and not line.lstrip().startswith("//"):
            members.update(re.findall(r"(~?\w+)\(", line))
    return name, members


def dynamic_symbols(path):
    """The defined symbols of a library's dynamic symbol table (demangled), each with its kind."""
    listing = subprocess.run(["nm", "--dynamic", "--defined-only", "--demangle", path],
                             check=True, capture_output=True, text=True, timeout=60).stdout
    return [tuple(line.split(" ", 2)[1:]) for line in listing.splitlines()]


@pytest.mark.parametrize("binary", BINARIES, ids=BINARIES.keys())
def test_only_our_interface_leaves_a_library_of_ours(binary):
    # Visibility decides alone: strong symbols are those the sources mark (the dialog classes,
    # Python's entry point and the binding layer's helpers in the module); weak and unique ones
    # are those too (type information), or the compiler's instances of the standard library's
    # templates and of Qt's inline members and type information.
    classes = "|".join(exported_classes())
    ours = re.compile(rf"(non-virtual thunk to )?({classes})::.*|(vtable|typeinfo|typeinfo name) for ({classes})"
                      # AddressSanitizer's marker of each exported global, in a sanitizer build
                      r"|__bss_start|_edata|_end|__odr_asan\..*" +
                      (r"|PyInit_TollvaneWidgets|.*\bmorvath::python_wrapper::.*" if binary == "the module" else ""))
    instances = re.compile(r".*\bstd::.*|Q\w+::.*|(vtable|typeinfo|typeinfo name) for Q\w+.*")
    symbols = dynamic_symbols(BINARIES[binary])
    assert [name for kind, name in symbols if kind not in "WVu" and not ours.fullmatch(name)] == []
    assert [name for kind, name in symbols
            if kind in "WVu" and not ours.fullmatch(name) and not instances.fullmatch(name)] == []


@pytest.mark.parametrize("header", PUBLIC_HEADERS)
@pytest.mark.parametrize("binary", BINARIES, ids=BINARIES.keys())
def test_every_public_member_of_the_installed_headers_is_exported(binary, header):
    # A class not marked for export, or a member hidden, fails here: a C++ program could not link
    # it, and the module's dialogs would not be those of the dialogs' library loaded beside it.
    name, members = public_members(header)
    symbols = {symbol for _, symbol in dynamic_symbols(BINARIES[binary])}
    needed = {f"vtable for {name}", f"typeinfo for {name}", f"{name}::staticMetaObject",
              f"{name}::metaObject() const"} | {f"{name}::{member}" for member in members}
    missing = sorted(symbol for symbol in needed
                     if symbol not in symbols and not any(s.startswith(symbol + "(") for s in symbols))
    assert missing == []
    assert members, f"no public member found in {header}"


def test_module_registers_every_exported_dialog_class():
    dialogs = {name for name, base in exported_classes().items() if base == "QDialog"}
    assert dialogs == set(CLASSES)


def test_module_is_one_file_that_leaves_libpython_to_the_interpreter_that_loads_it():
    listing = subprocess.run(["readelf", "--dynamic", LIBRARY], check=True, capture_output=True, text=True,
                             timeout=60).stdout
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.*)\]", listing)
    assert not [library for library in needed if library.startswith(("libpython", "libTollvaneWidgets"))], needed
    assert "libQt6Widgets.so.6" in needed
