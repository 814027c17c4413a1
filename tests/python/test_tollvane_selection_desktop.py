"""The selection dialog in a real window on a virtual X server, worked with real key presses."""

import json

import pytest

# Refused calls come first: had one of them added its group, the group would sort first and
# take the place of "Gruppe Ä" under the keys below.
SCRIPT = """
    import json, TollvaneWidgets
    dialog = TollvaneWidgets.TollvaneSelection()
    for bad in ({"A bad": "x"}, {"A bad": ["x", 1]}, {1: ["x"]}, ["A bad"]):
        try:
            dialog.setAvailableItems(bad)
        except TypeError:
            pass
        else:
            print("accepted", bad)
    dialog.setAvailableItems({"Kinase panel": ["KP-001", "KP-002"],
                              "Gruppe \\u00c4": ("\\u00e9-1", "\\u65e5\\u672c-2")})
    print(json.dumps([dialog.run(), dialog.selectedItems(), dialog.aggregationMode()]))
"""

# The tree has the focus when the dialog opens, on its first row: the group "Gruppe Ä", then
# its libraries "é-1" and "日本-2", then "Kinase panel" with "KP-001" and "KP-002".
CASES = {
    "space on a library enables OK and Return accepts": (
        ["Down", "space", "Return"], [True, ["\u00e9-1"], "compound"]),
    "space on a group checks all its libraries": (
        ["space", "Return"], [True, ["\u00e9-1", "\u65e5\u672c-2"], "compound"]),
    "libraries of two groups are listed in tree order": (
        ["Down", "Down", "space", "Down", "Down", "space", "Return"],
        [True, ["\u65e5\u672c-2", "KP-001"], "compound"]),
    "Batch chosen from the keyboard": (
        ["Down", "space", "Tab", "Right", "Return"], [True, ["\u00e9-1"], "batch"]),
    "Escape rejects and the choice stays readable": (
        ["Down", "space", "Escape"], [False, ["\u00e9-1"], "compound"]),
    "Return with nothing checked does not accept": (
        ["Return", "Escape"], [False, [], "compound"]),
}


@pytest.mark.parametrize("keys, expected", CASES.values(), ids=CASES.keys())
def test_real_keys_check_libraries_and_close_the_dialog(xdisplay, keys, expected):
    run = xdisplay.start(SCRIPT)
    xdisplay.wait_window("Select Tollvane Libraries")
    xdisplay.key(*keys)
    status, out, err = run.finish()
    assert status == 0, err
    assert [json.loads(line) for line in out.splitlines()] == [expected]
