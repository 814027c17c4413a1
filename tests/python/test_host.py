"""The host stand-in as a script author meets it: TOLLVANE_HOST_DISMISS_MODAL answers every modal
dialog as a person could (any other value ends the host before the script runs), and without it a
modal dialog on the offscreen platform says why it waits; the project's virtual environment comes
first on sys.path, and a script author's own tests run under it."""

import os
import pathlib
import shutil
import subprocess
import sys

import pytest

SELECTION = """
import TollvaneWidgets
dialog = TollvaneWidgets.TollvaneSelection()
dialog.setAvailableItems({"GPCR": ["GP-101"]})
print("run", dialog.run(), dialog.selectedItems())
"""

DISPLAY = """
import TollvaneWidgets
dialog = TollvaneWidgets.TollvaneDisplay()
dialog.setDisplayData('{"IC50": {}}')
print("run", dialog.run())
"""

NO_OK = ("tollvane-host: TOLLVANE_HOST_DISMISS_MODAL=accept, but OK of TollvaneSelection cannot be pressed "
         "(disabled); the dialog is rejected\n")


def run_host(dismiss, script=SELECTION, *args, **env):
    env = dict(os.environ, TOLLVANE_HOST_DISMISS_MODAL=dismiss, QT_QPA_PLATFORM="offscreen", **env)
    return subprocess.run([sys.executable, *args, "-c", script], env=env, capture_output=True, text=True,
                          timeout=60)


ANSWERS = {
    "accept presses OK": ("accept", DISPLAY, "run True", ""),
    "accept where OK is disabled rejects and says so": ("accept", SELECTION, "run False []", NO_OK),
    "reject rejects the display": ("reject", DISPLAY, "run False", ""),
    "reject rejects the selection": ("reject", SELECTION, "run False []", ""),
}


@pytest.mark.parametrize(("dismiss", "script", "printed", "warning"), ANSWERS.values(), ids=ANSWERS.keys())
def test_host_answers_every_modal_dialog_as_a_person_could(dismiss, script, printed, warning):
    result = run_host(dismiss, script)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == [printed]
    assert (warning in result.stderr) if warning else ("cannot be pressed" not in result.stderr)


@pytest.mark.parametrize("dismiss", ["acept", "Accept", "yes", " reject"])
def test_host_refuses_an_unknown_answer(dismiss):
    result = run_host(dismiss)
    assert result.returncode == 2
    assert (f'tollvane-host: TOLLVANE_HOST_DISMISS_MODAL is "{dismiss}"; it must be accept or reject\n'
            in result.stderr)
    assert result.stdout == ""


def offscreen_notice(class_name):
    return (f"tollvane-host: a modal {class_name} is shown on Qt's offscreen platform, where nobody can answer it; "
            "set TOLLVANE_HOST_DISMISS_MODAL=accept or reject to answer every modal dialog, or run the script with a "
            "display\n")


def test_modal_dialog_that_nobody_answers_says_which_variable_would(tmp_path):
    env = {name: value for name, value in os.environ.items() if name != "TOLLVANE_HOST_DISMISS_MODAL"}
    env["QT_QPA_PLATFORM"] = "offscreen"
    stderr = tmp_path / "stderr"
    with stderr.open("w") as errors, subprocess.Popen([sys.executable, "-c", SELECTION], env=env, text=True,
                                                      stdout=subprocess.PIPE, stderr=errors) as host:
        try:
            # run() waits for an answer that never comes: the notice is there long before the timeout.
            stdout, _ = host.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            host.kill()
            stdout, _ = host.communicate()
        else:
            pytest.fail(f"the host returned {host.returncode} while its modal dialog waited: {stdout}")
    assert stdout == ""
    assert stderr.read_text().count(offscreen_notice("TollvaneSelection")) == 1


MODAL_PROGRESS_TWICE = """
import TollvaneWidgets
for shown in range(2):
    progress = TollvaneWidgets.ProgressDialog()
    progress.modal = True
    progress.show()
    progress.tick()
    progress.hide()
plain = TollvaneWidgets.ProgressDialog()
plain.show()
plain.tick()
print("done")
"""

PLAIN_PROGRESS = """
import TollvaneWidgets
progress = TollvaneWidgets.ProgressDialog()
progress.show()
progress.tick()
print("done")
"""

NOTICES = {
    "two modal dialogs: said once": ({}, MODAL_PROGRESS_TWICE, 1),
    "a dialog that is not modal: not said": ({}, PLAIN_PROGRESS, 0),
    "dialogs answered by the variable: not said": ({"TOLLVANE_HOST_DISMISS_MODAL": "reject"}, MODAL_PROGRESS_TWICE, 0),
}


@pytest.mark.parametrize(("variables", "script", "said"), NOTICES.values(), ids=NOTICES.keys())
def test_offscreen_modal_notice_is_said_once_and_only_for_a_modal_dialog_nobody_answers(variables, script, said):
    env = {name: value for name, value in os.environ.items() if name != "TOLLVANE_HOST_DISMISS_MODAL"}
    env.update(variables, QT_QPA_PLATFORM="offscreen")
    result = subprocess.run([sys.executable, "-c", script], env=env, capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    assert result.stdout == "done\n"
    assert result.stderr.count(offscreen_notice("ProgressDialog")) == said
    assert result.stderr.count("is shown on Qt's offscreen platform") == said


def test_virtual_environment_comes_before_the_base_interpreters_packages():
    venv = os.environ["TOLLVANE_HOST_SITE_PACKAGES"]
    result = run_host("reject", "import sys, pytest\nprint(*sys.path, sep='\\n')\nprint(pytest.__file__)")
    assert result.returncode == 0, result.stderr
    *path, pytest_file = result.stdout.splitlines()
    packages = [entry for entry in path if entry.endswith(("site-packages", "dist-packages"))]
    assert packages[0] == venv
    assert pytest_file.startswith(venv)


def test_script_authors_own_tests_run_under_the_host(tmp_path):
    (tmp_path / "test_their_query.py").write_text(
        "import TollvaneWidgets\n\n\n"
        "def test_selection_starts_empty():\n"
        "    assert TollvaneWidgets.TollvaneSelection().selectedItems() == []\n")
    # Where a Qt binding is importable (Debian 13's PyQt6), pytest-qt loads it into the host, and
    # PyQt6 leaves memory behind at exit that is not ours for LeakSanitizer to report.
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") +
               ":detect_leaks=0")
    result = subprocess.run([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider", str(tmp_path)],
                            cwd=tmp_path, capture_output=True, text=True, timeout=120, env=env)
    assert result.returncode == 0, result.stdout + result.stderr
    assert "1 passed" in result.stdout



# Each dialog shown and answered, then what the process loaded of ours.
ONE_FILE = """
import TollvaneWidgets
print(TollvaneWidgets.__file__)
selection = TollvaneWidgets.TollvaneSelection()
selection.setAvailableItems({"GPCR": ["GP-101"]})
print("selection run", selection.run())
display = TollvaneWidgets.TollvaneDisplay()
display.setDisplayData('{"IC50": {}}')
print("display run", display.run())
progress = TollvaneWidgets.ProgressDialog()
progress.setMessage("Fetching")
progress.show()
progress.tick()
print("progress cancelled", progress.cancelled())
with open("/proc/self/maps") as maps:
    print(*sorted({line.split()[-1] for line in maps if "TollvaneWidgets" in line}))
"""


def test_host_that_copies_only_the_module_file_shows_every_dialog(tmp_path):
    # A host that copies the module file alone and loads it from there, with no library of ours
    # on any search path: the dialogs are inside the file.
    built = pathlib.Path(os.environ["TOLLVANE_WIDGETS_LIBRARY"]).resolve()
    copy = tmp_path / "libTollvaneWidgets.so"
    shutil.copyfile(built, copy)
    env = {name: value for name, value in os.environ.items() if name != "LD_LIBRARY_PATH"}
    env.update(TOLLVANE_WIDGETS_LIBRARY=str(copy), TOLLVANE_HOST_DISMISS_MODAL="reject", QT_QPA_PLATFORM="offscreen")
    result = subprocess.run([sys.executable, "-c", ONE_FILE], cwd=tmp_path, env=env, capture_output=True, text=True,
                            timeout=60)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == [str(copy), "selection run False", "display run False",
                                          "progress cancelled False", str(copy)]
