"""Tests of query_request.py with pytest-qt, in a PyQt6 application on the module's own Qt: each
test answers the selection dialog through qtbot as a person would, and checks the request that
the script makes of the answers. How to run them: docs/testing-your-scripts.md.
"""

import pytest
from PyQt6.QtCore import Qt, QTimer
from PyQt6.QtWidgets import QApplication, QDialogButtonBox, QRadioButton, QTreeWidget
from query_request import LIBRARIES, query_request


def shown_selection():
    return next((w for w in QApplication.topLevelWidgets()
                 if w.objectName() == "TollvaneSelection" and w.isVisible()), None)


def answer(qtbot, act):
    """Makes act(qtbot, dialog) answer the selection dialog once the script's run() shows it: run()
    waits in the dialog's own event loop, which runs the timer."""
    def on_shown():
        qtbot.waitUntil(lambda: shown_selection() is not None)
        dialog = shown_selection()
        try:
            act(qtbot, dialog)
        finally:
            if dialog.isVisible():  # an answer that failed must not leave run() waiting
                dialog.reject()
    QTimer.singleShot(0, on_shown)


def check(*names, level="rbCompound"):
    """An answer: check the named libraries or groups, pick the level's radio button, click OK."""
    def act(qtbot, dialog):
        tree = dialog.findChild(QTreeWidget, "treeWidget")
        for name in names:
            [item] = tree.findItems(name, Qt.MatchFlag.MatchExactly | Qt.MatchFlag.MatchRecursive)
            item.setCheckState(0, Qt.CheckState.Checked)
        qtbot.mouseClick(dialog.findChild(QRadioButton, level), Qt.MouseButton.LeftButton)
        ok = dialog.findChild(QDialogButtonBox, "buttonBox").button(QDialogButtonBox.StandardButton.Ok)
        assert ok.isEnabled()
        qtbot.mouseClick(ok, Qt.MouseButton.LeftButton)
    return act


def cancel(qtbot, dialog):
    cancel_button = dialog.findChild(QDialogButtonBox, "buttonBox").button(QDialogButtonBox.StandardButton.Cancel)
    qtbot.mouseClick(cancel_button, Qt.MouseButton.LeftButton)


CASES = {
    "one library at batch level": (
        check("KP-002", level="rbBatch"), {"groups": {"Kinase panels": ["KP-002"]}, "aggregate_by": "batch"}),
    "a checked group brings all its libraries": (
        check("Kinase panels"), {"groups": {"Kinase panels": ["KP-001", "KP-002"]}, "aggregate_by": "compound"}),
    "libraries of two groups stay under their groups": (
        check("F-17", "KP-001"), {"groups": {"Kinase panels": ["KP-001"], "Fragments": ["F-17"]},
                                  "aggregate_by": "compound"}),
    "Cancel makes no request": (cancel, None),
}


@pytest.mark.parametrize("act, expected", CASES.values(), ids=CASES.keys())
def test_query_request_from_the_answers(qtbot, act, expected):
    answer(qtbot, act)
    assert query_request(LIBRARIES) == expected
    assert shown_selection() is None
