"""Renders each dialog, filled with the data of examples/demo.py, on a virtual X server and
saves it as a PNG: `make screenshots` writes docs/images/{selection,progress,display}.png.

The host to run is $TOLLVANE_HOST (the Makefile sets it to the build's tollvane-host).
"""

import pathlib
import sys
import time

import desktop

ROOT = pathlib.Path(__file__).resolve().parents[1]

# Time for a freshly mapped or changed window to paint before it is photographed.
PAINT_DELAY = 0.5

# Each script imports the demo's data, shows one dialog and keeps it open until it reads a line.
PRELUDE = f"""
    import json, sys
    sys.path.insert(0, {str(ROOT / "examples")!r})
    import TollvaneWidgets
    from demo import ASSAYS, LIBRARIES, PREVIOUS_SETTINGS
"""

SELECTION = PRELUDE + """
    dialog = TollvaneWidgets.TollvaneSelection()
    dialog.setAvailableItems(LIBRARIES)
    dialog.run()
"""

PROGRESS = PRELUDE + """
    import select
    dialog = TollvaneWidgets.ProgressDialog()
    dialog.setWindowTitle("Querying Tollvane")
    dialog.setMessage("Fetching GP-103 Serotonin 5-HT2A (3 of 6)")
    dialog.show()
    # Ticks keep the window painted; a message longer than the dots' limit shows unchanged.
    while not select.select([sys.stdin], [], [], 0.02)[0]:
        dialog.tick()
"""

# The display dialog with the assays of two groups, as the demo's query finds them, and one
# assay whose name is too long for the details' label. It sorts last but one: the names sort
# as Qt compares strings, so "hERG patch clamp IC50" comes after every capital.
LONG_NAME = ("Thermodynamic solubility in fasted-state simulated intestinal fluid, "
             "24 h shake-flask at 37 degrees, pH 6.5")
DISPLAY = PRELUDE + f"""
    assays = {{name: dict(PREVIOUS_SETTINGS.get(name, {{}}))
              for group in ("ADME", "Ion channels") for name in ASSAYS[group]}}
    assays[{LONG_NAME!r}] = {{"alias": "FaSSIF solubility", "default_uncertainty": 2.5,
                             "include_values": True, "factor": True}}
    dialog = TollvaneWidgets.TollvaneDisplay()
    dialog.setDisplayData(json.dumps(assays))
    dialog.run()
"""


def shoot(display, window, path):
    time.sleep(PAINT_DELAY)
    # -strip leaves out the PNG's time stamps, so that an unchanged dialog gives the same file.
    display.run_tool("import", "-window", window, "-strip", str(path))


def main(out_dir):
    out_dir.mkdir(parents=True, exist_ok=True)
    xvfb, display = desktop.start_xvfb()
    runs = []
    try:
        # The tree has the focus on its first group, ADME: space checks it and all its
        # libraries, then three libraries of "Fragment screens"; Home scrolls back to the top
        # and Tab, Right choose Batch.
        run = display.start(SELECTION)
        runs.append(run)
        window = display.wait_window("Select Tollvane Libraries")
        display.key("space", *["Down"] * 8, "space", "Down", "space", "Down", "space",
                    "Home", "Tab", "Right")
        shoot(display, window, out_dir / "selection.png")
        display.key("Escape")

        run = display.start(PROGRESS)
        runs.append(run)
        window = display.wait_window("Querying Tollvane")
        shoot(display, window, out_dir / "progress.png")
        run.send_line("done")

        # The search field has the focus; Tab reaches the list, End and Up make the long-named
        # assay current and show it in the details.
        run = display.start(DISPLAY)
        runs.append(run)
        window = display.wait_window("Tollvane Data")
        display.key("Tab", "End", "Up")
        shoot(display, window, out_dir / "display.png")
        display.key("Escape")

        for run in runs:
            status, _, err = run.finish()
            if status != 0:
                sys.stderr.write(err)
                return status
    finally:
        for run in runs:
            if run.process.poll() is None:
                run.process.kill()
        xvfb.terminate()
        xvfb.wait(timeout=10)
    for name in ("selection", "progress", "display"):
        print(out_dir / f"{name}.png")
    return 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
