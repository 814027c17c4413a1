"""Plays the user of examples/demo.py on a virtual X server: real key presses through xdotool,
one screenshot per dialog. Prints what the demo printed and where the screenshots are."""

import pathlib
import sys
import time

import desktop

ROOT = pathlib.Path(__file__).resolve().parents[1]

# Time for a freshly mapped window to paint before it is photographed.
PAINT_DELAY = 0.5


def play(display, out_dir):
    """Plays the demo on `display` (a desktop.Display); returns its status, what it printed on
    stdout and stderr, and the screenshots' paths."""
    out_dir.mkdir(parents=True, exist_ok=True)
    run = display.start_host(str(ROOT / "examples" / "demo.py"))
    shots = []

    def shoot(window, name):
        time.sleep(PAINT_DELAY)
        path = out_dir / f"{name}.png"
        display.screenshot(window, path)
        shots.append(path)

    try:
        # Library selection: the tree has the focus on its first group (ADME); Space checks it
        # and so all its libraries, then the first library of the next group, then the whole
        # group "Kinase panels", 16 rows further down.
        window = display.wait_window("Select Tollvane Libraries")
        display.key("space", *["Down"] * 8, "space", *["Down"] * 16, "space")
        shoot(window, "selection")
        display.key("Return")

        window = display.wait_window("Querying Tollvane")
        shoot(window, "progress")

        # Assay display: the search field has the focus, where Return moves to the first assay of
        # the list; there Return accepts the dialog.
        window = display.wait_window("Tollvane Data", timeout=60)
        shoot(window, "display")
        display.key("Return", "Return")

        status, out, err = run.finish(timeout=60)
    except Exception:
        run.process.kill()
        out, err = run.process.communicate()
        print(out, err, sep="\n", file=sys.stderr)
        raise
    return status, out, err, shots


def main(out_dir):
    xvfb, display = desktop.start_xvfb()
    try:
        status, out, err, shots = play(display, out_dir)
    finally:
        xvfb.terminate()
        xvfb.wait(timeout=10)
    sys.stdout.write(out)
    if status != 0:
        sys.stderr.write(err)
        return status
    print("\nscreenshots of the dialogs:")
    for path in shots:
        print(f"  {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
