"""Each dialog on small screens, framed by a window manager: the whole window, its title bar and
border included, lies on the screen, and so do the buttons a person needs (OK, Cancel, Select all,
Clear and the choice of the mean), read over AT-SPI as a screen reader finds them. Screens of
1024x768 and 1024x600 pixels at scale factors 1 and 2 (at 2 the dialogs have 512x300 pixels of
their own), in the original texts and in a German session."""

import json
import os
import pathlib
import subprocess

import pytest
from test_accessibility_atspi import READER, READER_PYTHON, reader_env, session_bus  # noqa: F401

import desktop

GERMAN = pathlib.Path(os.environ["TOLLVANE_WIDGETS_LIBRARY"]).parent / "translations" / "TollvaneWidgets_de.qm"

SCREENS = {
    "1024x768 at scale factor 1": ("1024x768", "1"),
    "1024x600 at scale factor 1": ("1024x600", "1"),
    "1024x768 at scale factor 2": ("1024x768", "2"),
    "1024x600 at scale factor 2": ("1024x600", "2"),
}

LANGUAGES = {
    "original": {},
    "german": {"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8", "TOLLVANE_HOST_TRANSLATIONS": str(GERMAN)},
}

DISPLAY = """
    import json, TollvaneWidgets
    dialog = TollvaneWidgets.TollvaneDisplay()
    dialog.setDisplayData(json.dumps({f"Assay {number:02}": {} for number in range(40)}))
    accepted = dialog.run()
    print(json.dumps([accepted, json.loads(dialog.displayData())["Assay 00"]]))
"""

SELECTION = """
    import TollvaneWidgets
    dialog = TollvaneWidgets.TollvaneSelection()
    dialog.setAvailableItems({f"Group {group}": [f"Library {group}.{n}" for n in range(8)] for group in range(6)})
    print(dialog.run())
"""

PROGRESS = """
    import TollvaneWidgets, time
    dialog = TollvaneWidgets.ProgressDialog()
    dialog.setMessage("Querying the assays")
    dialog.show()
    deadline = time.monotonic() + 60
    while not dialog.cancelled() and time.monotonic() < deadline:
        dialog.tick()
        time.sleep(0.02)
    print(dialog.cancelled())
"""

# The titles, and the buttons that must be on the screen (role, name), as each language shows them;
# the button box's OK and Cancel are Qt's own texts ("Abbrechen" in German).
DIALOGS = {
    "display": (DISPLAY, {"original": "Tollvane Data", "german": "Tollvane-Daten"}, {
        "original": [("button", "Select all"), ("button", "Clear"), ("button", "OK"), ("button", "Cancel")],
        "german": [("button", "Alle auswählen"), ("button", "Aufheben"), ("button", "OK"), ("button", "Abbrechen")],
    }),
    "selection": (SELECTION, {"original": "Select Tollvane Libraries", "german": "Tollvane-Bibliotheken auswählen"}, {
        "original": [("button", "OK"), ("button", "Cancel")],
        "german": [("button", "OK"), ("button", "Abbrechen")],
    }),
    "progress": (PROGRESS, {"original": "Query Progress", "german": "Abfragefortschritt"}, {
        "original": [("button", "Cancel")],
        "german": [("button", "Abbrechen")],
    }),
}

MEANS = {"original": ("Arithmetic mean", "Geometric mean"), "german": ("Arithmetisches Mittel", "Geometrisches Mittel")}


@pytest.fixture
def framed_screen(request):
    """A virtual X server of the case's screen size ("1024x600") with a window manager that frames
    windows."""
    process, display = desktop.start_xvfb(request.param)
    try:
        manager = desktop.start_window_manager(display)
        try:
            yield display
        finally:
            display.end_runs()
            manager.terminate()
            manager.wait(timeout=10)
    finally:
        process.terminate()
        process.wait(timeout=10)


def nodes(tree):
    yield tree
    for child in tree["children"]:
        yield from nodes(child)


def within(inner, outer):
    x, y, width, height = inner
    left, top, outer_width, outer_height = outer
    return left <= x and top <= y and x + width <= left + outer_width and y + height <= top + outer_height


def read_tree(display, session, run, title):
    result = subprocess.run([str(READER_PYTHON), "-I", str(READER), str(run.process.pid), "--window", title],
                            env=reader_env(session), capture_output=True, text=True, timeout=90)
    assert result.returncode == 0, result.stderr
    [window] = [node for node in json.loads(result.stdout)["children"] if node["name"] == title]
    return window


def screen_cases():
    for dialog in DIALOGS:
        for screen_id, (screen, scale) in SCREENS.items():
            for language in LANGUAGES:
                yield pytest.param(screen, screen, scale, dialog, language, id=f"{dialog}-{screen_id}-{language}")


@pytest.mark.parametrize("framed_screen, screen_size, scale, dialog, language", screen_cases(),
                         indirect=["framed_screen"])
def test_whole_frame_and_the_buttons_are_on_the_screen(framed_screen, session_bus, screen_size, scale,  # noqa: F811
                                                      dialog, language):
    display = framed_screen
    script, titles, buttons = DIALOGS[dialog]
    title = titles[language]
    env = dict(session_bus, QT_SCALE_FACTOR=scale, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **LANGUAGES[language])
    env.pop("XDG_RUNTIME_DIR")
    run = display.start(script, env=env)
    window = display.wait_window(title)
    screen_width, screen_height = (int(size) for size in screen_size.split("x"))
    frame = desktop.framed_geometry(display, window)
    screen = (0, 0, screen_width, screen_height)
    assert within(frame, screen), f"the framed window {frame} reaches past the screen {screen}"

    if dialog == "display":
        # Eight Tabs from the search field reach the checked mean (past the list, Select all,
        # Clear, the two fields and the two check boxes), which the details scroll to.
        display.key(*["Tab"] * 8)
    tree = read_tree(display, session_bus, run, title)
    heard = {(node["role"], node["name"]): node for node in nodes(tree) if "showing" in node["states"]}
    wanted = list(buttons[language])
    if dialog == "display":
        wanted += [("radio button", MEANS[language][0])]
    for entry in wanted:
        assert entry in heard, f"{entry} is not shown; shown: {sorted(heard)}"
        assert within(heard[entry]["extents"], screen), f"{entry} at {heard[entry]['extents']} is off the screen"
        assert within(heard[entry]["extents"], tree["extents"]), f"{entry} lies outside its window"

    if dialog == "display":
        # Down chooses the geometric mean, Return accepts it: the choice is there to be made.
        display.key("Down", "Return")
    else:
        display.key("Escape")
    status, out, err = run.finish()
    assert status == 0, err
    if dialog == "display":
        accepted, assay = json.loads(out)
        assert accepted and assay["factor"] is True
