"""A host nobody here wrote: a plain python3.13 whose QApplication comes from PyQt6.

It is a genuine embedding host only where PyQt6 is built for the same Python and the same Qt as
the module, as Debian 13's python3-pyqt6 is (for /usr/bin/python3.13 and Debian's Qt 6.8). That
interpreter has no pytest of its own: the project's virtual environment lends it its packages
(pytest, pytest-qt) through PYTHONPATH, after which Debian's dist-packages still give PyQt6.
"""

import configparser
import functools
import os
import pathlib
import subprocess

import pytest

import TollvaneWidgets
from sanitizer import loaded_sanitizer_runtimes

# The interpreter Debian builds python3-pyqt6 for.
PYTHON = pathlib.Path("/usr/bin/python3.13")
REPOSITORY = pathlib.Path(__file__).resolve().parents[2]
# The host puts the virtual environment's packages on its sys.path from this variable.
VENV_SITE_PACKAGES = os.environ["TOLLVANE_HOST_SITE_PACKAGES"]
# Debian's python3 defaults: the Pythons its extension packages, python3-pyqt6 among them, are built for.
DEBIAN_PYTHON_DEFAULTS = pathlib.Path("/usr/share/python3/debian_defaults")


def debian_builds_for():
    """The Pythons (python3.13, ...) that Debian builds python3-pyqt6 for on this machine; empty
    where that is not known."""
    defaults = configparser.ConfigParser()
    defaults.read(DEBIAN_PYTHON_DEFAULTS)
    versions = defaults.get("DEFAULT", "supported-versions", fallback="")
    return [version.strip() for version in versions.split(",") if version.strip()]


def _loaded_qt_core():
    """The Qt Core library files of this process, links resolved."""
    with open("/proc/self/maps") as maps:
        paths = {line.split()[-1] for line in maps if "/libQt6Core.so" in line}
    return sorted(os.path.realpath(p) for p in paths)


@functools.cache
def unavailable_reason():
    """Why this machine has no PyQt6 host for the module, or None when it has one."""
    if not PYTHON.exists():
        return (f"no {PYTHON}, the Python 3.13 that Debian 13's python3-pyqt6 is built for "
                "(Debian 12's PyQt6 is for Python 3.11 and cannot load the module)")
    probe = subprocess.run(
        [str(PYTHON), "-c", "import PyQt6.QtWidgets, PyQt6.QtTest\n"
         "print(*sorted({l.split()[-1] for l in open('/proc/self/maps') if '/libQt6Core.so' in l}))"],
        capture_output=True, text=True, timeout=60, env=dict(os.environ, PYTHONPATH=""))
    if probe.returncode != 0:
        built_for = debian_builds_for()
        if built_for and PYTHON.name not in built_for:
            return (f"no PyQt6 for {PYTHON}: this Debian builds python3-pyqt6 for {', '.join(built_for)}, "
                    f"not for {PYTHON.name}, the Python the module is built for")
        return f"{PYTHON} has no PyQt6 (Debian 13's python3-pyqt6 gives it one)"
    theirs = sorted(os.path.realpath(p) for p in probe.stdout.split())
    ours = _loaded_qt_core()
    if theirs != ours:
        return f"PyQt6 of {PYTHON} runs on the Qt in {theirs}, the module on the one in {ours}"
    return None


def require():
    """Skips the calling test where this machine has no PyQt6 host for the module. Where Debian
    builds its PyQt6 for the module's Python, CI must have it (scripts/debian-packages-trixie.txt),
    so there it fails instead."""
    reason = unavailable_reason()
    if reason is None:
        return
    if PYTHON.name in debian_builds_for() and os.environ.get("CI", "").lower() in ("1", "true", "yes"):
        pytest.fail(f"{reason}: CI runs the PyQt6 host where Debian builds PyQt6 for {PYTHON.name}", pytrace=False)
    pytest.skip(reason)


def link_directory(directory):
    """Makes `directory` hold the module under a file name Python's own finder loads
    (TollvaneWidgets.so, a link to the built library) and returns it."""
    directory.mkdir(parents=True, exist_ok=True)
    link = directory / "TollvaneWidgets.so"
    if not link.exists():
        link.symlink_to(TollvaneWidgets.__file__)
    return directory


def environment(module_directory):
    """The environment of the PyQt6 host: the module and the virtual environment's packages
    importable, Qt's offscreen platform, and in a sanitizer build its runtimes loaded first. The
    interpreter and PyQt6 leave memory behind at exit that is not ours to report, so LeakSanitizer
    is off there; AddressSanitizer and UBSan still check every access, and the host script itself
    sees each dialog destroyed."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen",
               PYTHONPATH=os.pathsep.join([str(module_directory), VENV_SITE_PACKAGES]))
    for name in ("TOLLVANE_HOST_DISMISS_MODAL", "PYTHONHOME"):
        env.pop(name, None)
    runtimes = loaded_sanitizer_runtimes()
    if runtimes:
        env["LD_PRELOAD"] = " ".join(runtimes)
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    return env
