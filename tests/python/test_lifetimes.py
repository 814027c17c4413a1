"""Dialogs come and go with their Python objects: nothing leaks, nothing outlives its owner."""

import os
import subprocess
import sys
import textwrap

import pytest

from sanitizer import loaded_sanitizer_runtimes

CLASSES = ["ProgressDialog", "TollvaneDisplay", "TollvaneSelection"]

# Run in a host of its own, which answers every modal dialog at once, so that run() shows and
# hides the dialog without a person. Prints the growth of resident memory in bytes.
CHURN = """
    import gc, sys, TollvaneWidgets

    def resident():
        with open("/proc/self/statm") as statm:
            return int(statm.read().split()[1]) * 4096

    def progress():
        d = TollvaneWidgets.ProgressDialog()
        d.setMessage("Fetching")
        d.show()
        d.tick()
        d.hide()

    def display():
        d = TollvaneWidgets.TollvaneDisplay()
        d.setDisplayData('{"IC50": {"alias": "pIC50"}, "LogD": {"selected": false}}')
        d.run()
        d.displayData()

    def selection():
        d = TollvaneWidgets.TollvaneSelection()
        d.setAvailableItems({"Kinases": ["KP-001", "KP-002"], "Fragments": []})
        d.run()
        d.selectedItems()

    cycle = {"ProgressDialog": progress, "TollvaneDisplay": display, "TollvaneSelection": selection}[sys.argv[1]]
    for _ in range(300):
        cycle()
    gc.collect()
    before = resident()
    for _ in range(int(sys.argv[2])):
        cycle()
    gc.collect()
    print(resident() - before)
"""


@pytest.mark.skipif(bool(loaded_sanitizer_runtimes()),
                    reason="AddressSanitizer holds freed memory in quarantine; LeakSanitizer checks leaks instead")
@pytest.mark.parametrize("name", CLASSES)
def test_showing_and_dropping_ten_thousand_dialogs_grows_memory_by_less_than_2_mb(name):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", TOLLVANE_HOST_DISMISS_MODAL="reject")
    result = subprocess.run([sys.executable, "-c", textwrap.dedent(CHURN), name, "10000"], env=env,
                            capture_output=True, text=True, timeout=600)
    assert result.returncode == 0, result.stderr
    assert int(result.stdout) < 2 * 1024 * 1024

# That delete() and then dropping the last reference destroys the C++ dialog (not only its
# Python wrapper) is checked where the dialog can be seen: tests/cpp/test_bindings.cpp.
