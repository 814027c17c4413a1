"""A part of a dialog deleted by a PyQt6 script (sip.delete of a child found by object name): the
next call that needs it raises RuntimeError naming the member and the part. Each case runs in a
PyQt6 application of its own, which ends with os._exit right after the call: what the dialog does
with the part gone afterwards, its destructor included, is the dialogs' own concern. (The same
table, with the part deleted from C++, runs everywhere in tests/cpp/test_bindings.cpp.)"""

import subprocess

import pyqt6
import pytest

SCRIPT = """
import os, sys
from PyQt6 import sip
from PyQt6.QtCore import QObject
from PyQt6.QtWidgets import QApplication
import TollvaneWidgets

class_name, part, create, call = sys.argv[1:5]
app = QApplication(sys.argv[:1])
dialog = getattr(TollvaneWidgets, class_name)()
exec(create)
[view] = [w for w in QApplication.topLevelWidgets() if w.objectName() == class_name]
child = view.findChild(QObject, part)
if child is None:
    print("no", part, flush=True)
    os._exit(0)
sip.delete(child)
try:
    eval(call)
    print("no error", flush=True)
except RuntimeError as error:
    print(error, flush=True)
os._exit(0)
"""

FILLED = "dialog.setAvailableItems({'G': ['a']})"
DOCUMENT = "dialog.setDisplayData('{\"IC50\": {}}')"

# The class, the part deleted, what the script did before, the call and the member it names.
CASES = {
    "progress label, setMessage": ("ProgressDialog", "label", "", "dialog.setMessage('Fetching')", "setMessage"),
    "progress label, tick": ("ProgressDialog", "label", "", "dialog.tick()", "tick"),
    "selection tree, selectedItems": ("TollvaneSelection", "treeWidget", FILLED, "dialog.selectedItems()",
                                      "selectedItems"),
    "selection tree, setAvailableItems": ("TollvaneSelection", "treeWidget", "", FILLED, "setAvailableItems"),
    "selection tree, run": ("TollvaneSelection", "treeWidget", FILLED, "dialog.run()", "run"),
    "selection compound button, aggregationMode": ("TollvaneSelection", "rbCompound", "", "dialog.aggregationMode()",
                                                   "aggregationMode"),
    "display list, setDisplayData": ("TollvaneDisplay", "listView", "", DOCUMENT, "setDisplayData"),
    "display uncertainty, setDisplayData": ("TollvaneDisplay", "lineEditUncertainty", DOCUMENT, DOCUMENT,
                                            "setDisplayData"),
    "display name, setDisplayData": ("TollvaneDisplay", "lineEditDisplayName", "", DOCUMENT, "setDisplayData"),
    "display count box, run": ("TollvaneDisplay", "cbDisplayCount", DOCUMENT, "dialog.run()", "run"),
    "display assay name label, setDisplayData": ("TollvaneDisplay", "assayNameLabel", DOCUMENT, DOCUMENT,
                                                 "setDisplayData"),
    "display search field, run": ("TollvaneDisplay", "lineEditSearch", DOCUMENT, "dialog.run()", "run"),
    "display Select all button, setDisplayData": ("TollvaneDisplay", "selectButton", "", DOCUMENT,
                                                  "setDisplayData"),
    "display list model, displayData": ("TollvaneDisplay", "assayModel", DOCUMENT, "dialog.displayData()",
                                        "displayData"),
}


@pytest.fixture(scope="module")
def module_directory(tmp_path_factory):
    pyqt6.require()
    return pyqt6.link_directory(tmp_path_factory.mktemp("deleted-parts"))


@pytest.mark.parametrize(("class_name", "part", "create", "call", "member"), CASES.values(), ids=CASES.keys())
def test_call_that_needs_a_part_deleted_by_sip_raises_runtime_error_naming_it(class_name, part, create, call,
                                                                               member, module_directory):
    result = subprocess.run([str(pyqt6.PYTHON), "-c", SCRIPT, class_name, part, create, call], capture_output=True,
                            text=True, timeout=120, env=pyqt6.environment(module_directory))
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == [f"TollvaneWidgets.{class_name}.{member}: the dialog's {part} was deleted"]
