"""The progress dialog in a real window on a virtual X server, cancelled by real input."""

import pytest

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
