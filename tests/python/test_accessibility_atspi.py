"""What a screen reader says of the three dialogs: their accessible trees, read over AT-SPI from a
process of its own as a screen reader reads them, while the host shows each dialog on a virtual X
server with Qt's accessibility on. What it hears must match what a person sees: every input is
named with the words of the label beside it, in the original texts and in a German session.

The host and the reader share a D-Bus session of their own, in which the AT-SPI bus starts when
first asked for (Debian's dbus-daemon and at-spi2-core). The reader is scripts/accessible_tree.py
in Debian's own Python, which has PyGObject and AT-SPI's introspection data (python3-gi,
gir1.2-atspi-2.0); the project's virtual environment has neither.
"""

import json
import os
import pathlib
import select
import shutil
import subprocess
import tempfile
import xml.etree.ElementTree as ElementTree
from typing import NamedTuple

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
READER = ROOT / "scripts" / "accessible_tree.py"
READER_PYTHON = pathlib.Path("/usr/bin/python3")
GERMAN = pathlib.Path(os.environ["TOLLVANE_WIDGETS_LIBRARY"]).parent / "translations" / "TollvaneWidgets_de.qm"
GERMAN_SOURCE = ROOT / "translations" / "TollvaneWidgets_de.ts"

# The roles of what a person can type into, choose or press.
INPUT_ROLES = {"text", "password text", "list", "tree", "tree table", "table", "button", "toggle button",
               "check box", "radio button", "combo box", "spin button", "slider"}


def unavailable(reason):
    """Skips where AT-SPI cannot run here; CI has what it needs (scripts/debian-packages.txt), so
    there it fails instead."""
    if os.environ.get("CI", "").lower() in ("1", "true", "yes"):
        pytest.fail(f"{reason}: CI reads the dialogs over AT-SPI", pytrace=False)
    pytest.skip(reason)


def reader_env(session):
    # No DISPLAY: the reader finds the AT-SPI bus through the session bus alone.
    return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": os.environ.get("HOME", "/"),
            "LANG": "C.UTF-8", **session}


@pytest.fixture(scope="module")
def session_bus():
    """A D-Bus session of its own, as a desktop session has: yields the variables that put a
    program in it. Its AT-SPI bus starts when first asked for, and lives in a runtime folder of
    the session's own, apart from any other session on this machine."""
    if shutil.which("dbus-run-session") is None:
        unavailable("no dbus-run-session (Debian's dbus-daemon) to start a D-Bus session")
    if not os.access(READER_PYTHON, os.X_OK):
        unavailable(f"no {READER_PYTHON} to read AT-SPI with (Debian's python3, python3-gi, gir1.2-atspi-2.0)")
    with tempfile.TemporaryDirectory(prefix="tollvane-atspi-") as runtime, \
            tempfile.TemporaryFile("w+") as log:
        # Nothing of this session may reach the shared X server: AT-SPI's bus launcher would leave
        # its address on the screen's root window for every later program on it.
        env = {name: value for name, value in os.environ.items()
               if name not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS")}
        env["XDG_RUNTIME_DIR"] = runtime
        # The session lasts as long as its one program, which ends when its input is closed.
        bus = subprocess.Popen(["dbus-run-session", "--", "sh", "-c", 'echo "$DBUS_SESSION_BUS_ADDRESS"; exec cat'],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log, env=env, text=True)
        try:
            ready, _, _ = select.select([bus.stdout], [], [], 20)
            address = bus.stdout.readline().strip() if ready else ""
            if not address:
                log.seek(0)
                unavailable(f"no D-Bus session started: {log.read().strip()}")
            session = {"DBUS_SESSION_BUS_ADDRESS": address, "XDG_RUNTIME_DIR": runtime}
            check = subprocess.run([str(READER_PYTHON), "-I", str(READER), "--check"], env=reader_env(session),
                                   capture_output=True, text=True, timeout=60)
            if check.returncode != 0:
                unavailable(check.stderr.strip() or f"the AT-SPI check ended with status {check.returncode}")
            yield session
        finally:
            bus.stdin.close()
            bus.stdout.close()
            bus.wait(timeout=20)


LANGUAGES = {
    "original": {},
    "german": {"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8", "TOLLVANE_HOST_TRANSLATIONS": str(GERMAN)},
}


class Dialog(NamedTuple):
    context: str  # of the dialog's texts in the translation files
    script: str  # shows the dialog until Escape closes it, then prints `printed`
    title: str
    parts: list  # (role, name) entries that the tree must hold, besides the dialog itself
    printed: list
    qt_buttons: list  # the button box's, whose captions are Qt's own texts


# The names are the module's texts as written; a German session hears their German translations.
# The OK and Cancel buttons are heard in the original language only: their German is Qt's.
DIALOGS = {
    "display": Dialog("TollvaneDisplay", """
        import json, TollvaneWidgets
        dialog = TollvaneWidgets.TollvaneDisplay()
        dialog.setDisplayData(json.dumps({"IC50": {"alias": "pIC50"}, "LogD": {"selected": False}}))
        print(dialog.run())
    """, "Tollvane Data", [
        ("label", "Available assays"),
        ("text", "Search available assays"),
        ("list", "Available assays"),
        ("button", "Select all"),
        ("button", "Clear"),
        ("panel", "Details:"),
        ("label", "Display name:"),
        ("text", "Display name"),
        ("label", "Default uncertainty:"),
        ("text", "Default uncertainty"),
        ("label", "Assay name:"),
        ("check box", "Display count (n) of all individual values in separate column"),
        ("check box", "Display all individual values in separate column"),
        ("panel", "Aggregation"),
        ("radio button", "Arithmetic mean"),
        ("radio button", "Geometric mean"),
    ], ["False"], [("button", "OK"), ("button", "Cancel")]),
    "selection": Dialog("TollvaneSelection", """
        import TollvaneWidgets
        dialog = TollvaneWidgets.TollvaneSelection()
        dialog.setAvailableItems({"Kinases": ["KP-001", "KP-002"], "Proteases": ["PR-1"]})
        print(dialog.run())
    """, "Select Tollvane Libraries", [
        ("label", "Libraries:"),
        ("tree", "Libraries"),
        ("panel", "Aggregation"),
        ("radio button", "Compound"),
        ("radio button", "Batch"),
    ], ["False"], [("button", "OK"), ("button", "Cancel")]),
    # A message of 40 characters or more is shown without dots, so the label reads the same on
    # every tick.
    "progress": Dialog("ProgressDialog", """
        import TollvaneWidgets, time
        dialog = TollvaneWidgets.ProgressDialog()
        dialog.setMessage("Querying the assays of every chosen library")
        dialog.show()
        deadline = time.monotonic() + 60
        while not dialog.cancelled() and time.monotonic() < deadline:
            dialog.tick()
            time.sleep(0.02)
        print(dialog.cancelled())
    """, "Query Progress", [], ["True"], [("button", "Cancel")]),
}


def nodes(tree):
    yield tree
    for child in tree["children"]:
        yield from nodes(child)


def shown(tree):
    """The nodes that a person sees: AT-SPI's showing state (a hidden button is only listed)."""
    return [node for node in nodes(tree) if "showing" in node["states"]]


@pytest.fixture(scope="module")
def german():
    """The finished German translations of the dialogs' texts, keyed (context, original)."""
    texts = {}
    for context in ElementTree.parse(GERMAN_SOURCE).getroot().iter("context"):
        for message in context.iter("message"):
            translation = message.find("translation")
            if translation.get("type") not in ("unfinished", "obsolete", "vanished") and translation.text:
                texts[context.findtext("name"), message.findtext("source")] = translation.text
    return texts


def in_language(language, german, context, text):
    """A text of the module as a session in `language` shows it."""
    if language == "original":
        return text
    assert (context, text) in german, f"no finished German translation of {text!r}"
    return german[context, text]


@pytest.fixture(scope="module")
def heard(session_bus, _xserver, german):
    """The tree of a dialog, read over AT-SPI while the host shows it: heard(dialog, language) is
    the dialog's node. Each is read once for the tests of this module, so this uses the session's
    X server itself rather than a test's xdisplay."""
    trees = {}

    def read(dialog, language):
        if (dialog, language) in trees:
            return trees[dialog, language]
        shows = DIALOGS[dialog]
        title = in_language(language, german, shows.context, shows.title)
        env = dict(session_bus, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **LANGUAGES[language])
        env.pop("XDG_RUNTIME_DIR")
        run = _xserver.start(shows.script, env=env)
        try:
            _xserver.wait_window(title)
            result = subprocess.run(
                [str(READER_PYTHON), "-I", str(READER), str(run.process.pid), "--window", title, "--timeout", "30"],
                env=reader_env(session_bus), capture_output=True, text=True, timeout=90)
            assert result.returncode == 0, result.stderr
            _xserver.key("Escape")
            status, out, err = run.finish()
            assert status == 0, err
            assert out.splitlines() == shows.printed
        finally:
            _xserver.end_runs()
        windows = [node for node in json.loads(result.stdout)["children"]
                   if node["role"] == "dialog" and node["name"] == title]
        assert len(windows) == 1, f"no one dialog named {title!r} in {result.stdout}"
        trees[dialog, language] = windows[0]
        return windows[0]

    return read


CASES = [pytest.param(dialog, language, id=f"{dialog}-{language}") for dialog in DIALOGS for language in LANGUAGES]


@pytest.mark.parametrize("dialog, language", CASES)
def test_screen_reader_hears_each_part_of_the_dialog_by_its_shown_text(heard, german, dialog, language):
    shows = DIALOGS[dialog]
    expected = [(role, in_language(language, german, shows.context, name))
                for role, name in [("dialog", shows.title), *shows.parts]]
    if language == "original":
        expected += shows.qt_buttons
    window = heard(dialog, language)
    entries = [(node["role"], node["name"]) for node in shown(window)]
    missing = [entry for entry in expected if entry not in entries]
    assert not missing, f"not heard: {missing}\nheard: {entries}"


# How many inputs have a label beside them: the search field, the display name and the default
# uncertainty; the library tree. (The progress dialog's label is its message.)
LABELLED_INPUTS = {"display": 3, "selection": 1, "progress": 0}


def label_words(text):
    """A label's text as its input's name must contain it: without the colon that ends it, in
    any case."""
    return text.strip().removesuffix(":").strip().casefold()


@pytest.mark.parametrize("dialog, language", CASES)
def test_every_input_is_named_with_the_words_of_its_visible_label(heard, dialog, language):
    seen = shown(heard(dialog, language))
    inputs = [node for node in seen if node["role"] in INPUT_ROLES]
    assert inputs, "no input heard"
    names = [(node["role"], node["name"]) for node in inputs]
    assert all(name for _, name in names), f"an input without a name: {names}"
    assert len(set(names)) == len(names), f"two inputs heard alike: {names}"

    # A label names its input both ways: the input is labelled by it, and it is the label for the
    # input. Group boxes also label what they hold; only the labels beside an input count here.
    labelled = set()
    for node in inputs:
        labelled |= {(label["name"], node["role"], node["name"]) for label in node["labelled_by"]
                     if label["role"] == "label"}
    for node in seen:
        if node["role"] == "label":
            labelled |= {(node["name"], target["role"], target["name"]) for target in node["label_for"]
                         if target["role"] in INPUT_ROLES}
    assert len(labelled) == LABELLED_INPUTS[dialog], f"inputs with a label beside them: {labelled}"
    wrong = [(label, role, name) for label, role, name in labelled
             if label_words(label) not in name.casefold()]
    assert not wrong, f"inputs whose names lack their labels' words (label, role, name): {wrong}"


CHECKED_BY_KEYS = """
    import TollvaneWidgets
    dialog = TollvaneWidgets.TollvaneSelection()
    dialog.setAvailableItems({"Kinases": ["KP-001", "KP-002"], "Proteases": ["PR-1"], "Transporters": ["TR-1"]})
    print(dialog.run(), dialog.selectedItems())
"""

# The rows once the person has checked KP-001 and PR-1: what the box of each shows.
ROW_STATES = {"Kinases": "partly checked", "KP-001": "checked", "KP-002": "unchecked", "Proteases": "checked",
              "PR-1": "checked", "Transporters": "unchecked", "TR-1": "unchecked"}


def test_screen_reader_hears_each_rows_check_box_as_it_shows(session_bus, _xserver):
    env = dict(session_bus, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.pop("XDG_RUNTIME_DIR")
    run = _xserver.start(CHECKED_BY_KEYS, env=env)
    try:
        _xserver.wait_window("Select Tollvane Libraries")
        # The tree has the focus on its first row: Down moves to the next, space checks its box as
        # a click does.
        _xserver.key("Down", "space", "Down", "Down", "Down", "space")
        result = subprocess.run(
            [str(READER_PYTHON), "-I", str(READER), str(run.process.pid), "--window", "Select Tollvane Libraries"],
            env=reader_env(session_bus), capture_output=True, text=True, timeout=90)
        assert result.returncode == 0, result.stderr
        _xserver.key("Escape")
        status, out, err = run.finish()
        assert status == 0, err
        assert out.splitlines() == ["False ['KP-001', 'PR-1']"]
    finally:
        _xserver.end_runs()
    tree = json.loads(result.stdout)
    heard = {node["name"]: set(node["states"]) for node in nodes(tree)
             if node["name"] in ROW_STATES and node["role"] != "label"}
    assert set(heard) == set(ROW_STATES), heard
    # Qt's bridge tells a box that can be checked where it tells it of its own radio buttons.
    [compound] = [node for node in nodes(tree) if node["role"] == "radio button" and node["name"] == "Compound"]
    checkable_told = "checkable" in compound["states"]
    wrong = {}
    for name, shows in ROW_STATES.items():
        states = heard[name]
        told = ("checked" if "checked" in states else "partly checked" if "indeterminate" in states
                else "unchecked")
        if told != shows or ("checked" in states and "indeterminate" in states) or \
                (checkable_told and "checkable" not in states):
            wrong[name] = sorted(states)
    assert not wrong, f"rows heard otherwise than their boxes show ({ROW_STATES}): {wrong}"
