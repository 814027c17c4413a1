"""`pip install` of the clone, the way a script author gets the module into their own Python: the
wheel built by scikit-build-core from the same CMake build (once per run, without build isolation,
from the project's virtual environment, which has the build's requirements), installed into a
new virtual environment of the base interpreter; there the host imports it from sys.path and
shows each dialog, and mypy --strict finds its stubs for a script outside the tree. Its metadata
gives the project's version, licence and links, and the build says nothing a newcomer must
decipher."""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import sysconfig
import textwrap
from collections import namedtuple

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ["TOLLVANE_WIDGETS_LIBRARY"]).resolve().parent
PYTHON = ROOT / ".venv" / "bin" / "python"
BASE_PYTHON = pathlib.Path(sys.base_prefix, "bin", f"python{sys.version_info.major}.{sys.version_info.minor}")
EXTENSION = "TollvaneWidgets" + sysconfig.get_config_var("EXT_SUFFIX")
VERSION = re.search(r"project\(TollvaneWidgets VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text())[1]

Built = namedtuple("Built", "wheel output")


def run(command, **options):
    result = subprocess.run([str(part) for part in command], capture_output=True, text=True, **options)
    assert result.returncode == 0, result.stdout + result.stderr
    return result


@pytest.fixture(scope="session")
def wheel_build(tmp_path_factory):
    # The wheel's own build folder stays in the build, so that a later run rebuilds only what
    # changed; nothing comes from an index. -v: what the build backend says, as a newcomer sees it.
    wheels = tmp_path_factory.mktemp("wheels")
    env = {name: value for name, value in os.environ.items() if not name.startswith(("TOLLVANE_", "PYTEST_"))}
    result = run([PYTHON, "-m", "pip", "wheel", "-v", "--no-build-isolation", "--no-deps", "--no-index",
                  "--disable-pip-version-check", "-w", wheels, "-C", f"build-dir={BUILD / 'wheel'}", ROOT],
                 env=env, cwd=wheels, timeout=900)
    [built] = wheels.glob("*.whl")
    return Built(built, result.stdout + result.stderr)


@pytest.fixture(scope="session")
def wheel(wheel_build):
    return wheel_build.wheel


@pytest.fixture(scope="module")
def site_packages(wheel, tmp_path_factory):
    venv = tmp_path_factory.mktemp("venv")
    run([BASE_PYTHON, "-m", "venv", venv], timeout=120)
    run([venv / "bin" / "python", "-m", "pip", "install", "--no-index", "--no-deps", "--disable-pip-version-check",
         wheel], timeout=120)
    [packages] = (venv / "lib").glob("python3.*/site-packages")
    return packages


def test_wheel_installs_the_module_and_its_stub_package(site_packages):
    installed = {str(path.relative_to(site_packages)) for path in site_packages.rglob("*")
                 if path.is_file() and not path.relative_to(site_packages).parts[0].startswith(("pip", "tollvane"))}
    assert installed == {EXTENSION, "TollvaneWidgets-stubs/__init__.pyi"}
    assert (site_packages / "TollvaneWidgets-stubs" / "__init__.pyi").read_text() == \
        (ROOT / "TollvaneWidgets.pyi").read_text()


def test_installed_module_is_one_file_that_links_no_libpython_and_no_library_of_ours(site_packages):
    listing = run(["readelf", "--dynamic", site_packages / EXTENSION], timeout=60).stdout
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.*)\]", listing)
    assert not [library for library in needed if library.startswith(("libpython", "libTollvaneWidgets"))], needed
    assert "$ORIGIN" not in listing


def test_wheel_build_warns_of_nothing(wheel_build):
    assert "scikit-build" in wheel_build.output
    assert not re.findall(r"^.*(?:is deprecated|CMake Warning).*$", wheel_build.output, re.MULTILINE)


def test_pip_show_gives_the_projects_version_authors_and_links(site_packages):
    shown = run([site_packages.parents[2] / "bin" / "python", "-m", "pip", "show", "-v", "--disable-pip-version-check",
                 "TollvaneWidgets"], timeout=60).stdout
    fields = dict(line.split(": ", 1) for line in shown.splitlines() if ": " in line and not line.startswith(" "))
    assert (fields["Name"], fields["Version"]) == ("TollvaneWidgets", VERSION)
    assert fields["Author"] == "The TollvaneWidgets developers"
    assert fields["Home-page"].startswith("https://")
    urls = shown.split("Project-URLs:\n", 1)[1].splitlines()
    assert {url.strip().split(", ")[0] for url in urls if url.startswith("  ")} >= {"Homepage", "Issues", "Changelog"}
    assert "  Programming Language :: Python :: 3.13" in shown.splitlines()


METADATA = """
import importlib.metadata, pathlib
distribution = importlib.metadata.distribution("TollvaneWidgets")
print(importlib.metadata.version("TollvaneWidgets"))
print(distribution.metadata["License-Expression"])
print(*distribution.metadata.get_all("License-File"))
print(distribution.metadata["Description-Content-Type"])
print(distribution.locate_file(pathlib.Path(distribution._path.name, "licenses", "LICENSE")))
"""


def test_metadata_gives_the_version_the_mit_licence_and_the_package_readme(site_packages):
    python = site_packages.parents[2] / "bin" / "python"
    version, licence, files, readme_type, licence_file = run([python, "-c", METADATA], timeout=60).stdout.splitlines()
    assert (version, licence, files, readme_type) == (VERSION, "MIT", "LICENSE", "text/markdown")
    assert pathlib.Path(licence_file).read_text() == (ROOT / "LICENSE").read_text()
    description = run([python, "-c", "import importlib.metadata as m; "
                       "print(m.metadata('TollvaneWidgets').get_payload())"], timeout=60).stdout
    assert description.strip() == (ROOT / "docs" / "package-readme.md").read_text().strip()
    assert "](docs/" not in description


SHOW_EACH = """
import TollvaneWidgets
print(TollvaneWidgets.__file__)
selection = TollvaneWidgets.TollvaneSelection()
selection.setAvailableItems({"GPCR": ["GP-101 Adenosine A2A"]})
print("selection run", selection.run())
display = TollvaneWidgets.TollvaneDisplay()
display.setDisplayData('{"A2A Ki": {}}')
print("display run", display.run())
progress = TollvaneWidgets.ProgressDialog()
progress.modal = True
progress.show()
progress.tick()
print("progress cancelled", progress.cancelled())
"""

# The host answers each modal dialog when it is shown: run() returns only for a dialog that was
# shown, and the modal progress dialog, which has no OK, is closed (so cancelled) only once it is
# on screen.
ANSWERS = {
    "each dialog accepted": ("accept", ["selection run False", "display run True", "progress cancelled True"],
                             "OK of TollvaneSelection cannot be pressed (disabled)"),
    "each dialog rejected": ("reject", ["selection run False", "display run False", "progress cancelled True"], ""),
}


@pytest.mark.parametrize("answer, lines, warning", ANSWERS.values(), ids=ANSWERS.keys())
def test_host_shows_each_dialog_of_the_pip_installed_module(site_packages, answer, lines, warning):
    env = dict(os.environ, TOLLVANE_WIDGETS_LIBRARY="", PYTHONPATH=str(site_packages),
               TOLLVANE_HOST_DISMISS_MODAL=answer, QT_QPA_PLATFORM="offscreen")
    result = subprocess.run([str(BUILD / "tollvane-host"), "-c", SHOW_EACH], env=env, capture_output=True,
                            text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == [str(site_packages / EXTENSION)] + lines
    assert warning in result.stderr


def mypy_outside_the_tree(tmp_path, python):
    script = tmp_path / "typed_example.py"
    shutil.copyfile(ROOT / "examples" / "typed_example.py", script)
    env = {name: value for name, value in os.environ.items() if name not in ("MYPYPATH", "PYTHONPATH")}
    return subprocess.run([str(PYTHON), "-m", "mypy", "--strict", "--python-executable", str(python),
                           "--cache-dir", str(tmp_path / "mypy-cache"), script.name],
                          env=env, cwd=tmp_path, capture_output=True, text=True, timeout=300)


def test_mypy_strict_checks_a_script_outside_the_tree_against_the_installed_stubs(site_packages, tmp_path):
    result = mypy_outside_the_tree(tmp_path, site_packages.parents[2] / "bin" / "python")
    assert result.returncode == 0, result.stdout + result.stderr
    assert result.stdout.startswith("Success: no issues found in 1 source file")


def test_mypy_strict_finds_no_stubs_in_a_python_without_the_package(tmp_path):
    result = mypy_outside_the_tree(tmp_path, BASE_PYTHON)
    assert result.returncode == 1
    assert textwrap.dedent("""\
        error: Cannot find implementation or library stub for module named "TollvaneWidgets\"""") in result.stdout
