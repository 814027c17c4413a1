"""A script for a plain python3.13 whose QApplication is PyQt6's: it works each dialog of the
module through PyQt6's own view of our widgets (found by object name), prints what the module
returns as one JSON line per step, and then ends in the teardown order named by its argument:

  dialogs-first      the dialogs are dropped, then the application
  application-first  the application is dropped, then each dialog is used and dropped
  interpreter-exit   both are left to the interpreter's exit, which drops the application first

Run by tests/python/test_pyqt6_host.py.
"""

import gc
import json
import sys

from PyQt6.QtCore import Qt, QTimer
from PyQt6.QtTest import QTest
from PyQt6.QtWidgets import QApplication, QDialogButtonBox, QLabel, QLineEdit, QListView, QRadioButton, QTreeWidget

import TollvaneWidgets

order = sys.argv[1]
app = QApplication(sys.argv[:1])


def report(*values):
    print(json.dumps(values), flush=True)


def when_shown(name, act):
    """Calls act(dialog) with PyQt6's view of the top-level widget `name` once it is shown: run()
    blocks in the dialog's own event loop, which runs the timer."""
    def poll():
        shown = [w for w in QApplication.topLevelWidgets() if w.objectName() == name and w.isVisible()]
        if shown:
            act(shown[0])
        else:
            QTimer.singleShot(10, poll)
    QTimer.singleShot(0, poll)


def press(dialog, button):
    dialog.findChild(QDialogButtonBox, "buttonBox").button(button).click()


OK, CANCEL = QDialogButtonBox.StandardButton.Ok, QDialogButtonBox.StandardButton.Cancel

# The selection dialog: check a library and the batch level, then OK; then a Cancel.
selection = TollvaneWidgets.TollvaneSelection()
selection.setAvailableItems({"Kinase panels": ["KP-001", "KP-002"], "Fragments": ["F-17"]})


def choose(dialog):
    tree = dialog.findChild(QTreeWidget, "treeWidget")
    [group] = tree.findItems("Kinase panels", Qt.MatchFlag.MatchExactly)
    group.child(1).setCheckState(0, Qt.CheckState.Checked)
    dialog.findChild(QRadioButton, "rbBatch").click()
    report("selection shown", [tree.topLevelItem(i).text(0) for i in range(tree.topLevelItemCount())])
    press(dialog, OK)


when_shown("TollvaneSelection", choose)
report("selection run", selection.run(), selection.selectedItems(), selection.aggregationMode())
when_shown("TollvaneSelection", lambda dialog: press(dialog, CANCEL))
report("selection cancelled", selection.run())

# The display dialog: type into the search field, give the current assay a display name, OK.
display = TollvaneWidgets.TollvaneDisplay()
display.setDisplayData(json.dumps({"IC50": {"alias": "pIC50"}, "LogD": {"selected": False}}))


def configure(dialog):
    search = dialog.findChild(QLineEdit, "lineEditSearch")
    QTest.keyClicks(search, "Log")
    listed = dialog.findChild(QListView, "listView").model()
    shown = [listed.index(row, 0).data() for row in range(listed.rowCount())]
    search.clear()
    name = dialog.findChild(QLineEdit, "lineEditDisplayName")
    name.clear()
    QTest.keyClicks(name, "Potency")
    report("display searched", shown)
    press(dialog, OK)


when_shown("TollvaneDisplay", configure)
report("display run", display.run(), json.loads(display.displayData()))

# The progress dialog: shown and ticked while PyQt6 reads its label, then cancelled.
progress = TollvaneWidgets.ProgressDialog()
progress.setMessage("Fetching")
progress.show()
progress.tick()
[shown] = [w for w in QApplication.topLevelWidgets() if w.objectName() == "ProgressDialog"]
label = shown.findChild(QLabel, "label").text()
press(shown, CANCEL)
del shown
report("progress", label, progress.cancelled())

dialogs = {"TollvaneSelection": selection, "TollvaneDisplay": display, "ProgressDialog": progress}
destroyed = []


def watch_destruction():
    """Notes in `destroyed` the name of each dialog as Qt destroys it."""
    def note(name):
        return lambda _=None: destroyed.append(name)

    for widget in QApplication.topLevelWidgets():
        if widget.objectName() in dialogs:
            widget.destroyed.connect(note(widget.objectName()))


# Each method with arguments of the types it takes, so that only the dialog can be refused.
CALLS = {
    "TollvaneSelection": [("run",), ("setAvailableItems", {}), ("selectedItems",), ("aggregationMode",),
                          ("delete",)],
    "TollvaneDisplay": [("run",), ("setDisplayData", "{}"), ("displayData",), ("delete",)],
    "ProgressDialog": [("reject",), ("cancelled",), ("setMessage", ""), ("tick",), ("setWindowTitle", ""),
                       ("show",), ("hide",), ("delete",)],
}


def refusals(name, dialog):
    """The message of every call on `dialog`, the modal property's included."""
    messages = set()
    for method, *args in CALLS[name]:
        try:
            getattr(dialog, method)(*args)
            messages.add(f"{method} did not raise")
        except RuntimeError as error:
            messages.add(str(error))
    if name == "ProgressDialog":
        for access in (lambda: dialog.modal, lambda: setattr(dialog, "modal", True)):
            try:
                access()
                messages.add("modal did not raise")
            except RuntimeError as error:
                messages.add(str(error))
    return sorted(messages)


if order == "dialogs-first":
    watch_destruction()
    del selection, display, progress, dialogs
    gc.collect()
    report("dialogs dropped", sorted(destroyed), len(QApplication.topLevelWidgets()))
    del app
    report("application dropped")
elif order == "application-first":
    watch_destruction()
    del app
    gc.collect()
    report("application dropped", sorted(destroyed), QApplication.instance() is None)
    for name, dialog in dialogs.items():
        report("refused", name, refusals(name, dialog))
    del selection, display, progress, dialog
    dialogs.clear()
    gc.collect()
    report("dialogs dropped")
elif order == "interpreter-exit":
    report("left to the interpreter")
else:
    sys.exit(f"unknown order {order}")
