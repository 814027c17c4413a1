"""Configuring the build on a machine that lacks a prerequisite stops with the Debian packages that
bring it, not with CMake's generic message. The missing piece is hidden from CMake's search."""

import os
import pathlib
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ["TOLLVANE_WIDGETS_LIBRARY"]).resolve().parent


def cache_value(name):
    for line in (BUILD / "CMakeCache.txt").read_text().splitlines():
        if line.startswith(name + ":"):
            return line.split("=", 1)[1]
    raise LookupError(f"{name} is not in the build's CMake cache")


MISSING = {
    "no Qt": ("CMAKE_DISABLE_FIND_PACKAGE_Qt6", "Qt 6.4 or later with its Widgets development files was not found",
              "apt-get install qt6-base-dev qt6-tools-dev qt6-l10n-tools"),
    "Qt without LinguistTools": ("CMAKE_DISABLE_FIND_PACKAGE_Qt6LinguistTools", "Qt's LinguistTools",
                                 "apt-get install qt6-tools-dev qt6-l10n-tools"),
    "no Python 3.13": ("CMAKE_DISABLE_FIND_PACKAGE_Python", "Python 3.13 was not found",
                       "apt-get install python3.13-dev python3.13-venv"),
}


@pytest.mark.parametrize("hidden, says, install", MISSING.values(), ids=MISSING.keys())
def test_configure_without_a_prerequisite_names_the_packages_to_install(tmp_path, hidden, says, install):
    result = subprocess.run(
        [cache_value("CMAKE_COMMAND"), "-S", str(ROOT), "-B", str(tmp_path), "-G", "Ninja", f"-D{hidden}=ON",
         f"-DPython_EXECUTABLE={cache_value('Python_EXECUTABLE')}",
         f"-DCMAKE_MAKE_PROGRAM={cache_value('CMAKE_MAKE_PROGRAM')}"],
        capture_output=True, text=True, timeout=300)
    assert result.returncode == 1
    # CMake wraps a message's lines; read it as one text.
    message = " ".join(result.stderr.split())
    assert says in message
    assert install in message
    assert "Could not find a package configuration file" not in message
    assert "Failed to find required" not in message
