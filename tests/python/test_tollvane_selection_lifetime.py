"""A PyQt6 script that deletes the selection dialog, or a part of it, while the dialog works, or
that clears its tree from a slot that a script's insertion runs: the call in progress ends, the
next one is refused or harmless, and the application ends normally."""

import json
import subprocess
import textwrap

import pyqt6
import pytest

PRELUDE = """
import json, sys
from PyQt6 import sip
from PyQt6.QtCore import QTimer, Qt
from PyQt6.QtWidgets import QApplication, QTreeWidget, QTreeWidgetItem
app = QApplication(sys.argv[:1])
import TollvaneWidgets

def report(*values):
    print(json.dumps(values), flush=True)

def outcome(call):
    try:
        return ["returned", call()]
    except RuntimeError as error:
        return ["RuntimeError", str(error)]

selection = TollvaneWidgets.TollvaneSelection()
selection.setAvailableItems({"Kinase panels": ["KP-001", "KP-002"], "ADME": ["AD-301"]})
widget = [w for w in QApplication.allWidgets() if w.objectName() == "TollvaneSelection"][0]
tree = widget.findChild(QTreeWidget, "treeWidget")
"""

DELETED = ("TollvaneWidgets.TollvaneSelection dialog no longer exists: it was deleted by other code "
           "(such as sip.delete or deleteLater)")

CASES = {
    "the dialog deleted later while run() waits": ("""
QTimer.singleShot(100, widget.deleteLater)
report(selection.run(), outcome(selection.selectedItems))
""", [[False, ["RuntimeError", DELETED]]]),
    "the dialog deleted from a slot on itemChanged while run() waits": ("""
def delete(item, column):
    tree.itemChanged.disconnect(delete)
    sip.delete(widget)
tree.itemChanged.connect(delete)
QTimer.singleShot(100, lambda: tree.topLevelItem(0).setCheckState(0, Qt.CheckState.Checked))
report(selection.run(), outcome(selection.selectedItems))
""", [[False, ["RuntimeError", DELETED]]]),
    "the dialog deleted from rowsInserted during setAvailableItems": ("""
def delete(parent, first, last):
    tree.model().rowsInserted.disconnect(delete)
    sip.delete(widget)
tree.model().rowsInserted.connect(delete)
selection.setAvailableItems({"A": ["a"], "B": ["b"], "C": ["c"]})
report(outcome(selection.selectedItems))
""", [[["RuntimeError", DELETED]]]),
    "the dialog deleted from itemChanged while a group is checked": ("""
def delete(item, column):
    if item.parent() is not None:
        tree.itemChanged.disconnect(delete)
        sip.delete(widget)
tree.itemChanged.connect(delete)
tree.topLevelItem(1).setCheckState(0, Qt.CheckState.Checked)
report(outcome(selection.selectedItems))
""", [[["RuntimeError", DELETED]]]),
    "a script's checked library added while a slot clears the tree": ("""
def clear(item, column):
    tree.itemChanged.disconnect(clear)
    tree.clear()
tree.itemChanged.connect(clear)
library = QTreeWidgetItem(["Own"])
library.setCheckState(0, Qt.CheckState.Checked)
library.setData(0, Qt.ItemDataRole.UserRole, "Library")
tree.topLevelItem(0).addChild(library)
app.processEvents()
report(selection.selectedItems(), tree.topLevelItemCount())
""", [[[], 0]]),
    # A slot that stays connected and reads what it is handed: the dialog's change of the group
    # (or of a library) comes after the clicked row has reached every slot, so the slot that
    # clears the tree there is never handed the cleared row afterwards.
    "a persistent slot clearing the tree on the group's change after a library's": ("""
heard = []
def read(item, column):
    heard.append(item.text(0))
    if item.parent() is None:
        tree.clear()
tree.itemChanged.connect(read)
tree.topLevelItem(0).child(0).setCheckState(0, Qt.CheckState.Checked)
report(heard, selection.selectedItems(), tree.topLevelItemCount())
""", [[["AD-301", "ADME"], [], 0]]),
    "a persistent slot clearing the tree on a library's change after the group's": ("""
heard = []
def read(item, column):
    heard.append(item.text(0))
    if item.parent() is not None:
        tree.clear()
tree.itemChanged.connect(read)
model = tree.model()
model.setData(model.index(1, 0), Qt.CheckState.Checked.value, Qt.ItemDataRole.CheckStateRole)
report(heard, selection.selectedItems(), tree.topLevelItemCount())
""", [[["Kinase panels", "KP-001"], [], 0]]),
}

# The tree deleted from outside: the next call raises the error naming it, or (before the binding
# layer checks the dialog's parts) returns as if the tree were empty; dropping the dialog is safe.
PART_DELETED = """
sip.delete(tree)
first = outcome(selection.selectedItems)
selection.setAvailableItems({"X": ["x"]}) if first[0] == "returned" else None
report(first[0], first[1] == [] if first[0] == "returned" else "treeWidget" in first[1],
       outcome(selection.aggregationMode)[0])
del selection
report("dropped")
"""


def run_pyqt6(script, module_directory):
    code = PRELUDE + textwrap.dedent(script)
    command = ["env", "--default-signal=INT", str(pyqt6.PYTHON), "-c", code]
    result = subprocess.run(command, capture_output=True, text=True, timeout=120,
                            env=pyqt6.environment(module_directory))
    assert result.returncode == 0, result.stderr
    assert "Traceback" not in result.stderr, result.stderr
    return [json.loads(line) for line in result.stdout.splitlines()]


@pytest.fixture(scope="module")
def module_directory(tmp_path_factory):
    pyqt6.require()
    return pyqt6.link_directory(tmp_path_factory.mktemp("pyqt6-selection-lifetime"))


@pytest.mark.parametrize(("script", "printed"), CASES.values(), ids=CASES.keys())
def test_pyqt6_script_deleting_or_clearing_from_the_dialogs_signals_ends_normally(script, printed,
                                                                                  module_directory):
    assert run_pyqt6(script, module_directory) == printed


def test_pyqt6_script_deleting_the_tree_leaves_every_call_and_the_drop_safe(module_directory):
    printed = run_pyqt6(PART_DELETED, module_directory)
    assert printed[1] == ["dropped"]
    assert printed[0][0] in ("returned", "RuntimeError")
    assert printed[0][1] is True
    assert printed[0][2] in ("returned", "RuntimeError")
