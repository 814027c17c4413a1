"""Scripts as people write them, in each host: the host stand-in (every release) and a PyQt6
application (where there is one): the collector or the last reference on a worker thread, calls
from a worker, Ctrl-C while run() waits, and, where PyQt6 reaches our widgets, slots that refill
or clear a dialog from inside its own signals and cosmetic changes of its items. Each script
prints what it saw, and the host must end normally."""

import json
import os
import subprocess
import sys
import textwrap

import pyqt6
import pytest

HOST_PRELUDE = """
import TollvaneWidgets
"""

PYQT6_PRELUDE = """
import sys
from PyQt6.QtWidgets import QApplication
app = QApplication(sys.argv[:1])
import TollvaneWidgets
"""

COMMON = """
import gc, json, os, subprocess, threading, time

def report(*values):
    print(json.dumps(values), flush=True)

def in_worker(function):
    thread = threading.Thread(target=function)
    thread.start()
    thread.join()
"""

OFF_THREAD = (" was called from another thread: the dialogs can only be used on the GUI thread, the one that "
              "created the QApplication")

CASES = {
    "a dialog in a reference cycle collected on a worker": ("""
class Owner:
    def __init__(self):
        self.display = TollvaneWidgets.TollvaneDisplay()
        self.display.setDisplayData('{"IC50": {}}')
        self.progress = TollvaneWidgets.ProgressDialog()
        self.progress.show()
        self.callback = self.refresh
    def refresh(self):
        pass
gc.disable()
Owner()
in_worker(gc.collect)
gc.enable()
turn = TollvaneWidgets.ProgressDialog()
turn.tick()
report("collected")
""", [["collected"]]),
    "the last reference dropped on a worker": ("""
held = [TollvaneWidgets.TollvaneSelection(), TollvaneWidgets.ProgressDialog()]
held[1].show()
in_worker(held.clear)
turn = TollvaneWidgets.ProgressDialog()
turn.tick()
report("dropped")
""", [["dropped"]]),
    "every kind of call from a worker while the GUI thread works": ("""
progress = TollvaneWidgets.ProgressDialog()
progress.setMessage("Fetching")
progress.show()
display = TollvaneWidgets.TollvaneDisplay()
selection = TollvaneWidgets.TollvaneSelection()
calls = [lambda: progress.setMessage("Worker"), progress.tick, lambda: setattr(progress, "modal", True),
         lambda: display.setDisplayData("{}"), display.run, selection.run, selection.selectedItems]
refused = []
def worker():
    for call in calls:
        try:
            call()
            refused.append("no error")
        except RuntimeError as error:
            refused.append(str(error))
thread = threading.Thread(target=worker)
thread.start()
while thread.is_alive():
    progress.tick()
    time.sleep(0.001)
report(*refused)
""", [["TollvaneWidgets." + name + OFF_THREAD for name in [
        "ProgressDialog.setMessage", "ProgressDialog.tick", "ProgressDialog.modal",
        "TollvaneDisplay.setDisplayData", "TollvaneDisplay.run", "TollvaneSelection.run",
        "TollvaneSelection.selectedItems"]]]),
    "Ctrl-C while run() waits": ("""
display = TollvaneWidgets.TollvaneDisplay()
display.setDisplayData('{"IC50": {}}')
subprocess.Popen(["sh", "-c", f"sleep 0.5; kill -INT {os.getpid()}"])
try:
    report("returned", display.run())
except KeyboardInterrupt:
    report("KeyboardInterrupt")
report(json.loads(display.displayData()))
""", [["KeyboardInterrupt"], [{"IC50": {"selected": True}}]]),
}

PYQT6_CASES = {
    "a slot on the assay model refills the display during Select all": ("""
from PyQt6.QtWidgets import QListView, QPushButton
display = TollvaneWidgets.TollvaneDisplay()
display.setDisplayData(json.dumps({name: {"selected": False} for name in ["A", "B", "C"]}))
widget = [w for w in QApplication.allWidgets() if w.objectName() == "TollvaneDisplay"][0]
model = widget.findChild(QListView, "listView").model().sourceModel()
def refill(item):
    model.itemChanged.disconnect(refill)
    display.setDisplayData('{"Z": {"selected": false}}')
model.itemChanged.connect(refill)
widget.findChild(QPushButton, "selectButton").click()
report(json.loads(display.displayData()))
""", [[{"Z": {"selected": False}}]]),
    "the script filters the assay list through its QSortFilterProxyModel": ("""
from PyQt6.QtCore import QSortFilterProxyModel
from PyQt6.QtWidgets import QLineEdit, QListView
display = TollvaneWidgets.TollvaneDisplay()
display.setDisplayData(json.dumps({name: {} for name in ["EGFR IC50", "HER2 IC50", "LogD pH 7.4"]}))
widget = [w for w in QApplication.allWidgets() if w.objectName() == "TollvaneDisplay"][0]
listed = widget.findChild(QListView, "listView").model()
def shown():
    return [listed.index(row, 0).data() for row in range(listed.rowCount())]
listed.setFilterFixedString("ic50")
report(isinstance(listed, QSortFilterProxyModel), shown())
search = widget.findChild(QLineEdit, "lineEditSearch")
search.setText("her")
report(shown())
search.clear()
listed.setFilterFixedString("")
report(shown())
""", [[True, ["EGFR IC50", "HER2 IC50"]], [["HER2 IC50"]], [["EGFR IC50", "HER2 IC50", "LogD pH 7.4"]]]),
    "a slot clears the library tree while a group check propagates": ("""
from PyQt6.QtCore import Qt
from PyQt6.QtWidgets import QDialogButtonBox, QTreeWidget
selection = TollvaneWidgets.TollvaneSelection()
selection.setAvailableItems({"GPCR": ["GP-101", "GP-102"]})
widget = [w for w in QApplication.allWidgets() if w.objectName() == "TollvaneSelection"][0]
tree = widget.findChild(QTreeWidget, "treeWidget")
def clear(item, column):
    tree.itemChanged.disconnect(clear)
    tree.clear()
tree.itemChanged.connect(clear)
tree.topLevelItem(0).setCheckState(0, Qt.CheckState.Checked)
ok = widget.findChild(QDialogButtonBox).button(QDialogButtonBox.StandardButton.Ok)
report(selection.selectedItems(), ok.isEnabled(), tree.topLevelItemCount())
""", [[[], False, 0]]),
    "a tooltip and a colour on library items leave OK and the group as the checks are": ("""
from PyQt6.QtCore import Qt
from PyQt6.QtGui import QColor
from PyQt6.QtWidgets import QDialogButtonBox, QTreeWidget
selection = TollvaneWidgets.TollvaneSelection()
selection.setAvailableItems({"GPCR": ["GP-101", "GP-102"]})
widget = [w for w in QApplication.allWidgets() if w.objectName() == "TollvaneSelection"][0]
tree = widget.findChild(QTreeWidget, "treeWidget")
ok = widget.findChild(QDialogButtonBox).button(QDialogButtonBox.StandardButton.Ok)
group = tree.topLevelItem(0)
group.child(0).setCheckState(0, Qt.CheckState.Checked)
group.child(0).setToolTip(0, "checked")
group.child(1).setForeground(0, QColor("red"))
group.setToolTip(0, "partly")
report(selection.selectedItems(), ok.isEnabled(), group.checkState(0).name)
group.child(0).setCheckState(0, Qt.CheckState.Unchecked)
group.child(0).setText(0, "GP-101 (old)")
report(selection.selectedItems(), ok.isEnabled(), group.checkState(0).name)
""", [[["GP-101"], True, "PartiallyChecked"], [[], False, "Unchecked"]]),
    "QCoreApplication.exit() while run() waits": ("""
from PyQt6.QtCore import QCoreApplication, QTimer
display = TollvaneWidgets.TollvaneDisplay()
QTimer.singleShot(100, lambda: QCoreApplication.exit(0))
returned = display.run()
shown = [w.objectName() for w in QApplication.topLevelWidgets() if w.isVisible()]
report(returned, shown)
""", [[False, []]]),
    "a dialog that PyQt6 deleted": ("""
from PyQt6 import sip
from PyQt6.QtWidgets import QDialog
progress = TollvaneWidgets.ProgressDialog()
sip.delete([w for w in QApplication.allWidgets() if w.objectName() == "ProgressDialog"][0])
try:
    progress.tick()
except RuntimeError as error:
    report(str(error))
""", [["TollvaneWidgets.ProgressDialog dialog no longer exists: it was deleted by other code "
       "(such as sip.delete or deleteLater)"]]),
}


def run_script(command, prelude, script, env):
    code = prelude + COMMON + textwrap.dedent(script)
    # Started as a person starts it, with Ctrl-C at its default: a test run started in the
    # background of a non-interactive shell ignores SIGINT, and Python keeps a SIGINT it finds
    # ignored so (the Ctrl-C case would wait for the dialog forever).
    command = ["env", "--default-signal=INT", *command]
    result = subprocess.run([*command, "-c", code], capture_output=True, text=True, timeout=120, env=env)
    assert result.returncode == 0, result.stderr
    assert "Traceback" not in result.stderr, result.stderr
    return [json.loads(line) for line in result.stdout.splitlines()]


@pytest.mark.parametrize(("script", "printed"), CASES.values(), ids=CASES.keys())
def test_host_stand_in_runs_the_script_as_written(script, printed):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    env.pop("TOLLVANE_HOST_DISMISS_MODAL", None)
    assert run_script([sys.executable], HOST_PRELUDE, script, env) == printed


@pytest.fixture(scope="module")
def module_directory(tmp_path_factory):
    pyqt6.require()
    return pyqt6.link_directory(tmp_path_factory.mktemp("pyqt6-scripts"))


@pytest.mark.parametrize(("script", "printed"), [*CASES.values(), *PYQT6_CASES.values()],
                         ids=[*CASES.keys(), *PYQT6_CASES.keys()])
def test_pyqt6_application_runs_the_script_as_written(script, printed, module_directory):
    assert run_script([str(pyqt6.PYTHON)], PYQT6_PRELUDE, script, pyqt6.environment(module_directory)) == printed
