"""A script for a plain python3.13 whose QApplication is PyQt6's: it deletes the display dialog
from outside while one of its calls runs (run(), a click on Select all, setDisplayData), in the
way named by its argument, and prints as JSON lines what the call returned and what the next call
raised. Run by tests/python/test_pyqt6_display_deleted.py."""

import json
import sys

from PyQt6 import sip
from PyQt6.QtCore import QTimer
from PyQt6.QtGui import QStandardItemModel
from PyQt6.QtWidgets import QApplication, QListView, QPushButton

import TollvaneWidgets

case = sys.argv[1]
app = QApplication(sys.argv[:1])
DOCUMENT = json.dumps({"Alpha": {"selected": False}, "Beta": {"selected": False}, "Gamma": {}})


def report(*values):
    print(json.dumps(values), flush=True)


def shown_dialog():
    [dialog] = [w for w in QApplication.topLevelWidgets() if w.objectName() == "TollvaneDisplay"]
    return dialog


display = TollvaneWidgets.TollvaneDisplay()
display.setDisplayData(DOCUMENT)
dialog = shown_dialog()
model = dialog.findChild(QStandardItemModel, "assayModel")


def delete_dialog(*_):
    sip.delete(dialog)


if case == "deleteLater while run() is open":
    QTimer.singleShot(50, dialog.deleteLater)
    report("returned", display.run())
elif case == "sip.delete on the list's selectionChanged while run() is open":
    selection = dialog.findChild(QListView, "listView").selectionModel()
    selection.selectionChanged.connect(delete_dialog)
    listed = dialog.findChild(QListView, "listView").model()
    QTimer.singleShot(50, lambda: selection.select(listed.index(1, 0), selection.SelectionFlag.ClearAndSelect))
    report("returned", display.run())
elif case == "sip.delete on the model's itemChanged during Select all":
    model.itemChanged.connect(delete_dialog)
    dialog.findChild(QPushButton, "selectButton").click()
    report("returned", None)
elif case in ("sip.delete on the model's modelAboutToBeReset during setDisplayData",
              "sip.delete on the model's rowsInserted during setDisplayData"):
    signal = model.modelAboutToBeReset if "modelAboutToBeReset" in case else model.rowsInserted
    signal.connect(delete_dialog)
    report("returned", display.setDisplayData(DOCUMENT))
else:
    sys.exit(f"unknown case {case}")

try:
    display.displayData()
    report("next call", "did not raise")
except RuntimeError as error:
    report("next call", str(error))
del display
report("dropped")
