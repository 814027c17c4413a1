"""The host's TOLLVANE_HOST_DISMISS_MODAL switch: accept or reject answers every modal dialog,
any other value ends the host before the script runs."""

import os
import subprocess
import sys

import pytest

SCRIPT = """
import TollvaneWidgets
dialog = TollvaneWidgets.TollvaneSelection()
dialog.setAvailableItems({"GPCR": ["GP-101"]})
print("run", dialog.run())
"""


def run_host(dismiss):
    env = dict(os.environ, TOLLVANE_HOST_DISMISS_MODAL=dismiss, QT_QPA_PLATFORM="offscreen")
    return subprocess.run([sys.executable, "-c", SCRIPT], env=env, capture_output=True, text=True,
                          timeout=60)


@pytest.mark.parametrize(("dismiss", "printed"), [("accept", "run True"), ("reject", "run False")])
def test_host_answers_every_modal_dialog(dismiss, printed):
    result = run_host(dismiss)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == [printed]


@pytest.mark.parametrize("dismiss", ["acept", "Accept", "yes", " reject"])
def test_host_refuses_an_unknown_answer(dismiss):
    result = run_host(dismiss)
    assert result.returncode == 2
    assert (f'tollvane-host: TOLLVANE_HOST_DISMISS_MODAL is "{dismiss}"; it must be accept or reject\n'
            in result.stderr)
    assert result.stdout == ""
