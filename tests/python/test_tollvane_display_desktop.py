"""The display dialog in a real window on a virtual X server, worked with real key presses."""

import json

import pytest

SCRIPT = """
    import json, TollvaneWidgets
    dialog = TollvaneWidgets.TollvaneDisplay()
    dialog.setDisplayData(json.dumps({"IC50": {"alias": "pIC50", "note": "x"}, "LogD": {"selected": False}}))
    accepted = dialog.run()
    print(json.dumps([accepted, json.loads(dialog.displayData())]))
"""

UNSAVED = {"alias": "pIC50", "note": "x", "selected": True}


def saved(alias, selected=True):
    return {"alias": alias, "default_uncertainty": 0, "factor": False, "include_count": False,
            "include_values": False, "selected": selected}


# The search field has the focus when the dialog opens; four Tabs (list, Select all, Clear) reach
# the display name field of IC50, the current assay, and select its text.
TO_DISPLAY_NAME = ["Tab"] * 4

CASES = {
    "Return accepts with the current assay's edits": (
        TO_DISPLAY_NAME, "Potency", ["Return"],
        [True, {"IC50": saved("Potency"), "LogD": {"selected": False}}]),
    "Escape rejects without the current assay's edits": (
        TO_DISPLAY_NAME, "Potency", ["Escape"],
        [False, {"IC50": UNSAVED, "LogD": {"selected": False}}]),
    "space checks a row reached by the arrow keys, which makes it current": (
        ["Tab", "Down", "Down", "space"], "", ["Return"],
        [True, {"IC50": saved("pIC50"), "LogD": saved("")}]),
}


@pytest.mark.parametrize("keys, text, closing, expected", CASES.values(), ids=CASES.keys())
def test_real_keys_edit_the_document_and_close_the_dialog(xdisplay, keys, text, closing, expected):
    run = xdisplay.start(SCRIPT)
    xdisplay.wait_window("Tollvane Data")
    xdisplay.key(*keys)
    if text:
        xdisplay.type(text)
    xdisplay.key(*closing)
    status, out, err = run.finish()
    assert status == 0, err
    assert [json.loads(line) for line in out.splitlines()] == [expected]
    assert "Showing: " in err, "the debug message of the show"


def test_search_hiding_the_current_row_neither_saves_nor_switches(xdisplay):
    run = xdisplay.start(SCRIPT)
    xdisplay.wait_window("Tollvane Data")
    # Down, Down in the list makes LogD the current row, selected and shown, which saves IC50;
    # then LogD's display name is edited and the search field reached again.
    xdisplay.key("Tab", "Down", "Down", "Tab", "Tab", "Tab")
    xdisplay.type("LogD col")
    xdisplay.key(*["shift+Tab"] * 4)
    # "ic" hides LogD. Had the list moved to IC50, LogD's edit would have been saved on the way.
    xdisplay.type("ic")
    xdisplay.key("Escape")
    status, out, err = run.finish()
    assert status == 0, err
    assert [json.loads(line) for line in out.splitlines()] == [
        [False, {"IC50": saved("pIC50"), "LogD": {"selected": False}}]]


def test_new_document_after_a_search_that_hid_every_row_keeps_the_host_alive(xdisplay):
    # The search still hides every row when the second document arrives, so no assay is current
    # at its show; json.dumps writes the name as "\u00df".
    run = xdisplay.start("""
        import json, TollvaneWidgets
        dialog = TollvaneWidgets.TollvaneDisplay()
        dialog.setDisplayData(json.dumps({"IC50": {}}))
        first = dialog.run()
        dialog.setDisplayData(json.dumps({"\\u00df": {}}))
        print("second document", flush=True)
        second = dialog.run()
        print(json.dumps([first, second, json.loads(dialog.displayData())]))
    """)
    xdisplay.wait_window("Tollvane Data")
    xdisplay.type("zzz")
    xdisplay.key("Return")
    assert run.read_line() == "second document"
    xdisplay.wait_window("Tollvane Data")
    xdisplay.key("Escape")
    status, out, err = run.finish()
    assert status == 0, err
    assert json.loads(out) == [True, False, {"\u00df": {"selected": True}}]
