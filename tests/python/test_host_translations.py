"""The host installs the translation named by TOLLVANE_HOST_TRANSLATIONS before the script runs,
and refuses to start with one that does not load. (That the dialogs' texts come out translated
is checked in C++, which can read them: tests/cpp/test_translations.cpp.)"""

import os
import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
GERMAN = pathlib.Path(os.environ["TOLLVANE_WIDGETS_LIBRARY"]).parent / "translations" / "TollvaneWidgets_de.qm"

SCRIPT = """
import TollvaneWidgets
dialog = TollvaneWidgets.TollvaneSelection()
dialog.setAvailableItems({"GPCR": ["GP-101"]})
print("run", dialog.run())
"""

UNLOADABLE = {
    "a file that does not exist": pathlib.Path("/nonexistent/TollvaneWidgets_de.qm"),
    "a translation source instead of its compiled form": ROOT / "translations" / "TollvaneWidgets_de.ts",
}


def run_host(translations):
    env = dict(os.environ, TOLLVANE_HOST_TRANSLATIONS=str(translations),
               TOLLVANE_HOST_DISMISS_MODAL="reject", QT_QPA_PLATFORM="offscreen")
    return subprocess.run([sys.executable, "-c", SCRIPT], env=env, capture_output=True, text=True,
                          timeout=60)


def test_host_with_the_german_translation_runs_the_script():
    assert GERMAN.is_file()
    result = run_host(GERMAN)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == ["run False"]


@pytest.mark.parametrize("path", UNLOADABLE.values(), ids=UNLOADABLE.keys())
def test_host_refuses_to_start_with_translations_that_do_not_load(path):
    result = run_host(path)
    assert result.returncode == 1
    assert f"tollvane-host: cannot load the translations in {path}\n" in result.stderr
    assert result.stdout == ""
