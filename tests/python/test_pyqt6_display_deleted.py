"""The display dialog deleted from outside by a PyQt6 script while one of its calls runs: the call
ends without touching the freed dialog (run() returns False), the next call raises RuntimeError,
and dropping the Python object afterwards is clean."""

import json
import pathlib
import subprocess

import pyqt6
import pytest

SCRIPT = pathlib.Path(__file__).with_name("pyqt6_display_deleted_script.py")
GONE = "TollvaneWidgets.TollvaneDisplay dialog no longer exists: it was deleted by other code"

CASES = {
    "deleteLater while run() is open": False,
    "sip.delete on the list's selectionChanged while run() is open": False,
    "sip.delete on the model's itemChanged during Select all": None,
    "sip.delete on the model's modelAboutToBeReset during setDisplayData": None,
    "sip.delete on the model's rowsInserted during setDisplayData": None,
}


@pytest.fixture(scope="module")
def module_directory(tmp_path_factory):
    pyqt6.require()
    return pyqt6.link_directory(tmp_path_factory.mktemp("pyqt6-display-deleted"))


@pytest.mark.parametrize("case, returned", CASES.items(), ids=CASES.keys())
def test_call_ends_safely_and_the_next_call_raises(case, returned, module_directory):
    result = subprocess.run([str(pyqt6.PYTHON), str(SCRIPT), case], capture_output=True, text=True, timeout=120,
                            env=pyqt6.environment(module_directory))
    assert result.returncode == 0, result.stderr
    lines = [json.loads(line) for line in result.stdout.splitlines()]
    assert lines[0] == ["returned", returned]
    assert lines[1][0] == "next call" and lines[1][1].startswith(GONE), lines
    assert lines[2] == ["dropped"]
    assert "Traceback" not in result.stderr, result.stderr
