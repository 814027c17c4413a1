"""Each dialog completed from the keyboard alone (Tab, Space, arrows, typing, Return, Escape) in a
real window on a virtual X server. The single keys of each dialog are tested in its own
*_desktop.py; these are whole sessions of a user who never touches the mouse."""

import json

import pytest

SELECTION = """
    import json, TollvaneWidgets
    dialog = TollvaneWidgets.TollvaneSelection()
    dialog.setAvailableItems({"Kinase panel": ["KP-001", "KP-002"], "GPCR": ["GP-101", "GP-102"]})
    print(json.dumps([dialog.run(), dialog.selectedItems(), dialog.aggregationMode()]))
"""

# The tree has the focus on its first row, the group "GPCR", above "GP-101", "GP-102", then
# "Kinase panel" with "KP-001", "KP-002". Tab leaves it for the checked radio button, the next
# Tab for OK, the next for Cancel.
SELECTION_SESSIONS = {
    "Left folds a group, Right picks Batch, space presses OK": (
        ["Left", "Down", "space", "Tab", "Right", "Tab", "space"], [True, ["KP-001", "KP-002"], "batch"]),
    "Right then Left on the radio buttons comes back to Compound": (
        ["Down", "Down", "space", "Tab", "Right", "Left", "Return"], [True, ["GP-102"], "compound"]),
    "space presses Cancel reached by Tab": (
        ["Down", "space", "Tab", "Tab", "Tab", "space"], [False, ["GP-101"], "compound"]),
}


@pytest.mark.parametrize("keys, expected", SELECTION_SESSIONS.values(), ids=SELECTION_SESSIONS.keys())
def test_keyboard_alone_completes_the_selection_dialog(xdisplay, keys, expected):
    run = xdisplay.start(SELECTION)
    xdisplay.wait_window("Select Tollvane Libraries")
    xdisplay.key(*keys)
    status, out, err = run.finish()
    assert status == 0, err
    assert [json.loads(line) for line in out.splitlines()] == [expected]


DISPLAY = """
    import json, TollvaneWidgets
    dialog = TollvaneWidgets.TollvaneDisplay()
    dialog.setDisplayData(json.dumps({"EGFR IC50": {"alias": "pIC50 EGFR"}, "HER2 IC50": {},
                                      "LogD pH 7.4": {"selected": False},
                                      "Solubility": {"selected": False}}))
    accepted = dialog.run()
    print(json.dumps([accepted, json.loads(dialog.displayData())]))
"""

# What the editor saves for an assay that became current and was left as it was shown.
SAVED_DEFAULTS = {"alias": "", "default_uncertainty": 0, "factor": False, "include_count": False,
                  "include_values": False}

UNTOUCHED = {"EGFR IC50": {"alias": "pIC50 EGFR"}, "HER2 IC50": {}, "LogD pH 7.4": {},
             "Solubility": {}}


def document(selected, **edited):
    """The document the dialog gives back: EGFR IC50, current when it opened, saved when the
    current assay changed or the dialog accepted; the others as they came, with `edited`
    replacing an assay's settings."""
    settings = {name: dict(value) for name, value in UNTOUCHED.items()}
    settings["EGFR IC50"] = {**SAVED_DEFAULTS, "alias": "pIC50 EGFR"}
    settings.update(edited)
    return {name: {**value, "selected": name in selected} for name, value in settings.items()}


# The search field has the focus when the dialog opens; from it, Tab reaches the list, Select
# all, Clear, then the current assay's display name, uncertainty, the two check boxes and the
# checked radio button.
DISPLAY_SESSIONS = {
    "search, space on the row, every editor field, Return": (
        ["type:logd", "Tab", "Down", "space", "Tab", "Tab", "Tab", "type:LogD", "Tab", "type:0.25",
         "Tab", "space", "Tab", "space", "Tab", "Down", "Return"],
        [True, document({"EGFR IC50", "HER2 IC50", "LogD pH 7.4"}, **{"LogD pH 7.4": {
            "alias": "LogD", "default_uncertainty": 0.25, "factor": True, "include_count": True,
            "include_values": True}})]),
    # Each assay that Select all checks becomes current in turn, and so is saved on the way.
    "space on Select all checks every assay": (
        ["Tab", "Tab", "space", "Tab", "Tab", "Return"],
        [True, document({"EGFR IC50", "HER2 IC50", "LogD pH 7.4", "Solubility"},
                        **{"LogD pH 7.4": SAVED_DEFAULTS, "Solubility": SAVED_DEFAULTS})]),
    "space on Clear unchecks every assay": (
        ["Tab", "Tab", "Tab", "space", "Tab", "Return"], [True, document(set())]),
    # Return in the search goes to the first row it shows, which becomes current, so EGFR IC50
    # is saved on the way; Escape there clears the search and keeps the dialog open.
    "Return in the search reaches the row that space unchecks, Return in the list accepts": (
        ["type:her2", "Return", "space", "Return"],
        [True, document({"EGFR IC50"}, **{"HER2 IC50": SAVED_DEFAULTS})]),
    "Escape clears the search, Select all reached by Tab checks every assay": (
        ["type:solu", "Escape", "Tab", "Tab", "space", "Tab", "Tab", "Return"],
        [True, document({"EGFR IC50", "HER2 IC50", "LogD pH 7.4", "Solubility"},
                        **{"LogD pH 7.4": SAVED_DEFAULTS, "Solubility": SAVED_DEFAULTS})]),
    "Escape after editing rejects, and the edits are not saved": (
        ["Tab", "Tab", "Tab", "Tab", "type:EGFR", "Tab", "Tab", "space", "Escape"],
        [False, {**document({"EGFR IC50", "HER2 IC50"}), "EGFR IC50": {"alias": "pIC50 EGFR",
                                                                      "selected": True}}]),
}


@pytest.mark.parametrize("keys, expected", DISPLAY_SESSIONS.values(), ids=DISPLAY_SESSIONS.keys())
def test_keyboard_alone_completes_the_display_dialog(xdisplay, keys, expected):
    run = xdisplay.start(DISPLAY)
    xdisplay.wait_window("Tollvane Data")
    xdisplay.play(keys)
    status, out, err = run.finish()
    assert status == 0, err
    assert [json.loads(line) for line in out.splitlines()] == [expected]
