"""The module in a PyQt6 application on the module's own Qt: every dialog worked through PyQt6's
view of our widgets, and a clean exit whichever of the application and the dialogs goes first."""

import json
import pathlib
import subprocess

import pyqt6
import pytest

SCRIPT = pathlib.Path(__file__).with_name("pyqt6_host_script.py")
GONE = " dialog no longer exists: it was deleted when its QApplication was destroyed"
DIALOGS = ["ProgressDialog", "TollvaneDisplay", "TollvaneSelection"]


def saved(alias):
    return {"alias": alias, "default_uncertainty": 0, "factor": False, "include_count": False,
            "include_values": False, "selected": True}


WORKED = [
    ["selection shown", ["Fragments", "Kinase panels"]],
    ["selection run", True, ["KP-002"], "batch"],
    ["selection cancelled", False],
    ["display searched", ["LogD"]],
    ["display run", True, {"IC50": saved("Potency"), "LogD": {"selected": False}}],
    ["progress", "Fetching.", True],
]

ORDERS = {
    "dialogs dropped, then the application": ("dialogs-first", [
        ["dialogs dropped", DIALOGS, 0],
        ["application dropped"],
    ]),
    "application dropped, then the dialogs used and dropped": ("application-first", [
        ["application dropped", DIALOGS, True],
        *[["refused", name, [f"TollvaneWidgets.{name}{GONE}"]] for name in ["TollvaneSelection", "TollvaneDisplay",
                                                                          "ProgressDialog"]],
        ["dialogs dropped"],
    ]),
    "both left to the interpreter's exit, the application first": ("interpreter-exit", [
        ["left to the interpreter"],
    ]),
}


@pytest.fixture(scope="module")
def module_directory(tmp_path_factory):
    pyqt6.require()
    return pyqt6.link_directory(tmp_path_factory.mktemp("pyqt6-host"))


@pytest.mark.parametrize("order, ending", ORDERS.values(), ids=ORDERS.keys())
def test_pyqt6_application_works_every_dialog_and_exits_cleanly(order, ending, module_directory):
    result = subprocess.run([str(pyqt6.PYTHON), str(SCRIPT), order], capture_output=True, text=True,
                            timeout=120, env=pyqt6.environment(module_directory))
    assert result.returncode == 0, result.stderr
    assert [json.loads(line) for line in result.stdout.splitlines()] == WORKED + ending
    assert "Traceback" not in result.stderr, result.stderr


EXAMPLES = pyqt6.REPOSITORY / "examples"


def test_pytest_qt_example_passes_in_the_pyqt6_application(module_directory):
    result = subprocess.run([str(pyqt6.PYTHON), "-m", "pytest", "-v", str(EXAMPLES / "test_query_request.py")],
                            capture_output=True, text=True, timeout=300, cwd=EXAMPLES,
                            env=pyqt6.environment(module_directory))
    assert result.returncode == 0, result.stdout + result.stderr
    assert "4 passed" in result.stdout, result.stdout
