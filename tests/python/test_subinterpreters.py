"""The module in subinterpreters, in a plain python3.13 and in the host: it works in the main
interpreter only. A subinterpreter's import raises ImportError (an isolated one's Python's own, a
legacy one's the module's), whether the main interpreter imported the module before, from the same
file or from another one, or not. Nothing crashes, and the main interpreter's module works before
and after; a second file imported there gives the classes of the first."""

import os
import pathlib
import subprocess
import sys
import textwrap

import pytest

LIBRARY = pathlib.Path(os.environ["TOLLVANE_WIDGETS_LIBRARY"]).resolve()
PLAIN_PYTHON = pathlib.Path(sys.base_prefix, "bin", f"python{sys.version_info.major}.{sys.version_info.minor}")

# Loads the module from a file (the host's and an installed copy's way alike), in whichever
# interpreter runs it, and prints what happened.
LOAD = """
import importlib.machinery, importlib.util
def load(path):
    loader = importlib.machinery.ExtensionFileLoader("TollvaneWidgets", path)
    found = importlib.util.spec_from_file_location("TollvaneWidgets", path, loader=loader)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module
def construct(module):
    try:
        dialog = module.ProgressDialog()
    except RuntimeError as error:
        return str(error)
    dialog.setMessage("Fetching")
    dialog.tick()
    return "constructed"
"""

SCRIPT = f"LOAD = {LOAD!r}\nexec(LOAD)\n" + """
import _interpreters, sys
mode, main_first, main_path, sub_path = sys.argv[1], sys.argv[2] == "main-first", sys.argv[3], sys.argv[4]
if main_first:
    main_module = load(main_path)
sub = _interpreters.create(mode)
_interpreters.exec(sub, LOAD + f'''
try:
    module = load({sub_path!r})
except ImportError as error:
    print("subinterpreter: ImportError:", error, flush=True)
else:
    print("subinterpreter: imported;", construct(module), flush=True)
''')
_interpreters.destroy(sub)
if not main_first:
    main_module = load(main_path)
print("main:", construct(main_module), flush=True)
"""

# Python refuses a module of single-phase initialisation in an isolated subinterpreter itself; in a
# legacy one, the module refuses.
REFUSED_ISOLATED = "subinterpreter: ImportError: module TollvaneWidgets does not support loading in subinterpreters"
REFUSED_LEGACY = ("subinterpreter: ImportError: TollvaneWidgets supports only the main interpreter: it cannot be "
                  "imported in a subinterpreter")

# The subinterpreter's kind, whether the main interpreter imports the module before it, whether
# the subinterpreter imports the same file or a second copy, and the line the subinterpreter prints.
CASES = {
    "isolated after the main interpreter, the same file": ("isolated", "main-first", "same", REFUSED_ISOLATED),
    "isolated after the main interpreter, another file": ("isolated", "main-first", "other", REFUSED_ISOLATED),
    "isolated before the main interpreter": ("isolated", "sub-first", "same", REFUSED_ISOLATED),
    "isolated before the main interpreter, another file": ("isolated", "sub-first", "other", REFUSED_ISOLATED),
    "legacy after the main interpreter, the same file": ("legacy", "main-first", "same", REFUSED_LEGACY),
    "legacy after the main interpreter, another file": ("legacy", "main-first", "other", REFUSED_LEGACY),
    "legacy before the main interpreter": ("legacy", "sub-first", "same", REFUSED_LEGACY),
    "legacy before the main interpreter, another file": ("legacy", "sub-first", "other", REFUSED_LEGACY),
}


@pytest.fixture(scope="module")
def other_file(tmp_path_factory):
    """A second copy of the module's file, which Python's import caches know nothing of."""
    copy = tmp_path_factory.mktemp("other") / LIBRARY.name
    copy.write_bytes(LIBRARY.read_bytes())
    return copy


def run(python, case, other_file, env):
    mode, order, which, _ = case
    sub_path = LIBRARY if which == "same" else other_file
    return subprocess.run([str(python), "-c", SCRIPT, mode, order, str(LIBRARY), str(sub_path)],
                          env=env, capture_output=True, text=True, timeout=60)


@pytest.mark.parametrize("case", CASES.values(), ids=CASES.keys())
def test_plain_python_refuses_a_subinterpreter_and_keeps_the_main_module(case, other_file, foreign_process_env):
    result = run(PLAIN_PYTHON, case, other_file, foreign_process_env)
    assert result.returncode == 0, result.stdout + result.stderr
    assert result.stdout.splitlines() == [case[3], "main: TollvaneWidgets needs a QApplication before a dialog is "
                                                   "created"]
    assert "Traceback" not in result.stderr and "Exception ignored" not in result.stderr, result.stderr


@pytest.mark.parametrize("case", CASES.values(), ids=CASES.keys())
def test_host_refuses_a_subinterpreter_and_keeps_the_main_module(case, other_file):
    # The host's own finder stays in the main interpreter: both load the module by its file. An
    # isolated subinterpreter leaves its allocator's arena map behind when it is destroyed
    # (Python's, not ours for LeakSanitizer to report); AddressSanitizer still checks every access.
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", TOLLVANE_WIDGETS_LIBRARY="",
               ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
    result = run(sys.executable, case, other_file, env)
    assert result.returncode == 0, result.stdout + result.stderr
    assert result.stdout.splitlines() == [case[3], "main: constructed"]
    assert "Traceback" not in result.stderr and "Exception ignored" not in result.stderr, result.stderr


# A second file, and the same file again once the module left sys.modules (importlib.reload does
# the same): the entry point runs again and gives the classes registered the first time.
AGAIN = {"another file": "other", "the same file again": "same"}


@pytest.mark.parametrize("which", AGAIN.values(), ids=AGAIN.keys())
def test_module_made_again_in_the_main_interpreter_holds_the_classes_of_the_first(which, other_file,
                                                                                foreign_process_env):
    code = LOAD + textwrap.dedent("""
        import sys
        first = load(sys.argv[1])
        sys.modules.pop("TollvaneWidgets")  # a module of single-phase initialisation is put there
        second = load(sys.argv[2])
        print(first is not second, first.ProgressDialog is second.ProgressDialog,
              [name for name in vars(second) if not name.startswith("__")])
        """)
    second = LIBRARY if which == "same" else other_file
    result = subprocess.run([str(PLAIN_PYTHON), "-c", code, str(LIBRARY), str(second)],
                            env=foreign_process_env, capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == ["True True ['ProgressDialog', 'TollvaneDisplay', 'TollvaneSelection']"]
