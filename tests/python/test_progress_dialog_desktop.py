"""The progress dialog in a real window on a virtual X server, cancelled by real input."""

import os
import pathlib

import pytest

import desktop

GERMAN = pathlib.Path(os.environ["TOLLVANE_WIDGETS_LIBRARY"]).parent / "translations" / "TollvaneWidgets_de.qm"

LOOP = """
    import TollvaneWidgets, time
    d = TollvaneWidgets.ProgressDialog()
    d.setMessage("Querying assays")
    d.show()
    deadline = time.monotonic() + 20
    while not d.cancelled() and time.monotonic() < deadline:
        d.tick()
        time.sleep(0.01)
    print("cancelled", d.cancelled())
"""


@pytest.mark.parametrize("action", ["escape", "space_on_focused_cancel", "cancel_click"])
def test_real_input_cancels_a_ticking_dialog(xdisplay, action):
    run = xdisplay.start(LOOP)
    window = xdisplay.wait_window("Query Progress")
    if action == "escape":
        xdisplay.key("Escape")
    elif action == "space_on_focused_cancel":
        xdisplay.key("space")
    else:
        # Cancel is the only visible button, at the right of the button box.
        _, _, width, height = xdisplay.geometry(window)
        xdisplay.click(window, width - 50, height - 20)
    status, out, err = run.finish()
    assert status == 0, err
    assert out.splitlines() == ["cancelled True"]


def test_dropping_the_last_reference_to_a_shown_dialog_closes_its_window(xdisplay):
    run = xdisplay.start("""
        import sys, TollvaneWidgets
        doomed = TollvaneWidgets.ProgressDialog()
        doomed.setWindowTitle("Doomed")
        doomed.show()
        doomed.tick()
        print("shown", flush=True)
        sys.stdin.readline()
        del doomed
        other = TollvaneWidgets.ProgressDialog()
        other.tick()
        print("dropped", flush=True)
        sys.stdin.readline()
    """)
    assert run.read_line() == "shown"
    xdisplay.wait_window("Doomed")
    run.send_line("drop")
    assert run.read_line() == "dropped"
    assert not xdisplay.has_window("Doomed")
    run.send_line("end")
    status, _, err = run.finish()
    assert status == 0, err


# A message of 417 characters, some 2,800 pixels of text, set before the dialog is shown or
# while it ticks (when it grows to the right from where it was placed).
LONG_MESSAGE = """
    import os, time, TollvaneWidgets
    message = ("Querying the assay results of library group 7, batch 12; " * 8)[:417]
    d = TollvaneWidgets.ProgressDialog()
    if os.environ["MESSAGE_SET"] == "before showing":
        d.setMessage(message)
    d.show()
    for _ in range(20):
        d.tick()
        time.sleep(0.01)
    if os.environ["MESSAGE_SET"] == "while ticking":
        d.setMessage(message)
    d.tick()
    print("shown", flush=True)
    deadline = time.monotonic() + 20
    while not d.cancelled() and time.monotonic() < deadline:
        d.tick()
        time.sleep(0.01)
    print("cancelled", d.cancelled())
"""

LONG_MESSAGE_CASES = {
    "set before showing": ("before showing", "1", False),
    "set while ticking": ("while ticking", "1", False),
    "set while ticking at scale factor 2": ("while ticking", "2", False),
    "set before showing in German": ("before showing", "1", True),
}


@pytest.mark.parametrize("message_set, scale, german", LONG_MESSAGE_CASES.values(), ids=LONG_MESSAGE_CASES.keys())
def test_long_message_keeps_the_window_and_cancel_on_a_1920_pixel_screen(message_set, scale, german):
    screen_width = 1920
    process, display = desktop.start_xvfb(f"{screen_width}x1080")
    env = {"MESSAGE_SET": message_set, "QT_SCALE_FACTOR": scale}
    if german:
        env.update(LANG="de_DE.UTF-8", LC_ALL="de_DE.UTF-8", TOLLVANE_HOST_TRANSLATIONS=str(GERMAN))
    try:
        run = display.start(LONG_MESSAGE, env=env)
        assert run.read_line() == "shown"
        window = display.wait_window("Abfragefortschritt" if german else "Query Progress")
        x, _, width, height = display.geometry(window)
        # Cancel is the only visible button, at the right of the button box.
        display.click(window, width - 50 * int(scale), height - 20 * int(scale))
        status, out, err = run.finish()
    finally:
        display.end_runs()
        process.terminate()
        process.wait(timeout=10)
    assert status == 0, err
    assert out.splitlines() == ["cancelled True"]
    assert 0 <= x and x + width <= screen_width
    assert width > 0.9 * screen_width, "the message widens the dialog to about the screen's width"
