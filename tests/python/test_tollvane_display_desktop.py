"""The display dialog in a real window on a virtual X server, worked with real key presses."""

import json
import os
import pathlib
import struct
import subprocess
import time

import pytest

import desktop

GERMAN = pathlib.Path(os.environ["TOLLVANE_WIDGETS_LIBRARY"]).parent / "translations" / "TollvaneWidgets_de.qm"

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
    # The first Escape clears the search, the second, in the empty search, closes the dialog.
    xdisplay.type("ic")
    xdisplay.key("Escape", "Escape")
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
    # Return in the search that shows no row stays there; in the list, it accepts.
    xdisplay.key("Return", "Tab", "Return")
    assert run.read_line() == "second document"
    xdisplay.wait_window("Tollvane Data")
    xdisplay.key("Escape")
    status, out, err = run.finish()
    assert status == 0, err
    assert json.loads(out) == [True, False, {"\u00df": {"selected": True}}]


# Return and Escape in the search are the search's: Return goes to the first row it shows (as a
# click, which saves the assay shown until then), Escape clears a search text and keeps the
# dialog and the current assay's edits. Return in the list or in an editor field accepts.
SEARCH_KEYS = {
    "Return in the search goes to the first shown row, where space checks it": (
        ["type:logd", "Return", "space", "Return"],
        [True, {"IC50": saved("pIC50"), "LogD": saved("")}]),
    "Escape clears the search and keeps the edits, which Return in the editor saves": (
        [*TO_DISPLAY_NAME, "type:Potency", *["shift+Tab"] * 4, "type:zz", "Escape", *TO_DISPLAY_NAME, "Return"],
        [True, {"IC50": saved("Potency"), "LogD": {"selected": False}}]),
}


@pytest.mark.parametrize("keys, expected", SEARCH_KEYS.values(), ids=SEARCH_KEYS.keys())
def test_return_and_escape_in_the_search_keep_the_dialog_open(xdisplay, keys, expected):
    run = xdisplay.start(SCRIPT)
    xdisplay.wait_window("Tollvane Data")
    xdisplay.play(keys)
    status, out, err = run.finish()
    assert status == 0, err
    assert [json.loads(line) for line in out.splitlines()] == [expected]


def single_precision(value):
    """The float nearest to `value`, as the dialog stores an uncertainty."""
    return struct.unpack("f", struct.pack("f", value))[0]


# A German user, in a German session with the German translation, or an American one, types into
# the uncertainty field of the current assay (five Tabs from the search field) and presses
# Return. A comma that groups no digits is the decimal point in both.
GERMAN_SESSION = {"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8", "TOLLVANE_HOST_TRANSLATIONS": str(GERMAN)}
ENGLISH_SESSION = {"LANG": "en_US.UTF-8", "LC_ALL": "en_US.UTF-8"}
UNCERTAINTY_TYPING = {
    "German: a comma as the decimal point": (GERMAN_SESSION, "0,5", 0.5),
    "German: a point as the decimal point": (GERMAN_SESSION, "0.5", 0.5),
    "German: a comma and an exponent": (GERMAN_SESSION, "1,5e-3", single_precision(1.5e-3)),
    "German: beyond a float's range, whose last digits are refused": (GERMAN_SESSION, "1e400", 1e4),
    "German: a comma after thousands is the decimal point": (GERMAN_SESSION, "1,000", 1),
    "English: a comma that groups no digits is the decimal point": (ENGLISH_SESSION, "0,5", 0.5),
    "English: a comma before one digit is the decimal point": (ENGLISH_SESSION, "1,5", 1.5),
    "English: a comma that groups thousands groups them": (ENGLISH_SESSION, "1,000", 1000),
}


@pytest.mark.parametrize("env, typed, stored", UNCERTAINTY_TYPING.values(), ids=UNCERTAINTY_TYPING.keys())
def test_user_gets_the_uncertainty_typed_in_their_locale(xdisplay, env, typed, stored):
    run = xdisplay.start(SCRIPT, env=env)
    xdisplay.wait_window("Tollvane-Daten" if env is GERMAN_SESSION else "Tollvane Data")
    xdisplay.key(*["Tab"] * 5)
    xdisplay.type(typed)
    xdisplay.key("Return")
    status, out, err = run.finish()
    assert status == 0, err
    [accepted, document] = json.loads(out)
    assert accepted
    assert document["IC50"]["default_uncertainty"] == stored


# The dialog on screens of several sizes and scale factors, with no panel: a dialog that would
# not fit is shrunk to the screen on its first show, one that fits keeps its 793 x 796 pixels.
SCREENS = {
    "1366x768 laptop at scale factor 1": ("1366x768", "1"),
    "1920x1200 screen at scale factor 2": ("1920x1200", "2"),
    "1280x1024 screen at scale factor 1.5": ("1280x1024", "1.5"),
    "1280x1024 screen at scale factor 1": ("1280x1024", "1"),
}


@pytest.mark.parametrize("screen, scale", SCREENS.values(), ids=SCREENS.keys())
def test_dialog_fits_its_screen_and_keeps_its_size_where_it_fits(screen, scale):
    process, display = desktop.start_xvfb(screen)
    try:
        run = display.start(SCRIPT, env={"QT_SCALE_FACTOR": scale})
        window = display.wait_window("Tollvane Data")
        x, y, width, height = display.geometry(window)
        display.key("Escape")
        status, _, err = run.finish()
        assert status == 0, err
    finally:
        display.end_runs()
        process.terminate()
        process.wait(timeout=10)
    screen_width, screen_height = map(int, screen.split("x"))
    # At a fractional scale factor, Qt rounds the screen's size in its own pixels, which may
    # give one pixel more on the screen.
    slack = 0 if float(scale).is_integer() else 1
    assert 0 <= x and x + width <= screen_width + slack and 0 <= y and y + height <= screen_height + slack
    wanted = (round(793 * float(scale)), round(796 * float(scale)))
    if wanted[0] <= screen_width and wanted[1] <= screen_height:
        assert (width, height) == wanted
    else:
        assert width == min(wanted[0], screen_width) and screen_height - slack <= height


MANY = """
    import json, TollvaneWidgets
    dialog = TollvaneWidgets.TollvaneDisplay()
    dialog.setDisplayData(json.dumps({f"Assay {number:03}": {} for number in range(300)}))
    accepted = dialog.run()
    print(json.dumps([accepted, json.loads(dialog.displayData())]))
"""


def below_the_search_field(window_png):
    """The pixels of a screenshot of the dialog under its search field, whose text cursor blinks."""
    return subprocess.run(["convert", str(window_png), "-crop", "+0+60", "+repage", "rgb:-"],
                          capture_output=True, check=True, timeout=20).stdout


def test_search_that_shows_the_current_row_again_gives_the_person_their_place_back(xdisplay, tmp_path):
    run = xdisplay.start(MANY)
    window = xdisplay.wait_window("Tollvane Data")
    # Into the list, End selects the last assay (which saves Assay 000, shown until then) and
    # scrolls to it; back in the search field, "1" hides it and BackSpace shows it again.
    xdisplay.key("Tab", "End", "shift+Tab")
    # The list as the person sees it once the dialog has repainted after the focus moved (a slow
    # build, or a loaded machine, takes a while): the same three times in a row.
    placed, same = None, 0
    for _ in range(50):
        xdisplay.screenshot(window, tmp_path / "placed.png")
        shown = below_the_search_field(tmp_path / "placed.png")
        same = same + 1 if shown == placed else 0
        placed = shown
        if same == 2:
            break
        time.sleep(0.1)
    xdisplay.type("1")
    xdisplay.key("BackSpace")
    # The list as it was: the same rows in view, Assay 299 selected at their foot (the dialog
    # repaints on its own time, so the screen is looked at until it has).
    for _ in range(50):
        xdisplay.screenshot(window, tmp_path / "back.png")
        if below_the_search_field(tmp_path / "back.png") == placed:
            break
    assert below_the_search_field(tmp_path / "back.png") == placed
    # Tab goes on from Assay 299: Up makes Assay 298 current (saving Assay 299) and space unchecks
    # it; Return saves it too.
    xdisplay.key("Tab", "Up", "space", "Return")
    status, out, err = run.finish()
    assert status == 0, err
    [accepted, document] = json.loads(out)
    assert accepted
    assert {name: value for name, value in document.items() if value != {"selected": True}} == {
        "Assay 000": saved(""), "Assay 298": saved("", selected=False), "Assay 299": saved("")}
